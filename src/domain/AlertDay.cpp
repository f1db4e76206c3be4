/*
 * Builds the notification sentence from the two counts, in singular or plural, joining both parts
 * with "and".
 */
#include "domain/AlertDay.h"

#include <QStringList>

QString AlertDay::message() const {
    QStringList parts;
    // A count of zero leaves its part out, so a single part is not joined to anything.
    if (expiringCount > 0) {
        parts << QString::number(expiringCount) + QLatin1Char(' ') +
                     (expiringCount == 1 ? QStringLiteral("medicine is") : QStringLiteral("medicines are")) +
                     QStringLiteral(" now expiring soon");
    }
    if (expiredCount > 0) {
        parts << QString::number(expiredCount) + QLatin1Char(' ') +
                     (expiredCount == 1 ? QStringLiteral("medicine has") : QStringLiteral("medicines have")) +
                     QStringLiteral(" expired");
    }
    return parts.join(QStringLiteral(" and ")) + QStringLiteral(". Tap to review.");
}
