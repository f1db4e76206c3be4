#pragma once

#include "core/Clock.h"
#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One row of the purchases list.
struct PurchaseSummary {
    QString id;
    QString supplierName;
    QString supplierInvoiceNo;
    QDateTime invoiceDate; // now when the server sent none
    qint64 totalPaise = 0;
    qint64 itemsCount = 0;
    bool cancelled = false;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<PurchaseSummary> fromJson(const Json& json, const Clock& clock);
};
