#pragma once

#include "domain/SaleBatch.h"

// One part of a split sale: the batch taken from and the units taken from it (at least 1).
struct BatchTake {
    SaleBatch batch{};
    qint64 qty = 0;

    bool operator==(const BatchTake&) const = default;
};
