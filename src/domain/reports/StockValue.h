#pragma once

#include "domain/reports/StockRow.h"

#include <QtGlobal>

#include <span>

// A running total of stock rows at MRP and at cost. Rows without a purchase rate add nothing to
// the cost value; they are tallied apart (count, units and MRP value) so a report can say what the
// cost figure leaves out.
struct StockValue {
    qint64 count = 0;
    qint64 units = 0;
    qint64 mrpValuePaise = 0;
    qint64 costValuePaise = 0; // over the rows with a purchase rate
    qint64 noCostCount = 0;
    qint64 noCostUnits = 0;
    qint64 noCostMrpValuePaise = 0;

    void add(const StockRow& row);
    [[nodiscard]] static StockValue of(std::span<const StockRow> rows);

    bool operator==(const StockValue&) const = default;
};
