/*
 * Turns a write-off into a stock row whose quantity is the units written off, so StockValue prices
 * it like stock.
 */
#include "domain/reports/WriteOff.h"

StockRow WriteOff::stockRow() const {
    return StockRow{.batchId = batchId,
                    .name = name,
                    .category = category,
                    .batchNo = batchNo,
                    .unit = unit,
                    .packSize = packSize,
                    .expiry = expiry,
                    .qty = units,
                    .mrpPaise = mrpPaise,
                    .costPaise = costPaise};
}
