#pragma once

#include "domain/reports/StockRow.h"

#include <QDateTime>
#include <QtGlobal>

#include <utility>
#include <vector>

// Stock rows gathered for an earliest-expiry-first list, each row's sort key worked out once.
// Rows with equal expiry keep the order they were added in.
class ExpiryOrder {
public:
    // A sort key of a local date-time that needs no time-zone look-up (comparing local date-times
    // converts both to instants on every comparison): its local day and time of day. It orders as
    // the instants do, except inside the hour repeated when daylight saving ends.
    [[nodiscard]] static qint64 key(const QDateTime& local);

    void add(const StockRow& row, qint64 key) { m_rows.emplace_back(key, row); }
    [[nodiscard]] std::vector<StockRow> sorted() &&;

private:
    std::vector<std::pair<qint64, StockRow>> m_rows;
};
