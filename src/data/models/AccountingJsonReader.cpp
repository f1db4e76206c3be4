#include "data/models/AccountingJsonReader.h"

bool AccountingJsonReader::flag(const char* key, const Json& expected) const {
    const Json* value = find(key);
    return value != nullptr && *value == expected;
}

QMap<QString, QString> AccountingJsonReader::textMap(const char* key) {
    QMap<QString, QString> out;
    const Json& details = object(key);
    // A free-form map of the shop's details: only its scalar values are texts to print, so a nested
    // value the server may add later is passed over rather than failing the document.
    for (auto it = details.begin(); it != details.end(); ++it) {
        const std::optional<QString> valueText = scalarText(it.value());
        if (valueText && !valueText->isEmpty())
            out.insert(QString::fromStdString(it.key()), *valueText);
    }
    return out;
}
