/*
 * Reads a pack size out of free text and formats stock as packs plus loose units. parse() tries
 * its patterns in a fixed priority: a product such as 10x10, a count followed by s, a measured
 * amount with a unit, then a lone number. It clamps the first hit into minimum ... maximum.
 * applies() decides whether pack arithmetic is used at all. breakdown() and stock() build on it
 * with pieceNoun(), packNoun() and plural().
 */
#include "domain/PackSize.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Digits are ASCII only ([0-9]) so that every match converts; blanks are any Unicode whitespace.
// The word end after a unit is spelled out as "no ASCII word character follows".
constexpr auto kOptions = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression& timesPattern() {
    // At most four digits on each side keeps the product below 10^8, well inside qint64, before
    // the clamp caps it at 10000.
    static const QRegularExpression re(QStringLiteral("([0-9]{1,4})\\s*[x×*]\\s*([0-9]{1,4})"), kOptions);
    return re;
}

const QRegularExpression& countSPattern() {
    // Accepts "15's", "15 s" and "15`s". The lookahead stops "15 strips" from matching, since a
    // letter follows the s.
    static const QRegularExpression re(QStringLiteral("([0-9]{1,4})\\s*['’`]?\\s*s(?![A-Za-z0-9_])"),
                                       kOptions);
    return re;
}

const QRegularExpression& measurePattern() {
    static const QRegularExpression re(
        QStringLiteral(
            "([0-9]{1,5}(?:\\.[0-9]+)?)\\s*(ml|gm|g|tab(?:let)?s?|cap(?:sule)?s?|nos?)(?![A-Za-z0-9_])"),
        kOptions);
    return re;
}

const QRegularExpression& bareNumberPattern() {
    // Only text that is nothing but a number (spaces aside) counts here, so "batch 10" does not.
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]{1,4})\\s*$"), kOptions);
    return re;
}

// For example, 0 becomes 1 and 99980001 (9999x9999) becomes 10000.
int clampPackSize(qint64 value) {
    if (value < PackSize::minimum)
        return PackSize::minimum;
    if (value > PackSize::maximum)
        return PackSize::maximum;
    return static_cast<int>(value);
}

QString plural(const QString& noun, qint64 count) {
    // "ml" never takes an s: "5 ml" but "2 strips".
    if (count == 1 || noun == QLatin1String("ml"))
        return noun;
    return noun + QLatin1Char('s');
}

} // namespace

bool PackSize::applies(const QString& unit, int packSize) {
    return packSize >= 2 && (unit == QLatin1String("Tablets") || unit == QLatin1String("Capsules") ||
                             unit == QLatin1String("ML"));
}

int PackSize::pricePack(const QString& unit, int packSize) {
    return applies(unit, packSize) ? packSize : 1;
}

int PackSize::parse(const QString& text) {
    const QString lower = text.toLower();

    // The order matters: "10x10 tablets" would also match the measure pattern as 10, but the times
    // pattern is tried first and gives 100.
    if (const auto m = timesPattern().match(lower); m.hasMatch())
        return clampPackSize(m.captured(1).toLongLong() * m.captured(2).toLongLong());
    if (const auto m = countSPattern().match(lower); m.hasMatch())
        return clampPackSize(m.captured(1).toLongLong());
    if (const auto m = measurePattern().match(lower); m.hasMatch())
        return clampPackSize(std::llround(m.captured(1).toDouble()));
    if (const auto m = bareNumberPattern().match(lower); m.hasMatch())
        return clampPackSize(m.captured(1).toLongLong());
    return minimum;
}

QString PackSize::pieceNoun(const QString& unit) {
    if (unit == QLatin1String("Tablets"))
        return QStringLiteral("tablet");
    if (unit == QLatin1String("Capsules"))
        return QStringLiteral("capsule");
    if (unit == QLatin1String("ML"))
        return QStringLiteral("ml");
    return unit.toLower();
}

QString PackSize::packNoun(const QString& unit) {
    return unit == QLatin1String("ML") ? QStringLiteral("bottle") : QStringLiteral("strip");
}

QString PackSize::breakdown(qint64 qty, const QString& unit, int packSize) {
    if (!applies(unit, packSize) || qty < 0)
        return {};
    // With qty 25 and packSize 10: 2 packs and 5 loose give "2 strips + 5 tablets"; 20 gives "2
    // strips"; 5 gives "5 tablets".
    const qint64 packs = qty / packSize;
    const qint64 loose = qty % packSize;
    const QString loosePart = QString::number(loose) + QLatin1Char(' ') + plural(pieceNoun(unit), loose);
    if (packs == 0)
        return loosePart;
    const QString packPart = QString::number(packs) + QLatin1Char(' ') + plural(packNoun(unit), packs);
    return loose != 0 ? packPart + QStringLiteral(" + ") + loosePart : packPart;
}

QString PackSize::stock(qint64 qty, const QString& unit, int packSize) {
    const QString base = QString::number(qty) + QLatin1Char(' ') + unit;
    // Under one pack the breakdown is the same count again ("5 Tablets (5 tablets)").
    if (qty < packSize)
        return base;
    const QString parts = breakdown(qty, unit, packSize);
    // When packs do not apply, the breakdown is empty and only the count with its unit shows.
    return parts.isEmpty() ? base : base + QStringLiteral(" (") + parts + QLatin1Char(')');
}

QString PackSize::perPackLabel(const QString& unit) {
    return unit + QStringLiteral(" per ") + packNoun(unit);
}
