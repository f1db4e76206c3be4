/*
 * Builds one returned line of a credit or debit note from its JSON. An absent name becomes empty,
 * and any wrong-typed value refuses the line.
 */
#include "data/models/ReturnNoteItem.h"

#include "data/models/AccountingJsonReader.h"

std::optional<ReturnNoteItem> ReturnNoteItem::fromJson(const Json& json) {
    AccountingJsonReader r(json);
    ReturnNoteItem item;
    item.name = r.textOrEmpty("name");
    item.hsn = r.text("hsn");
    item.batchNo = r.text("batch_no");
    item.qty = r.integer("qty");
    item.ratePaise = r.integer("rate_paise");
    item.discountBp = r.integer("discount_bp");
    item.gstRateBp = r.integer("gst_rate_bp");
    item.taxablePaise = r.integer("taxable_paise");
    item.totalPaise = r.integer("total_paise");
    if (r.failed())
        return std::nullopt;
    return item;
}
