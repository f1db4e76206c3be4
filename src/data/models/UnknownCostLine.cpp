/*
 * Reads one unknown-cost batch of the profit report through a ProfitJsonReader. A wrong-typed
 * name, batch number or figure refuses the whole line.
 */
#include "data/models/UnknownCostLine.h"

#include "data/models/ProfitJsonReader.h"

std::optional<UnknownCostLine> UnknownCostLine::fromJson(const Json& object) {
    ProfitJsonReader r(object);
    UnknownCostLine line;
    line.name = r.string("name");
    line.batchNo = r.string("batch_no");
    line.qtyUnits = r.integer("qty_units");
    line.revenuePaise = r.integer("revenue_paise");
    if (r.failed())
        return std::nullopt;
    return line;
}
