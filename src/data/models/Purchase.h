#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/PurchaseItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A supplier purchase with its lines and GST totals.
struct Purchase {
    QString id;
    QString partyId;
    QString supplierName;
    std::optional<QString> supplierGstin;
    QString supplierInvoiceNo;
    QDateTime invoiceDate; // now when the server sent none
    bool isInterState = false;
    qint64 subtotalPaise = 0;
    qint64 discountPaise = 0;
    qint64 taxablePaise = 0;
    qint64 cgstPaise = 0;
    qint64 sgstPaise = 0;
    qint64 igstPaise = 0;
    qint64 roundOffPaise = 0;
    qint64 totalPaise = 0;
    qint64 outstandingPaise = 0; // still to be paid
    bool cancelled = false;
    std::optional<QString> cancelReason;
    QList<PurchaseItem> items;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<Purchase> fromJson(const Json& json, const Clock& clock);
};
