/*
 * Builds one PurchaseItem from a purchase line's JSON, reading every field through one reader and
 * refusing the line if any read failed.
 */
#include "data/models/PurchaseItem.h"

#include "data/models/AccountingJsonReader.h"

std::optional<PurchaseItem> PurchaseItem::fromJson(const Json& json) {
    AccountingJsonReader r(json);
    PurchaseItem item;
    item.id = r.integer("id");
    item.name = r.textOrEmpty("name");
    item.hsn = r.text("hsn");
    item.batchNo = r.text("batch_no");
    item.expiryDate = r.date("expiry_date");
    item.qty = r.integer("qty");
    item.freeQty = r.integer("free_qty");
    const qint64 unitsPerPack = r.integer("units_per_pack");
    // A pack size of 0 is stored as 1, which keeps the never-0 rule for unitsPerPack; any other
    // value is kept as sent.
    item.unitsPerPack = unitsPerPack == 0 ? 1 : unitsPerPack;
    item.stockUnits = r.integer("stock_units");
    item.ratePaise = r.integer("rate_paise");
    item.discountBp = r.integer("discount_bp");
    item.gstRateBp = r.integer("gst_rate_bp");
    item.totalPaise = r.integer("total_paise");
    item.returnedQty = r.integer("returned_qty");
    if (r.failed())
        return std::nullopt;
    return item;
}
