#include "core/Inr.h"

#include <QStringList>

#include <cmath>

namespace {

// The magnitude without overflow: the most negative qint64 has no positive counterpart.
quint64 magnitude(qint64 value) {
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

QString groupDigits(quint64 value) {
    const QString digits = QString::number(value);
    if (digits.size() <= 3)
        return digits;
    QString head = digits.left(digits.size() - 3);
    const QString tail = digits.right(3);
    QStringList groups;
    while (head.size() > 2) {
        groups.prepend(head.right(2));
        head.chop(2);
    }
    groups.prepend(head);
    groups.append(tail);
    return groups.join(QLatin1Char(','));
}

const char* const kOnes[] = {
    "",         "One",     "Two",     "Three",     "Four",     "Five",     "Six",
    "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",   "Thirteen",
    "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen",
};
const char* const kTens[] = {"",      "",      "Twenty",  "Thirty", "Forty",
                             "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

QString twoDigitWords(quint64 n) {
    if (n < 20)
        return QString::fromLatin1(kOnes[n]);
    QString text = QString::fromLatin1(kTens[n / 10]);
    if (n % 10 != 0)
        text += QLatin1Char(' ') + QString::fromLatin1(kOnes[n % 10]);
    return text;
}

QString threeDigitWords(quint64 n) {
    if (n < 100)
        return twoDigitWords(n);
    QString text = QString::fromLatin1(kOnes[n / 100]) + QStringLiteral(" Hundred");
    if (n % 100 != 0)
        text += QLatin1Char(' ') + twoDigitWords(n % 100);
    return text;
}

QString numberWords(quint64 n) {
    if (n == 0)
        return QStringLiteral("Zero");
    const quint64 crore = n / 10000000;
    const quint64 lakh = (n / 100000) % 100;
    const quint64 thousand = (n / 1000) % 100;
    const quint64 rest = n % 1000;
    QStringList parts;
    if (crore > 0)
        parts << numberWords(crore) + QStringLiteral(" Crore");
    if (lakh > 0)
        parts << twoDigitWords(lakh) + QStringLiteral(" Lakh");
    if (thousand > 0)
        parts << twoDigitWords(thousand) + QStringLiteral(" Thousand");
    if (rest > 0)
        parts << threeDigitWords(rest);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString Inr::format(qint64 paise, bool symbol) {
    const quint64 m = magnitude(paise);
    QString text;
    if (paise < 0)
        text += QLatin1Char('-');
    if (symbol)
        text += QStringLiteral("₹");
    text += groupDigits(m / 100);
    text += QLatin1Char('.');
    text += QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    return text;
}

QString Inr::group(qint64 value) {
    const QString digits = groupDigits(magnitude(value));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString Inr::percent(qint64 basisPoints) {
    const quint64 m = magnitude(basisPoints);
    const QString sign = basisPoints < 0 ? QStringLiteral("-") : QString();
    const quint64 whole = m / 100;
    const quint64 fraction = m % 100;
    if (fraction == 0)
        return sign + QString::number(whole) + QLatin1Char('%');
    QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return sign + QString::number(whole) + QLatin1Char('.') + decimals + QLatin1Char('%');
}

QString Inr::words(qint64 paise) {
    const quint64 m = magnitude(paise);
    QString text = paise < 0 ? QStringLiteral("Minus Rupees ") : QStringLiteral("Rupees ");
    text += numberWords(m / 100);
    if (m % 100 != 0)
        text += QStringLiteral(" and ") + twoDigitWords(m % 100) + QStringLiteral(" Paise");
    text += QStringLiteral(" Only");
    return text;
}
