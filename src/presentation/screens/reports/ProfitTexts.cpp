/*
 * Turns the profit tab's range choice and report rows into dates and display strings. Ranges are
 * worked out from the chosen ProfitRange and today. By-day keys go through keyDate before they are
 * formatted. Profit rows become captioned bars scaled against one another.
 */
#include "presentation/screens/reports/ProfitTexts.h"

#include "core/Inr.h"
#include "data/models/ProfitRow.h"
#include "data/models/UnknownCostLine.h"
#include "presentation/screens/reports/ReportTexts.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>

namespace {

// Only the first ten characters are read as yyyy-MM-dd, so a key with a time after the day still
// parses. Shorter keys and impossible dates give nullopt, and the callers then fall back to the
// raw key or an empty label.
std::optional<QDate> keyDate(const QString& key) {
    if (key.size() < 10)
        return std::nullopt;
    const QDate day = QDate::fromString(key.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

} // namespace

namespace ProfitTexts {

// Every range ends on a real calendar day. last7 counts today, so on the 17th it runs from the
// 11th to the 17th. lastMonth runs from the first of the previous month to the day before this
// month's first, so QDate supplies month lengths and leap days.
DateRange dates(ProfitRange range, QDate today, const std::optional<DateRange>& custom) {
    const QDate monthStart(today.year(), today.month(), 1);
    switch (range) {
    case ProfitRange::last7:
        return {today.addDays(-6), today};
    case ProfitRange::thisMonth:
        return {monthStart, today};
    case ProfitRange::lastMonth:
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case ProfitRange::custom:
        break;
    }
    // A custom range, or any value not handled above, uses the chosen dates, or today alone when
    // none have been chosen.
    return custom.value_or(DateRange{today, today});
}

bool withinYear(const DateRange& range) {
    // daysTo counts the gap between the two days, so a span of kLongestRangeDays plus one calendar
    // days still passes.
    return range.from.daysTo(range.to) <= kLongestRangeDays;
}

QString rangeText(const DateRange& range) {
    return ReportTexts::dmy(range.from) + QStringLiteral(" – ") + ReportTexts::dmy(range.to);
}

QString dayTitle(const QString& key) {
    const std::optional<QDate> day = keyDate(key);
    // The C locale keeps English day and month names whatever the system locale is.
    return day ? QLocale::c().toString(*day, QStringLiteral("ddd, d MMM")) : key;
}

QString dayLabel(const QString& key) {
    // Characters 8 and 9 of the yyyy-MM-dd prefix are the day of the month, so the leading zero in
    // "07" stays.
    return keyDate(key) ? key.mid(8, 2) : QString();
}

QString revenueLine(qint64 bills) {
    return QStringLiteral("excl. GST · ") + QString::number(bills) +
           (bills == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills"));
}

QString units(qint64 count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" unit") : QStringLiteral(" units"));
}

QString barCaption(const ProfitRow& row) {
    QString caption = row.marginBp ? marginText(row.marginBp) + QStringLiteral(" margin")
                                   : QStringLiteral("No purchase rate");
    caption += QStringLiteral(" · revenue ") + Inr::format(row.revenuePaise) + QStringLiteral(" · ") +
               units(row.qtyUnits);
    // The units-without-cost part appears only beside a shown margin and only when some units lack
    // a cost.
    if (row.marginBp && row.unknownCostQtyUnits > 0)
        caption += QStringLiteral(" · ") + QString::number(row.unknownCostQtyUnits) +
                   QStringLiteral(" without cost");
    return caption;
}

// A negative limit shows every row. With profits 200, -400 and 100, the largest absolute value is
// 400, so the fractions are 0.5, 1.0 and 0.25, and the second bar is marked as a loss. When every
// profit is zero, every fraction is 0.
std::vector<ValueBarLine> bars(const QList<ProfitRow>& rows, qsizetype limit) {
    // The bars share the scale of the rows they show, not of rows left out.
    const qsizetype shown = limit < 0 ? rows.size() : std::min(limit, rows.size());
    qint64 largest = 0;
    for (qsizetype i = 0; i < shown; ++i)
        largest = std::max(largest, std::abs(rows.at(i).profitPaise));
    std::vector<ValueBarLine> lines;
    lines.reserve(size_t(shown));
    for (qsizetype i = 0; i < shown; ++i) {
        const ProfitRow& row = rows.at(i);
        const double fraction = largest == 0 ? 0.0 : double(std::abs(row.profitPaise)) / double(largest);
        lines.push_back(
            {row.label, Inr::format(row.profitPaise), fraction, barCaption(row), row.profitPaise < 0});
    }
    return lines;
}

QString unknownLine(const UnknownCostLine& line) {
    QString text = QStringLiteral("• ") + line.name;
    // The batch number is added in parentheses only when there is one.
    if (!line.batchNo.isEmpty())
        text += QStringLiteral(" (") + line.batchNo + QLatin1Char(')');
    return text + QStringLiteral(": ") + QString::number(line.qtyUnits) + QStringLiteral(" sold, ") +
           Inr::format(line.revenuePaise);
}

} // namespace ProfitTexts
