#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>

// The text form of a JSON number as the server means it: 17 gives "17" and 12.5 gives "12.5", never
// "17.0". None for anything that is not a number.
[[nodiscard]] std::optional<QString> jsonNumberText(const Json& value);

// A JSON number as a whole number, its fraction dropped (toward zero). None for anything that is not
// a number or does not fit.
[[nodiscard]] std::optional<qint64> jsonTruncatedInteger(const Json& value);
