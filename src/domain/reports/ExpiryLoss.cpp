/*
 * Assembles the expiry-loss report in one pass over write-offs and one over stock rows. Write-offs
 * with units feed the written-off total and the month of their batch's expiry. Stock rows with
 * units are either expired, feeding the expired total and their month, or unexpired, feeding each
 * window they fall in and, within the longest window, the expiring list. MonthTable collects
 * months as they are met and hands them out newest first at the end.
 */
#include "domain/reports/ExpiryLoss.h"

#include "core/Dates.h"
#include "domain/reports/ExpiryOrder.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The months met during one build, keyed by their first day.
class MonthTable {
public:
    // Groups by the first day of the date's month, so 17 March and 2 March share one entry.
    ExpiryMonth& monthOf(const QDateTime& date) {
        const QDate day = date.date();
        const QDate first(day.year(), day.month(), 1);
        auto it = m_months.find(first);
        if (it == m_months.end())
            it = m_months.emplace(first, ExpiryMonth{.month = localMidnight(first)}).first;
        return it->second;
    }

    [[nodiscard]] std::vector<ExpiryMonth> newestFirst() && {
        std::vector<ExpiryMonth> months;
        months.reserve(m_months.size());
        for (auto it = m_months.rbegin(); it != m_months.rend(); ++it)
            months.push_back(std::move(it->second));
        return months;
    }

private:
    std::map<QDate, ExpiryMonth> m_months;
};

} // namespace

ExpiryLoss ExpiryLoss::build(std::span<const StockRow> rows, const QDateTime& now,
                             std::span<const WriteOff> writeOffs) {
    ExpiryLoss loss;
    loss.day = dateOnly(now);
    MonthTable months;

    // Keys are worked out once; the stable sort keeps write-offs with equal times in input order.
    std::vector<std::pair<qint64, const WriteOff*>> kept;
    for (const WriteOff& w : writeOffs) {
        if (w.units > 0)
            kept.emplace_back(ExpiryOrder::key(w.occurredAt), &w);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    loss.writeOffs.reserve(kept.size());
    for (const auto& [key, w] : kept) {
        const StockRow row = w->stockRow();
        loss.writtenOff.add(row);
        months.monthOf(row.expiry).writtenOff.add(row);
        loss.writeOffs.push_back(*w);
    }

    for (const int days : kWindowDays)
        loss.windows.push_back(ExpiryWindow{days, {}});
    const int horizon = kWindowDays.back();

    ExpiryOrder expiring;
    ExpiryOrder expired;
    for (const StockRow& row : rows) {
        if (row.qty < 1)
            continue;
        const qint64 d = row.daysLeft(loss.day);
        // Negative days left means past the expiry day; a batch on its expiry day (0) counts as
        // unexpired.
        if (d < 0) {
            loss.expired.add(row);
            expired.add(row, ExpiryOrder::key(row.expiry));
            months.monthOf(row.expiry).expired.add(row);
            continue;
        }
        for (ExpiryWindow& window : loss.windows) {
            // A row 45 days out counts in the 60 and 90 windows, not the 30 one.
            if (window.days >= d)
                window.value.add(row);
        }
        if (d <= horizon)
            expiring.add(row, ExpiryOrder::key(row.expiry));
    }
    loss.expiringRows = std::move(expiring).sorted();
    loss.expiredRows = std::move(expired).sorted();
    loss.months = std::move(months).newestFirst();
    return loss;
}
