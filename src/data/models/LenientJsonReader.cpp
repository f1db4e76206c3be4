/*
 * Implements the lenient reading rules. Every accessor goes through find, which treats a missing
 * key and JSON null alike. A value of the wrong type sets the shared m_failed flag instead of
 * throwing, so a fromJson can read all its fields and check failed() once. A reader built on a
 * non-object starts out failed.
 */
#include "data/models/LenientJsonReader.h"

#include "core/JsonText.h"
#include "data/models/JsonDate.h"

namespace {

// A shared static empty object lets object() return a reference for a missing key without
// returning a temporary.
const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

} // namespace

// m_object is a reference, so the Json passed in must outlive the reader.
LenientJsonReader::LenientJsonReader(const Json& object)
    : m_object(object)
    , m_failed(!object.is_object()) {}

const Json* LenientJsonReader::find(const char* key) const {
    // A non-object is never searched; a reader on one has already failed in the constructor.
    if (!m_object.is_object())
        return nullptr;
    const auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> LenientJsonReader::scalarText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return jsonNumberText(value);
}

std::optional<QString> LenientJsonReader::text(const char* key) {
    const Json* value = find(key);
    if (value == nullptr)
        return std::nullopt;
    const std::optional<QString> out = scalarText(*value);
    // Lists and objects give no scalar text, so they fail the read.
    if (!out) {
        m_failed = true;
        return std::nullopt;
    }
    // An empty string is treated as missing rather than as a value, and it does not fail the read.
    if (out->isEmpty())
        return std::nullopt;
    return out;
}

QString LenientJsonReader::textOr(const char* key, const QString& fallback) {
    return text(key).value_or(fallback);
}

qint64 LenientJsonReader::integer(const char* key, qint64 fallback) {
    const Json* value = find(key);
    if (value == nullptr)
        return fallback;
    // Truncated toward zero, so 12.9 reads as 12 and -12.9 as -12.
    const auto number = jsonTruncatedInteger(*value);
    if (!number) {
        m_failed = true;
        return fallback;
    }
    return *number;
}

std::optional<QDateTime> LenientJsonReader::date(const char* key) {
    // Reading goes through text(), so only a list or object fails the read. A scalar that does not
    // parse as a date gives none without failing.
    const std::optional<QString> value = text(key);
    if (!value)
        return std::nullopt;
    return parseJsonDate(*value);
}

QDateTime LenientJsonReader::dateOrNow(const char* key, const Clock& clock) {
    // clock.now() is evaluated even when a date is present, because value_or takes its argument
    // eagerly.
    return date(key).value_or(clock.now());
}

const Json& LenientJsonReader::object(const char* key) {
    const Json* value = find(key);
    if (value == nullptr)
        return emptyObject();
    // A list or scalar where an object belongs fails the read. The empty object is still returned
    // so that callers can keep reading.
    if (!value->is_object()) {
        m_failed = true;
        return emptyObject();
    }
    return *value;
}
