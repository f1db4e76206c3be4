/*
 * Strips commas and rupee signs, reads the rest as a double and converts it to paise through
 * Money.
 */
#include "core/Rupees.h"

#include "core/Money.h"

std::optional<qint64> parseRupees(const QString& text) {
    QString cleaned = text.trimmed();
    cleaned.remove(QLatin1Char(',')).remove(QChar(0x20B9));
    if (cleaned.isEmpty())
        return std::nullopt;
    bool ok = false;
    // QString::toDouble reads the C locale and ignores surrounding blanks.
    const double rupees = cleaned.toDouble(&ok);
    if (!ok || !(rupees >= 0 && rupees <= 1e9))
        return std::nullopt;
    return Money::paise(rupees);
}
