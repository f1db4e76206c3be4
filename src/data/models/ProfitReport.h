#pragma once

#include "core/Json.h"
#include "data/models/ProfitRow.h"
#include "data/models/UnknownCostLine.h"

#include <QDateTime>
#include <QList>

#include <optional>

// The server's profit report for a range of days: the totals, and the figures by day ("yyyy-MM-dd"
// keys as the server sends them), by medicine and by category, each in the server's order, with the
// sold batches that have no purchase rate. Never stored; fetched for each showing.
struct ProfitReport {
    QDateTime from{}; // the range as the server states it
    QDateTime to{};
    ProfitRow totals{}; // labelled "Total", empty key
    QList<ProfitRow> byDay;
    QList<ProfitRow> byProduct; // key: the product id; label: the medicine's name
    QList<ProfitRow> byCategory;
    QList<UnknownCostLine> unknownCost;

    // Read whole or not at all: none when `from` or `to` is not an ISO-8601 date or date-time (a
    // missing one included), when a list or the totals are of another JSON type, or when any line
    // fails its own reading. List elements that are not objects are skipped.
    [[nodiscard]] static std::optional<ProfitReport> fromJson(const Json& object);

    bool operator==(const ProfitReport&) const = default;
};
