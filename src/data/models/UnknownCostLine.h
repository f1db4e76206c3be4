#pragma once

#include "core/Json.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// A batch sold in the report's range that has no purchase rate, so its sales are left out of the
// profit.
struct UnknownCostLine {
    QString name{};
    QString batchNo{};
    qint64 qtyUnits = 0;
    qint64 revenuePaise = 0;

    // None when a name or batch number is not a string or a figure not a number.
    [[nodiscard]] static std::optional<UnknownCostLine> fromJson(const Json& object);

    bool operator==(const UnknownCostLine&) const = default;
};
