/*
 * Reads one GST rate row of a bill's tax summary; a wrong-typed field fails the row once every
 * field has been read.
 */
#include "data/models/BillTaxRow.h"

#include "data/models/BillJsonReader.h"

std::optional<BillTaxRow> BillTaxRow::fromJson(const Json& json) {
    BillJsonReader r(json);
    BillTaxRow row;
    row.gstRateBp = r.integer("gst_rate_bp");
    row.taxablePaise = r.integer("taxable_paise");
    row.cgstPaise = r.integer("cgst_paise");
    row.sgstPaise = r.integer("sgst_paise");
    row.igstPaise = r.integer("igst_paise");
    if (r.failed())
        return std::nullopt;
    return row;
}
