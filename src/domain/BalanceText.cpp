#include "domain/BalanceText.h"

#include "core/Inr.h"

namespace {

// The amount without its sign; formatted first, so the most negative amount needs no negation.
QString unsignedAmount(qint64 paise) {
    QString text = Inr::format(paise);
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return text;
}

} // namespace

QString BalanceText::of(qint64 paise) {
    if (paise == 0)
        return QStringLiteral("Settled");
    return unsignedAmount(paise) + (paise < 0 ? QStringLiteral(" to pay") : QStringLiteral(" to collect"));
}

QString BalanceText::drCr(qint64 paise) {
    if (paise == 0)
        return Inr::format(0);
    return unsignedAmount(paise) + (paise < 0 ? QStringLiteral(" Cr") : QStringLiteral(" Dr"));
}
