/*
 * Accumulates stock rows into running totals, splitting off rows without a purchase rate.
 */
#include "domain/reports/StockValue.h"

void StockValue::add(const StockRow& row) {
    const qint64 mrpValue = row.mrpValuePaise();
    ++count;
    units += row.qty;
    mrpValuePaise += mrpValue;
    // Rows without cost still add to count, units and MRP, then to the no-cost tallies.
    if (const std::optional<qint64> cost = row.costValuePaise()) {
        costValuePaise += *cost;
        return;
    }
    ++noCostCount;
    noCostUnits += row.qty;
    noCostMrpValuePaise += mrpValue;
}

StockValue StockValue::of(std::span<const StockRow> rows) {
    StockValue value;
    for (const StockRow& row : rows)
        value.add(row);
    return value;
}
