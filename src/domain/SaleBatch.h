#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// Optional replacements for SaleBatch::copyWith; a field left empty keeps the current value.
struct SaleBatchChanges {
    std::optional<qint64> mrpPaise{};
    std::optional<qint64> qty{};
    std::optional<qint64> version{};
};

// One batch as offered for sale: product values (name, unit, pack size, HSN code, GST rate,
// discount) with batch values (number, expiry, MRP, version) and the units on hand now, that is
// the server's last figure plus the local movements not yet synced.
struct SaleBatch {
    QString id{};
    QString productId{};
    QString name{};
    QString unit{};
    int packSize = 1;
    QString batchNo{};
    QDateTime expiry{};  // local
    qint64 mrpPaise = 0; // per price pack
    qint64 version = 0;
    qint64 qty = 0; // units on hand
    QString hsn{};
    std::optional<int> gstRateBp{}; // none: the shop's default rate applies
    int discountBp = 0;

    using Changes = SaleBatchChanges;

    [[nodiscard]] SaleBatch copyWith(const Changes& changes) const;

    // True when the calendar day of `expiry` is before the calendar day of `now`: a batch that
    // expires today can still be sold.
    [[nodiscard]] bool isExpiredOn(const QDateTime& now) const;

    bool operator==(const SaleBatch&) const = default;
};
