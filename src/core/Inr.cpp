/*
 * Formats paise amounts, plain integers and basis points as Indian text: digits grouped as the
 * last three, then pairs, and amounts written out in crore, lakh and thousand words. The digit
 * forms are written backwards into a fixed stack buffer and turned into a QString once. The word
 * forms are built from the ones and tens tables.
 */
#include "core/Inr.h"

#include <QStringList>

#include <cmath>
#include <iterator>

namespace {

// The magnitude without overflow: the most negative qint64 has no positive counterpart.
quint64 magnitude(qint64 value) {
    // Subtracting in unsigned arithmetic wraps to the right magnitude: -5 gives 5, and the most
    // negative qint64 gives 2^63.
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// The decimal digits of `value` with Indian grouping (the last three, then pairs: 1,23,45,678),
// written backwards from `end`; returns where they start. Reports format tens of thousands of
// amounts, so this is one pass over a buffer, with no text made on the way.
char16_t* groupDigitsBackwards(quint64 value, char16_t* end) {
    char16_t* at = end;
    int count = 0;
    do {
        // A comma goes before the fourth digit from the right and then before every second digit
        // after it, so 12345678 gives "1,23,45,678".
        if (count == 3 || (count > 3 && count % 2 == 1))
            *--at = u',';
        *--at = char16_t(u'0' + value % 10);
        value /= 10;
        ++count;
    } while (value != 0);
    return at;
}

QString groupDigits(quint64 value) {
    // The twenty digits of the largest quint64 and their nine commas take 29 places, which fit in
    // 32.
    char16_t buffer[32];
    char16_t* const end = buffer + std::size(buffer);
    const char16_t* start = groupDigitsBackwards(value, end);
    return QString(reinterpret_cast<const QChar*>(start), end - start);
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
    // What lies above the crore goes through numberWords again, so 1000000000 gives "One Hundred
    // Crore".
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
    char16_t buffer[40];
    char16_t* const end = buffer + std::size(buffer);
    char16_t* at = end;
    *--at = char16_t(u'0' + m % 10);
    *--at = char16_t(u'0' + m / 10 % 10);
    *--at = u'.';
    at = groupDigitsBackwards(m / 100, at);
    if (symbol)
        *--at = u'₹';
    // The sign stands before the symbol: -150 paise gives "-₹1.50".
    if (paise < 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar*>(at), end - at);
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
    // The fraction is padded to two digits and then loses its trailing zeros: 1250 gives "12.5%"
    // and 1205 gives "12.05%".
    QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return sign + QString::number(whole) + QLatin1Char('.') + decimals + QLatin1Char('%');
}

QString Inr::words(qint64 paise) {
    const quint64 m = magnitude(paise);
    QString text = paise < 0 ? QStringLiteral("Minus Rupees ") : QStringLiteral("Rupees ");
    text += numberWords(m / 100);
    // Paise are written out only when there are some: 10050 gives "Rupees One Hundred and Fifty
    // Paise Only".
    if (m % 100 != 0)
        text += QStringLiteral(" and ") + twoDigitWords(m % 100) + QStringLiteral(" Paise");
    text += QStringLiteral(" Only");
    return text;
}
