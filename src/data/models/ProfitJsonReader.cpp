/*
 * Adds the stricter profit-report accessors on top of LenientJsonReader's find, scalarText and
 * fail.
 */
#include "data/models/ProfitJsonReader.h"

std::optional<qint64> ProfitJsonReader::optInteger(const char* key) {
    // Presence is checked first, so a missing key gives none instead of integer's fallback of 0. A
    // wrong type still fails the read inside integer.
    if (!has(key))
        return std::nullopt;
    return integer(key);
}

QString ProfitJsonReader::string(const char* key) {
    const Json* value = find(key);
    if (value == nullptr)
        return QString();
    // A number here fails the read, where text() would have turned it into text.
    if (!value->is_string()) {
        fail();
        return QString();
    }
    return QString::fromStdString(value->get_ref<const std::string&>());
}

QString ProfitJsonReader::textForm(const char* key) const {
    const Json* value = find(key);
    if (value == nullptr)
        return QStringLiteral("null");
    if (const std::optional<QString> scalar = scalarText(*value))
        return *scalar;
    // Lists and objects come out as compact JSON, for example [1,2].
    return QString::fromStdString(value->dump());
}
