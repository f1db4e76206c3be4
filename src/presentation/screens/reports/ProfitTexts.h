#pragma once

#include "presentation/screens/reports/ValueBar.h"
#include "presentation/widgets/DateRangeDialog.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

struct ProfitRow;
struct UnknownCostLine;

// The date ranges of the profit tab, in the order of their declaration (not of the pills).
enum class ProfitRange { last7, thisMonth, lastMonth, custom };

// The profit tab's dates and texts. Pure functions: days are calendar days (QDate arithmetic), so a
// change of daylight-saving time cannot stretch a range.
namespace ProfitTexts {

// The widest custom range: last day minus first day, in days.
inline constexpr qint64 kLongestRangeDays = 365;

// The first and last day of a range on `today`; `custom` when set, else today alone, for a custom range.
[[nodiscard]] DateRange dates(ProfitRange range, QDate today, const std::optional<DateRange>& custom);
[[nodiscard]] bool withinYear(const DateRange& range);
// "1 May 2024 – 17 May 2024".
[[nodiscard]] QString rangeText(const DateRange& range);

// A day line's title, "Fri, 17 May", for a by-day key that reads as a "yyyy-MM-dd" date; else the key.
[[nodiscard]] QString dayTitle(const QString& key);
// A chart column's label: the key's day of the month ("07"), or empty when the key is no date.
[[nodiscard]] QString dayLabel(const QString& key);

// "excl. GST · 1 bill", "excl. GST · 2 bills".
[[nodiscard]] QString revenueLine(qint64 bills);
// "12 units sold" style counts: "1 unit", "2 units".
[[nodiscard]] QString units(qint64 count);
// A profit bar's caption: margin (or "No purchase rate"), revenue, units, units without cost.
[[nodiscard]] QString barCaption(const ProfitRow& row);
// One bar per row, scaled to the largest absolute profit; a loss is outlined.
[[nodiscard]] std::vector<ValueBarLine> bars(const QList<ProfitRow>& rows, qsizetype limit = -1);
// "• Dolo 650 (B12): 4 sold, ₹120.00".
[[nodiscard]] QString unknownLine(const UnknownCostLine& line);

} // namespace ProfitTexts
