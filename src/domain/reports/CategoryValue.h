#pragma once

#include "domain/reports/StockValue.h"

#include <QString>

// The sellable stock of one category (StockRow::categoryLabel) in a valuation.
struct CategoryValue {
    QString label{};
    StockValue value{};

    bool operator==(const CategoryValue&) const = default;
};
