#include "presentation/screens/billing/SignedInr.h"

#include "core/Inr.h"

QString signedInr(qint64 paise) {
    // Inr::format of the magnitude; the sign is written here so that 0 reads "+".
    const qint64 magnitude = paise < 0 ? -paise : paise;
    return (paise < 0 ? QStringLiteral("-") : QStringLiteral("+")) + Inr::format(magnitude);
}
