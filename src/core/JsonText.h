#pragma once

#include "core/Json.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

// The text form of a JSON number as the server means it: 17 gives "17" and 12.5 gives "12.5", never
// "17.0". None for anything that is not a number.
[[nodiscard]] std::optional<QString> jsonNumberText(const Json& value);

// A JSON number as a whole number, its fraction dropped (toward zero). None for anything that is not
// a number or does not fit.
[[nodiscard]] std::optional<qint64> jsonTruncatedInteger(const Json& value);

// Writes the text of one JSON object field by field, exactly as Json::dump() writes the object built
// with the same keys, values and order (compact; UTF-8 kept as it is; '"', '\\' and control
// characters escaped as nlohmann escapes them), without building the object:
//
//     JsonObjectText data;
//     data.text("batch_id", batchId).integer("delta_units", delta).null("ref");
//     const std::string dump = std::move(data).take(); // {"batch_id":"…","delta_units":5,"ref":null}
//
// Keys are written as given and must be unique; the caller's fixed words.
class JsonObjectText {
public:
    JsonObjectText& utf8(std::string_view key, std::string_view value);
    JsonObjectText& text(std::string_view key, const QString& value);
    JsonObjectText& integer(std::string_view key, qint64 value);
    // Written by nlohmann itself: the shortest text that reads back the same, "500.0" for a whole value.
    JsonObjectText& real(std::string_view key, double value);
    JsonObjectText& null(std::string_view key);

    [[nodiscard]] std::string take() &&;

private:
    void key(std::string_view key);

    std::string m_text{"{"};
};
