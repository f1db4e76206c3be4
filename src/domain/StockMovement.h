#pragma once

#include "core/Json.h"
#include "domain/StockReason.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One quantity change of a batch, for the movement history.
struct StockMovement {
    int change = 0; // signed units
    StockReason reason = StockReason::adjust;
    QDateTime createdAt{}; // local

    // Reads a row of the stock store's movement query: "id" and "medicine_id" must be texts (not
    // kept), "change" an integer (0 when none), "reason" a text or none, "created_at" epoch
    // milliseconds (epoch 0 when none). None when a value has the wrong kind.
    [[nodiscard]] static std::optional<StockMovement> fromMap(const Json& map);

    // "+5 add", "-2 sell", "+0 adjust": the line the movement history shows.
    [[nodiscard]] QString displayText() const;

    bool operator==(const StockMovement&) const = default;
};
