#include "data/models/BillJsonReader.h"

#include "data/models/JsonDate.h"
#include "data/models/JsonText.h"

namespace {

const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

} // namespace

BillJsonReader::BillJsonReader(const Json& object)
    : m_object(object)
    , m_failed(!object.is_object()) {}

const Json* BillJsonReader::find(const char* key) const {
    if (!m_object.is_object())
        return nullptr;
    const auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> BillJsonReader::text(const char* key) {
    const Json* value = find(key);
    if (value == nullptr)
        return std::nullopt;
    QString out;
    if (value->is_string()) {
        out = QString::fromStdString(value->get<std::string>());
    } else if (value->is_boolean()) {
        out = value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    } else if (const auto number = jsonNumberText(*value)) {
        out = *number;
    } else {
        m_failed = true;
        return std::nullopt;
    }
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

QString BillJsonReader::textOr(const char* key, const QString& fallback) {
    return text(key).value_or(fallback);
}

qint64 BillJsonReader::integer(const char* key, qint64 fallback) {
    const Json* value = find(key);
    if (value == nullptr)
        return fallback;
    const auto number = jsonTruncatedInteger(*value);
    if (!number) {
        m_failed = true;
        return fallback;
    }
    return *number;
}

std::optional<QDateTime> BillJsonReader::date(const char* key) {
    const std::optional<QString> value = text(key);
    if (!value)
        return std::nullopt;
    return parseJsonDate(*value);
}

QDateTime BillJsonReader::dateOrNow(const char* key, const Clock& clock) {
    return date(key).value_or(clock.now());
}

bool BillJsonReader::boolean(const char* key) const {
    const Json* value = find(key);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

const Json& BillJsonReader::object(const char* key) {
    const Json* value = find(key);
    if (value == nullptr)
        return emptyObject();
    if (!value->is_object()) {
        m_failed = true;
        return emptyObject();
    }
    return *value;
}
