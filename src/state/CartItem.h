#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One medicine on a bill. The cart owns its items and hands out pointers to them: an item is known
// by its address (the item cards of the new-bill screen are keyed by it), and it changes only
// through the cart's operations.
struct CartItem {
    QString productId;
    QString name;
    QString unit;
    int packSize = 1;
    qint64 qty = 1;                       // loose units wanted, never below 1
    int discountBp = 0;                   // on MRP, 0 to 10000
    std::optional<QString> pinnedBatchId; // sold first when sellable; none = first expiry first
};
