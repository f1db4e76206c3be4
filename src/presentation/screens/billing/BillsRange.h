#pragma once

#include "data/models/BillSummary.h"
#include "presentation/widgets/DateRangeDialog.h"

#include <QDate>
#include <QString>

#include <optional>

// The period the bills list shows, with its dates and texts. Dates come from the clock's calendar
// day: "yesterday" is the calendar day before today, never 24 hours back.
enum class BillsRange { today, yesterday, week, month, custom, pending };

namespace BillsTexts {

// The range's days. For custom and pending: the picked range, else today to today.
[[nodiscard]] DateRange datesOf(BillsRange range, QDate today, const std::optional<DateRange>& custom);
// "All bills with money due" for pending; "05 Mar 2026" for one day; else "27 Feb - 05 Mar".
[[nodiscard]] QString rangeLabel(BillsRange range, QDate today, const std::optional<DateRange>& custom);
// "bill"/"bills", "item"/"items" by the count.
[[nodiscard]] QString bills(qint64 count);
[[nodiscard]] QString items(qint64 count);
// "3 bills to be paid".
[[nodiscard]] QString dueLine(qint64 dueCount);
// "05 Mar, 02:15 PM" from the creation time; "05 Mar" from the bill date without one.
[[nodiscard]] QString when(const BillSummary& bill);

// How a row shows its payment: a pill (cancelled, due, paid credit) or the mode's label in grey.
struct PaymentMark {
    enum Kind { cancelled, due, paid, mode };
    Kind kind = mode;
    QString text;
};
[[nodiscard]] PaymentMark paymentMark(const BillSummary& bill);

} // namespace BillsTexts
