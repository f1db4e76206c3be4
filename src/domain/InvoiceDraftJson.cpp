/*
 * Lenient readers that turn OCR-derived JSON values into text, numbers and whole counts and never
 * fail. valueAt hands back a shared null for anything missing, so callers can chain lookups
 * without checks, and the readers fall back to empty text, none or 0.
 */
#include "domain/InvoiceDraftJson.h"

#include "core/JsonText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

const Json& InvoiceDraftJson::valueAt(const Json& object, const char* key) {
    // A function-local static, so the returned reference stays valid after the call; every miss
    // shares it.
    static const Json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

QString InvoiceDraftJson::readText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).trimmed();
    return jsonNumberText(value).value_or(QString());
}

std::optional<double> InvoiceDraftJson::readNumber(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    }
    if (!value.is_string())
        return std::nullopt;
    static const QRegularExpression noise(QStringLiteral("[,₹%\\s]"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$)"));
    QString text = QString::fromStdString(value.get<std::string>());
    // Stripping comes before the strict pattern check, so "₹1,250.50" becomes "1250.50" and "12 %"
    // becomes "12".
    text.remove(noise);
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

qint64 InvoiceDraftJson::readWhole(const Json& value) {
    // Rounding comes before the sign test, so -0.4 gives 0 and 2.5 gives 3; a missing number also
    // gives 0.
    const double rounded = std::round(readNumber(value).value_or(0.0));
    if (rounded <= 0)
        return 0;
    // Far beyond any real quantity; keeps the conversion defined for absurd readings.
    constexpr double ceiling = 1e12;
    return static_cast<qint64>(std::min(rounded, ceiling));
}
