#pragma once

#include <QtGlobal>

// What a bulk stock import did.
struct StockImportResult {
    int productsCreated = 0;
    int batchesCreated = 0;
    int batchesRestocked = 0;
    qint64 unitsAdded = 0;

    bool operator==(const StockImportResult&) const = default;
};
