#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/PaymentMode.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One row of the bills list.
struct BillSummary {
    QString id;
    QString invoiceNo;
    QDateTime billDate; // now when the server sent none
    std::optional<QDateTime> createdAt;
    QString status = QStringLiteral("final");
    PaymentMode paymentMode;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    qint64 totalPaise = 0;
    qint64 itemsCount = 0;
    qint64 balancePaise = 0;

    [[nodiscard]] bool isCancelled() const { return status == QLatin1String("cancelled"); }
    [[nodiscard]] bool hasBalance() const { return !isCancelled() && balancePaise >= 1; }

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<BillSummary> fromJson(const Json& json, const Clock& clock);
};

// Every member moves by its bytes, so the bills list grows by reallocating rather than by moving
// each row: appending a page to a long list stays cheap when the list regrows.
Q_DECLARE_TYPEINFO(BillSummary, Q_RELOCATABLE_TYPE);
