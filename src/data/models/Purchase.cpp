/*
 * Builds a Purchase from the server's JSON through one AccountingJsonReader. Each field is read by
 * key, and the line list is parsed entry by entry with PurchaseItem::fromJson. The reader's
 * failure state is checked only once every read is done.
 */
#include "data/models/Purchase.h"

#include "data/models/AccountingJsonReader.h"

std::optional<Purchase> Purchase::fromJson(const Json& json, const Clock& clock) {
    AccountingJsonReader r(json);
    Purchase purchase;
    purchase.id = r.textOrEmpty("id");
    purchase.partyId = r.textOrEmpty("party_id");
    purchase.supplierName = r.textOrEmpty("supplier_name");
    purchase.supplierGstin = r.text("supplier_gstin");
    purchase.supplierInvoiceNo = r.textOrEmpty("supplier_invoice_no");
    purchase.invoiceDate = r.dateOrNow("invoice_date", clock);
    purchase.isInterState = r.flag("is_inter_state", true);
    purchase.subtotalPaise = r.integer("subtotal_paise");
    purchase.discountPaise = r.integer("discount_paise");
    purchase.taxablePaise = r.integer("taxable_paise");
    purchase.cgstPaise = r.integer("cgst_paise");
    purchase.sgstPaise = r.integer("sgst_paise");
    purchase.igstPaise = r.integer("igst_paise");
    purchase.roundOffPaise = r.integer("round_off_paise");
    purchase.totalPaise = r.integer("total_paise");
    purchase.outstandingPaise = r.integer("outstanding_paise");
    // The purchase counts as cancelled only when its status is the text "cancelled".
    purchase.cancelled = r.flag("status", "cancelled");
    purchase.cancelReason = r.text("cancel_reason");
    purchase.items = r.objectList("items", &PurchaseItem::fromJson);
    // Checked once at the end: a wrong-typed value in any read above gives no purchase at all, not
    // a partly filled one.
    if (r.failed())
        return std::nullopt;
    return purchase;
}
