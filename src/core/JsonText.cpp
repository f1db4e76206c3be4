/*
 * Reads JSON numbers as text or as whole numbers, and writes a JSON object's text field by field
 * into one string that starts as "{". Each field method first calls key(), which adds a comma when
 * a field already follows the brace, then appends its quoted or numeric value. take() closes the
 * brace and moves the string out, so a builder serves one object.
 */
#include "core/JsonText.h"

#include <cmath>
#include <limits>

std::optional<QString> jsonNumberText(const Json& value) {
    // Unsigned values are read as quint64, so a number above qint64's range keeps all its digits.
    if (value.is_number_integer())
        return value.is_number_unsigned() ? QString::number(value.get<quint64>())
                                          : QString::number(value.get<qint64>());
    if (!value.is_number_float())
        return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d))
        return std::nullopt;
    // nlohmann writes the shortest text that reads back to the same double, but keeps ".0" on
    // whole values; the server's integers sometimes arrive as reals.
    QString text = QString::fromStdString(value.dump());
    // A whole real such as 17.0 dumps as "17.0" and becomes "17"; 12.5 stays "12.5".
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

std::optional<qint64> jsonTruncatedInteger(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<quint64>();
        // A value of 2^63 or more cannot be a qint64, so it gives none rather than wrapping to a
        // negative.
        if (u > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    // Truncation goes toward zero: -2.7 gives -2 and 2.7 gives 2.
    const double d = std::trunc(value.get<double>());
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

namespace {

// The JSON string form of UTF-8 `value`, appended to `out` with its quotes.
void appendQuoted(std::string& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t plain = 0; // start of the bytes not yet copied
    for (size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        // Bytes from 0x20 up, UTF-8 multibyte sequences included, are copied in runs as they are;
        // only quotes, backslashes and control bytes stop a run.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // The pending run is copied before the escape, so the output keeps the input's byte order.
        out.append(value.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            break;
        }
    }
    // The run after the last escaped byte, or the whole value when nothing needed escaping.
    out.append(value.substr(plain));
    out += '"';
}

} // namespace

void JsonObjectText::key(std::string_view key) {
    // A size above one means a field already follows "{", so the first field gets no comma.
    if (m_text.size() > 1)
        m_text += ',';
    appendQuoted(m_text, key);
    m_text += ':';
}

JsonObjectText& JsonObjectText::utf8(std::string_view key, std::string_view value) {
    this->key(key);
    appendQuoted(m_text, value);
    return *this;
}

JsonObjectText& JsonObjectText::text(std::string_view key, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    // The bytes are a local that outlives the call, so the view passed to utf8() stays valid.
    return utf8(key, std::string_view(bytes.constData(), size_t(bytes.size())));
}

JsonObjectText& JsonObjectText::integer(std::string_view key, qint64 value) {
    this->key(key);
    // Plain decimal digits, the same text nlohmann writes for an integer.
    m_text += std::to_string(value);
    return *this;
}

JsonObjectText& JsonObjectText::real(std::string_view key, double value) {
    this->key(key);
    // The real goes through nlohmann's own dump, so its text matches the dumped object exactly.
    m_text += Json(value).dump();
    return *this;
}

JsonObjectText& JsonObjectText::null(std::string_view key) {
    this->key(key);
    m_text += "null";
    return *this;
}

// The builder must be moved from to call this; its string is moved out and the builder is not
// reused.
std::string JsonObjectText::take() && {
    m_text += '}';
    return std::move(m_text);
}
