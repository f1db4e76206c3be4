#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/BillSummary.h"

#include <QList>

#include <optional>

// One page of the bills list, with the figures of the whole query (every page together).
struct BillPage {
    QList<BillSummary> items;
    qint64 currentPage = 0;
    qint64 lastPage = 0;
    qint64 count = 0;
    qint64 totalPaise = 0;
    qint64 cancelledCount = 0;
    qint64 dueCount = 0;
    qint64 duePaise = 0;

    // Reads the whole answer of the list call; none when a value has the wrong JSON type.
    [[nodiscard]] static std::optional<BillPage> fromJson(const Json& json, const Clock& clock);
};
