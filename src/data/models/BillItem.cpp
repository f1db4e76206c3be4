/*
 * Reads one bill line from the server's JSON, taking every field through a single BillJsonReader
 * whose failure state is checked only after all reads.
 */
#include "data/models/BillItem.h"

#include "data/models/BillJsonReader.h"

std::optional<BillItem> BillItem::fromJson(const Json& json) {
    BillJsonReader r(json);
    BillItem item;
    item.id = r.integer("id");
    item.lineNo = r.integer("line_no");
    item.productId = r.textOr("product_id", QString());
    item.batchId = r.textOr("batch_id", QString());
    item.name = r.textOr("name", QString());
    item.hsn = r.text("hsn");
    item.unit = r.text("unit");
    const qint64 packSize = r.integer("pack_size");
    // A missing, zero or negative pack size becomes 1, which keeps the never-below-1 rule: 0 gives
    // 1, and 10 stays 10.
    item.packSize = packSize > 0 ? packSize : 1;
    item.batchNo = r.text("batch_no");
    item.expiryDate = r.date("expiry_date");
    item.qtyUnits = r.integer("qty_units");
    item.mrpPaise = r.integer("mrp_paise");
    item.ratePaise = r.integer("rate_paise");
    item.discountBp = r.integer("discount_bp");
    item.gstRateBp = r.integer("gst_rate_bp");
    item.taxablePaise = r.integer("taxable_paise");
    item.totalPaise = r.integer("total_paise");
    item.returnedQty = r.integer("returned_qty");
    // Sent with every line but not kept; still checked so a malformed line is noticed.
    for (const char* key : {"discount_paise", "cgst_paise", "sgst_paise", "igst_paise"})
        static_cast<void>(r.integer(key));
    // One wrong-typed field, kept or not, drops the line.
    if (r.failed())
        return std::nullopt;
    return item;
}
