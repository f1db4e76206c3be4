#pragma once

#include "core/Json.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// One line of the server's profit report (the total, a day, a medicine or a category). Money in
// paise; the server works every figure out.
struct ProfitRow {
    QString key{};
    QString label{};
    qint64 qtyUnits = 0;
    qint64 revenuePaise = 0; // bill value excluding GST, after discount
    qint64 salesPaise = 0;   // bill value including GST
    qint64 costPaise = 0;    // over the lines with a known purchase rate
    qint64 profitPaise = 0;  // sales without a purchase rate are not in it
    std::optional<qint64> marginBp{};
    qint64 unknownCostQtyUnits = 0; // sold from batches without a purchase rate
    qint64 unknownCostRevenuePaise = 0;
    qint64 bills = 0;

    [[nodiscard]] bool hasUnknownCost() const { return unknownCostQtyUnits > 0; }

    // Reads the figures of `object` (see ProfitJsonReader); none when a figure is not a number or a
    // "category" is not a string.
    [[nodiscard]] static std::optional<ProfitRow> fromJson(const Json& object, QString label,
                                                           QString key = {});

    bool operator==(const ProfitRow&) const = default;
};

// A margin in basis points as the profit screens and files show it: "12.34%", "-0.50%", and "–"
// (an en dash) for none.
[[nodiscard]] QString marginText(std::optional<qint64> marginBp);
