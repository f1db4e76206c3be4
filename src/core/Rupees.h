#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// A typed rupee amount in paise: the text trimmed, every "," and "₹" removed, read as a decimal
// number from 0 to one hundred crore rupees (the bound included). None for an empty text or
// anything else; zero is an amount (callers that need a positive one check it themselves).
//     parseRupees("₹1,250.50") == 125050
[[nodiscard]] std::optional<qint64> parseRupees(const QString& text);
