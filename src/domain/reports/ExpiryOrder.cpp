/*
 * Sorts gathered stock rows stably by a precomputed local-day key.
 */
#include "domain/reports/ExpiryOrder.h"

#include <algorithm>
#include <limits>

qint64 ExpiryOrder::key(const QDateTime& local) {
    if (!local.isValid())
        return std::numeric_limits<qint64>::min();
    // Julian day times milliseconds per day plus milliseconds into the day; invalid dates sort
    // first.
    return local.date().toJulianDay() * 86'400'000 + local.time().msecsSinceStartOfDay();
}

std::vector<StockRow> ExpiryOrder::sorted() && {
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StockRow> rows;
    rows.reserve(m_rows.size());
    for (auto& entry : m_rows)
        rows.push_back(std::move(entry.second));
    // Leaves the object empty once its rows are moved out.
    m_rows.clear();
    return rows;
}
