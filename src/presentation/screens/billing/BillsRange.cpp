/*
 * Turns a BillsRange into calendar days and builds the bills screen's fixed English texts. Dates
 * are formatted with the C locale, so month names and AM/PM stay English whatever the system's
 * locale is. paymentMark tests its cases in a fixed order, and the first one that matches decides
 * both the mark's kind and its text.
 */
#include "presentation/screens/billing/BillsRange.h"

#include "core/Inr.h"

#include <QLocale>

namespace BillsTexts {

// For example, with today on 05 Mar, week gives 27 Feb to 05 Mar, which is seven days counting
// today, and month gives 01 Mar to 05 Mar.
DateRange datesOf(BillsRange range, QDate today, const std::optional<DateRange>& custom) {
    switch (range) {
    case BillsRange::today:
        return {today, today};
    case BillsRange::yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case BillsRange::week:
        return {today.addDays(-6), today};
    case BillsRange::month:
        return {QDate(today.year(), today.month(), 1), today};
    case BillsRange::custom:
    case BillsRange::pending:
        break;
    }
    // Only custom and pending get here; with no picked range, both mean today alone.
    return custom.value_or(DateRange{today, today});
}

QString rangeLabel(BillsRange range, QDate today, const std::optional<DateRange>& custom) {
    if (range == BillsRange::pending)
        return QStringLiteral("All bills with money due");
    const DateRange dates = datesOf(range, today, custom);
    const QLocale english = QLocale::c();
    if (dates.from == dates.to)
        return english.toString(dates.from, QStringLiteral("dd MMM yyyy"));
    return english.toString(dates.from, QStringLiteral("dd MMM")) + QStringLiteral(" - ") +
           english.toString(dates.to, QStringLiteral("dd MMM"));
}

QString bills(qint64 count) {
    return count == 1 ? QStringLiteral("bill") : QStringLiteral("bills");
}

QString items(qint64 count) {
    return count == 1 ? QStringLiteral("item") : QStringLiteral("items");
}

QString dueLine(qint64 dueCount) {
    return QString::number(dueCount) + u' ' + bills(dueCount) + QStringLiteral(" to be paid");
}

QString when(const BillSummary& bill) {
    const QLocale english = QLocale::c();
    if (bill.createdAt)
        return english.toString(bill.createdAt->toLocalTime(), QStringLiteral("dd MMM, hh:mm AP"));
    return english.toString(bill.billDate.date(), QStringLiteral("dd MMM"));
}

// The order decides overlaps. A cancelled bill that still has a balance shows Cancelled, not Due.
// A credit bill with nothing due gets the Paid pill instead of the credit mode's grey label.
PaymentMark paymentMark(const BillSummary& bill) {
    if (bill.isCancelled())
        return {PaymentMark::cancelled, QStringLiteral("Cancelled")};
    if (bill.hasBalance())
        return {PaymentMark::due, QStringLiteral("Due ") + Inr::format(bill.balancePaise)};
    if (bill.paymentMode == PaymentMode::Credit)
        return {PaymentMark::paid, QStringLiteral("Paid")};
    return {PaymentMark::mode, bill.paymentMode.label()};
}

} // namespace BillsTexts
