#pragma once

#include "domain/BatchTake.h"

#include <vector>

// A requested quantity split over batches: the parts in taking order and the units that no
// sellable batch could cover.
struct FefoAllocation {
    std::vector<BatchTake> takes{};
    qint64 shortfall = 0;

    bool operator==(const FefoAllocation&) const = default;
};
