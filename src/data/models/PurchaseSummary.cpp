/*
 * Builds one row of the purchases list from its JSON. Only the fields the list shows are read, and
 * a missing invoice date falls back to the clock's current time.
 */
#include "data/models/PurchaseSummary.h"

#include "data/models/AccountingJsonReader.h"

std::optional<PurchaseSummary> PurchaseSummary::fromJson(const Json& json, const Clock& clock) {
    AccountingJsonReader r(json);
    PurchaseSummary summary;
    summary.id = r.textOrEmpty("id");
    summary.supplierName = r.textOrEmpty("supplier_name");
    summary.supplierInvoiceNo = r.textOrEmpty("supplier_invoice_no");
    summary.invoiceDate = r.dateOrNow("invoice_date", clock);
    summary.totalPaise = r.integer("total_paise");
    summary.itemsCount = r.integer("items_count");
    summary.cancelled = r.flag("status", "cancelled");
    // Any wrong-typed value gives no row at all.
    if (r.failed())
        return std::nullopt;
    return summary;
}
