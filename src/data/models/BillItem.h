#pragma once

#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One line of a sales bill as the server returns it.
struct BillItem {
    qint64 id = 0; // the server's line id
    qint64 lineNo = 0;
    QString productId;
    QString batchId;
    QString name;
    std::optional<QString> hsn;
    std::optional<QString> unit;
    qint64 packSize = 1; // never below 1
    std::optional<QString> batchNo;
    std::optional<QDateTime> expiryDate;
    qint64 qtyUnits = 0; // loose units sold
    qint64 mrpPaise = 0; // per price pack, GST included
    qint64 ratePaise = 0;
    qint64 discountBp = 0;
    qint64 gstRateBp = 0;
    qint64 taxablePaise = 0;
    qint64 totalPaise = 0;
    qint64 returnedQty = 0; // units already returned on credit notes

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<BillItem> fromJson(const Json& json);
};
