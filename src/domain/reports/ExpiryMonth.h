#pragma once

#include "domain/reports/StockValue.h"

#include <QDateTime>

// What one calendar month of expiry lost: the write-offs of batches that expired in it and the
// expired stock of such batches not written off yet. Filed under the month the batch expired in,
// not the month it was written off.
struct ExpiryMonth {
    QDateTime month{}; // the first day of the month, local midnight
    StockValue writtenOff{};
    StockValue expired{};

    bool operator==(const ExpiryMonth&) const = default;
};
