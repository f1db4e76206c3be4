#pragma once

#include <QString>
#include <QtGlobal>

// Rupee and percentage texts of the stored integers: paise with Indian digit grouping, basis points
// as percentages, and an amount in words for printed documents. The one place that formats paise;
// Money reads amounts and percentages back.
class Inr {
public:
    Inr() = delete;

    // "₹1,23,456.78"; the sign stands before the symbol ("-₹0.05"). Without the symbol "1,000.00".
    [[nodiscard]] static QString format(qint64 paise, bool symbol = true);

    // The integer with Indian digit grouping: 1,23,45,678; "-" in front when negative.
    [[nodiscard]] static QString group(qint64 value);

    // "18%", "12.5%", "0.05%": whole percent and at most two decimals, trailing zeros dropped.
    [[nodiscard]] static QString percent(qint64 basisPoints);

    // "Rupees One Lakh Twenty Three Thousand Four Hundred Fifty Six and Seventy Eight Paise Only".
    [[nodiscard]] static QString words(qint64 paise);
};
