#pragma once

#include "domain/reports/CategoryValue.h"
#include "domain/reports/StockRow.h"
#include "domain/reports/StockValue.h"

#include <QDateTime>

#include <span>
#include <vector>

// The value of the stock on one day, from the rows of one stock query: sellable stock (not expired
// on the day), the part of it expiring within the window, expired stock, all stock, the sellable
// stock by category, and the expiring and expired batches. Plain computation: no clock, no I/O.
//
// Every row counts in `total` and in exactly one of `sellable` and `expired`; `expiring` is a part
// of `sellable`, and the categories add up to `sellable`. Rows at 0 units or below count nowhere.
struct StockValuation {
    QDateTime day{}; // local midnight of the report day
    int windowDays = 0;
    // The rows above 0 units, by lower-cased name (code unit by code unit), then earliest expiry.
    std::vector<StockRow> rows;
    StockValue sellable{};
    StockValue expiring{}; // 0 ≤ days left ≤ windowDays
    StockValue expired{};  // days left below 0
    StockValue total{};
    // Sellable stock by category label, highest MRP value first, equal values by label.
    std::vector<CategoryValue> categories;
    // Earliest expiry first.
    std::vector<StockRow> expiringRows;
    std::vector<StockRow> expiredRows;

    [[nodiscard]] static StockValuation build(std::span<const StockRow> rows, const QDateTime& day,
                                              int windowDays);
};
