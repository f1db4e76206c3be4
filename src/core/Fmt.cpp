#include "core/Fmt.h"

#include "core/Inr.h"

#include <QLocale>

#include <cmath>

namespace {

const QLocale& indianLocale() {
    static const QLocale locale(QLocale::English, QLocale::India);
    return locale;
}

const QString kDatePattern = QStringLiteral("dd MMM yyyy");
const QString kShortDatePattern = QStringLiteral("dd/MM/yy");

} // namespace

QString Fmt::money(double rupees, const QString& symbol) {
    // A non-finite amount never comes from stored data; show it as nothing owed rather than "nan".
    if (!std::isfinite(rupees))
        rupees = 0;
    const int decimals = rupees == std::floor(rupees) ? 0 : 2;
    // Qt's en_IN pattern puts a negative amount in parentheses; the app writes "-₹5.50" instead, so
    // the magnitude is formatted and the sign put in front. A value that rounds to zero gets none.
    const QString text = indianLocale().toCurrencyString(std::fabs(rupees), symbol, decimals);
    const bool showsNonZero = std::round(std::fabs(rupees) * 100) > 0;
    return rupees < 0 && showsNonZero ? QLatin1Char('-') + text : text;
}

QString Fmt::moneyWhole(double rupees, const QString& symbol) {
    return symbol + Inr::group(static_cast<qint64>(std::llround(rupees)));
}

QString Fmt::date(const QDateTime& dateTime) {
    return dateTime.isValid() ? QLocale::c().toString(dateTime, kDatePattern) : QString();
}

QString Fmt::date(QDate date) {
    return date.isValid() ? QLocale::c().toString(date, kDatePattern) : QString();
}

QString Fmt::dateShort(const QDateTime& dateTime) {
    return dateTime.isValid() ? QLocale::c().toString(dateTime, kShortDatePattern) : QString();
}

QString Fmt::dateShort(QDate date) {
    return date.isValid() ? QLocale::c().toString(date, kShortDatePattern) : QString();
}
