#pragma once

#include "core/Clock.h"
#include "core/Json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One row of a party ledger: a sale, purchase, return or payment with the running balance after it.
struct LedgerEntry {
    QString type; // "sale", "purchase", "sale_return", "purchase_return"; anything else is a payment
    QString id;
    std::optional<QString> number;
    QDateTime date; // now when the server sent none
    QString description;
    qint64 debitPaise = 0;
    qint64 creditPaise = 0;
    qint64 balancePaise = 0;

    // None when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<LedgerEntry> fromJson(const Json& json, const Clock& clock);
};
