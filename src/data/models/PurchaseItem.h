#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One line of a supplier purchase. Returns to the supplier name the line by its numeric id.
struct PurchaseItem {
    qint64 id = 0;
    QString name;
    std::optional<QString> hsn;
    std::optional<QString> batchNo;
    std::optional<QDateTime> expiryDate;
    qint64 qty = 0;          // packs bought
    qint64 freeQty = 0;      // free packs
    qint64 unitsPerPack = 1; // never 0
    qint64 stockUnits = 0;   // units the line put into stock
    qint64 ratePaise = 0;    // per pack, before discount, GST excluded
    qint64 discountBp = 0;
    qint64 gstRateBp = 0;
    qint64 totalPaise = 0;
    qint64 returnedQty = 0; // packs already returned to the supplier

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<PurchaseItem> fromJson(const Json& json);
};
