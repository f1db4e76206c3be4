#pragma once

#include "domain/FefoAllocation.h"
#include "domain/SaleBatch.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// First expiry, first out: which batches may be sold today and how a sale is split over them.
// Selling order is the earliest expiry first, then the smaller batch number, then the smaller id
// (both compared by UTF-16 code unit, so "A10" comes before "B2" and "10" before "9").
class Fefo {
public:
    Fefo() = delete;

    // The batches with at least one unit that have not expired on `now`, in selling order.
    [[nodiscard]] static std::vector<SaleBatch> sellable(const std::vector<SaleBatch>& batches,
                                                         const QDateTime& now);

    // Splits `quantity` over the sellable batches in selling order. A sellable `preferredBatchId`
    // is drained first; one that is empty, expired or unknown is ignored. A quantity of 0 or less
    // gives no takes and no shortfall.
    [[nodiscard]] static FefoAllocation allocate(const std::vector<SaleBatch>& batches, qint64 quantity,
                                                 const std::optional<QString>& preferredBatchId,
                                                 const QDateTime& now);

    // The selling order: true when `a` is sold before `b`.
    [[nodiscard]] static bool sellsBefore(const SaleBatch& a, const SaleBatch& b);
};
