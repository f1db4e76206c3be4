/*
 * Reads one line of the profit report under the strict profit rules and formats margins given in
 * basis points. All fields are read, some only to check their type, before the single failure
 * check.
 */
#include "data/models/ProfitRow.h"

#include "data/models/ProfitJsonReader.h"

#include <utility>

std::optional<ProfitRow> ProfitRow::fromJson(const Json& object, QString label, QString key) {
    ProfitJsonReader r(object);
    ProfitRow row;
    row.key = std::move(key);
    row.label = std::move(label);
    row.qtyUnits = r.integer("qty_units");
    row.revenuePaise = r.integer("revenue_paise");
    row.salesPaise = r.integer("sales_paise");
    (void)r.integer("costed_revenue_paise");
    row.costPaise = r.integer("cost_paise");
    row.profitPaise = r.integer("profit_paise");
    // Stays none when the server sends no margin, and marginText shows that as a dash.
    row.marginBp = r.optInteger("margin_bp");
    row.unknownCostQtyUnits = r.integer("unknown_cost_qty_units");
    row.unknownCostRevenuePaise = r.integer("unknown_cost_revenue_paise");
    row.bills = r.integer("bills");
    (void)r.string("category"); // checked only
    if (r.failed())
        return std::nullopt;
    return row;
}

// Formats basis points as a percentage with two decimals: 1234 gives "12.34%", -5 gives "-0.05%",
// and none gives an en dash.
QString marginText(std::optional<qint64> marginBp) {
    if (!marginBp)
        return QStringLiteral("–");
    const qint64 bp = *marginBp;
    // Unsigned, so that the most negative value has a magnitude too.
    const quint64 magnitude = bp < 0 ? 0 - quint64(bp) : quint64(bp);
    // The sign is written separately because the whole part of a value between -1% and 0 is zero
    // and would lose it; -5 becomes "-", "0", ".05", "%".
    return (bp < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u'.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0')) + u'%';
}
