#pragma once

#include "domain/reports/ExpiryMonth.h"
#include "domain/reports/ExpiryWindow.h"
#include "domain/reports/StockRow.h"
#include "domain/reports/StockValue.h"
#include "domain/reports/WriteOff.h"

#include <QDateTime>

#include <array>
#include <span>
#include <vector>

// The expiry-loss report: what expiry has cost (stock written off, and expired stock not written
// off yet, in total and by month of expiry) and what it is about to cost (unexpired stock expiring
// within 30, 60 and 90 days), with the batches behind the figures. Built from the current stock
// and the write-offs recorded so far; plain computation, the present time passed in.
//
// Write-offs are valued at the batch's present MRP and purchase rate. A written-off batch holds
// 0 units afterwards, so its units count once, under `writtenOff`.
struct ExpiryLoss {
    static constexpr std::array<int, 3> kWindowDays{30, 60, 90};

    QDateTime day{}; // local midnight of the day of `now`
    // Every month with a write-off or expired stock, newest first.
    std::vector<ExpiryMonth> months;
    StockValue writtenOff{};           // the write-offs of more than 0 units
    StockValue expired{};              // current stock past its expiry day
    std::vector<ExpiryWindow> windows; // shortest first
    // Unexpired rows expiring within the longest window, and expired rows; earliest expiry first.
    std::vector<StockRow> expiringRows;
    std::vector<StockRow> expiredRows;
    // The write-offs of more than 0 units, newest first.
    std::vector<WriteOff> writeOffs;

    // `rows` is the current stock (rows at 0 units or below count nowhere).
    [[nodiscard]] static ExpiryLoss build(std::span<const StockRow> rows, const QDateTime& now,
                                          std::span<const WriteOff> writeOffs);
};
