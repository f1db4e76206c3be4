/*
 * Orders sale batches by expiry, then batch number, then id. It drops the batches that are empty
 * or expired and splits a wanted quantity across the rest. allocate builds on sellable, which
 * sorts with sellsBefore.
 */
#include "domain/Fefo.h"

#include <algorithm>

bool Fefo::sellsBefore(const SaleBatch& a, const SaleBatch& b) {
    const qint64 expiryA = a.expiry.toMSecsSinceEpoch();
    const qint64 expiryB = b.expiry.toMSecsSinceEpoch();
    if (expiryA != expiryB)
        return expiryA < expiryB;
    // QString's operators compare UTF-16 code units, with no locale or case folding.
    if (a.batchNo != b.batchNo)
        return a.batchNo < b.batchNo;
    return a.id < b.id;
}

std::vector<SaleBatch> Fefo::sellable(const std::vector<SaleBatch>& batches, const QDateTime& now) {
    std::vector<SaleBatch> result;
    std::copy_if(batches.begin(), batches.end(), std::back_inserter(result),
                 [&now](const SaleBatch& b) { return b.qty >= 1 && !b.isExpiredOn(now); });
    // A stable sort, so batches that tie on expiry, batch number and id keep their input order.
    std::stable_sort(result.begin(), result.end(), &Fefo::sellsBefore);
    return result;
}

FefoAllocation Fefo::allocate(const std::vector<SaleBatch>& batches, qint64 quantity,
                              const std::optional<QString>& preferredBatchId, const QDateTime& now) {
    std::vector<SaleBatch> order = sellable(batches, now);
    if (preferredBatchId) {
        const auto it = std::find_if(order.begin(), order.end(),
                                     [&](const SaleBatch& b) { return b.id == *preferredBatchId; });
        // Rotating only the range up to the preferred batch moves it to the front and keeps the
        // others in selling order.
        if (it != order.end())
            std::rotate(order.begin(), it, std::next(it));
    }

    FefoAllocation allocation;
    qint64 remaining = quantity;
    for (const SaleBatch& batch : order) {
        if (remaining <= 0)
            break;
        // Each batch gives either what is still wanted or all its units: 7 wanted over batches of
        // 5 and 4 gives takes of 5 and 2.
        const qint64 take = std::min(remaining, batch.qty);
        allocation.takes.push_back(BatchTake{batch, take});
        remaining -= take;
    }
    // The units the batches could not cover; with a quantity of 0 or less, the loop takes nothing
    // and this is 0.
    allocation.shortfall = std::max<qint64>(remaining, 0);
    return allocation;
}
