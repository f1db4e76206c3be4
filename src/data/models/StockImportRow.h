#pragma once

#include "domain/Medicine.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One planned row of a bulk stock import, handed by the import planner to the stock store.
struct StockImportRow {
    // The batch and product data to store; its createdAt stamps every row the import writes for it.
    Medicine medicine{};
    // An existing product to reuse.
    std::optional<QString> productId{};
    // Groups the rows that belong to one product the import creates.
    QString productKey{};
    // A live batch that this row restocks.
    std::optional<QString> existingBatchId{};
    // When the row's stock moves; none: at the medicine's createdAt, like every other row it writes.
    std::optional<QDateTime> movedAt{};

    bool operator==(const StockImportRow&) const = default;
};
