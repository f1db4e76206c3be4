#pragma once

#include "domain/reports/StockValue.h"

// The unexpired stock whose days left are at most `days`. Windows nest: a batch 10 days from
// expiry counts in every window of 10 days or more.
struct ExpiryWindow {
    int days = 0;
    StockValue value{};

    bool operator==(const ExpiryWindow&) const = default;
};
