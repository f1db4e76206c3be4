#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// One batch in a stock report, as the report queries read it: product and batch values, the
// quantity in loose units on the report day (0 or below included) and today's MRP and purchase
// rate, both per pricing pack. Money is integer paise.
//
// The value rules every stock report shares live here: a row's value at MRP and at cost, its
// category label and its days to expiry.
struct StockRow {
    QString batchId{};
    QString name{};
    QString category{}; // as stored, not trimmed
    QString batchNo{};
    QString unit{};
    qint64 packSize = 1;
    QDateTime expiry{}; // local
    qint64 qty = 0;
    qint64 mrpPaise = 0;
    qint64 costPaise = 0; // below 1: no purchase rate

    // The loose units one MRP or purchase rate covers (the pack rules of PackSize).
    [[nodiscard]] qint64 pricePack() const;
    // qty × MRP ÷ pricePack, halves rounded up for quantities of 0 or more (truncated toward zero
    // for negative ones).
    [[nodiscard]] qint64 mrpValuePaise() const;
    [[nodiscard]] bool hasCost() const { return costPaise >= 1; }
    // The same at the purchase rate; none when the batch has no purchase rate.
    [[nodiscard]] std::optional<qint64> costValuePaise() const;
    // The category trimmed; "Uncategorised" when that leaves nothing.
    [[nodiscard]] QString categoryLabel() const;
    // Calendar days from the day of `day` to the day of expiry: 0 on the expiry day, negative after.
    [[nodiscard]] qint64 daysLeft(const QDateTime& day) const;
    // Expired after its expiry day; a batch expiring on `day` is not expired on that day.
    [[nodiscard]] bool isExpiredOn(const QDateTime& day) const { return daysLeft(day) < 0; }

    // (2 × qty × rate + pack) ÷ (2 × pack), truncated toward zero: the value of `qty` loose units
    // at `ratePaise` per pack of `pack` units. Held to the range of qint64.
    [[nodiscard]] static qint64 valueAt(qint64 qty, qint64 ratePaise, qint64 pack);

    bool operator==(const StockRow&) const = default;
};
