#include "data/models/AccountingJsonReader.h"

#include "data/models/JsonDate.h"
#include "data/models/JsonText.h"

namespace {

const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

} // namespace

AccountingJsonReader::AccountingJsonReader(const Json& object)
    : m_object(object)
    , m_failed(!object.is_object()) {}

const Json* AccountingJsonReader::find(const char* key) const {
    if (!m_object.is_object())
        return nullptr;
    const auto it = m_object.find(key);
    if (it == m_object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> AccountingJsonReader::text(const char* key) {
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

QString AccountingJsonReader::textOrEmpty(const char* key) {
    return text(key).value_or(QString());
}

QString AccountingJsonReader::textOr(const char* key, const QString& fallback) {
    return text(key).value_or(fallback);
}

qint64 AccountingJsonReader::integer(const char* key) {
    const Json* value = find(key);
    if (value == nullptr)
        return 0;
    const auto number = jsonTruncatedInteger(*value);
    if (!number) {
        m_failed = true;
        return 0;
    }
    return *number;
}

std::optional<QDateTime> AccountingJsonReader::date(const char* key) {
    const std::optional<QString> value = text(key);
    if (!value)
        return std::nullopt;
    return parseJsonDate(*value);
}

QDateTime AccountingJsonReader::dateOrNow(const char* key, const Clock& clock) {
    return date(key).value_or(clock.now());
}

bool AccountingJsonReader::flag(const char* key, const Json& expected) const {
    const Json* value = find(key);
    return value != nullptr && *value == expected;
}

const Json& AccountingJsonReader::object(const char* key) {
    const Json* value = find(key);
    if (value == nullptr)
        return emptyObject();
    if (!value->is_object()) {
        m_failed = true;
        return emptyObject();
    }
    return *value;
}

QMap<QString, QString> AccountingJsonReader::textMap(const char* key) {
    QMap<QString, QString> out;
    const Json& details = object(key);
    // A free-form map of the shop's details: only its scalar values are texts to print, so a nested
    // value the server may add later is passed over rather than failing the document.
    for (auto it = details.begin(); it != details.end(); ++it) {
        const Json& value = it.value();
        std::optional<QString> valueText;
        if (value.is_string())
            valueText = QString::fromStdString(value.get<std::string>());
        else if (value.is_boolean())
            valueText = value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        else
            valueText = jsonNumberText(value);
        if (valueText && !valueText->isEmpty())
            out.insert(QString::fromStdString(it.key()), *valueText);
    }
    return out;
}
