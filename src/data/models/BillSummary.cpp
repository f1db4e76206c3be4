/*
 * Reads one bills-list row from JSON. A missing id or invoice number reads as empty text, a
 * missing status as "final", and a missing bill date as the clock's now.
 */
#include "data/models/BillSummary.h"

#include "data/models/BillJsonReader.h"

std::optional<BillSummary> BillSummary::fromJson(const Json& json, const Clock& clock) {
    BillJsonReader r(json);
    BillSummary summary;
    summary.id = r.textOr("id", QString());
    summary.invoiceNo = r.textOr("invoice_no", QString());
    summary.billDate = r.dateOrNow("bill_date", clock);
    summary.createdAt = r.date("created_at");
    summary.status = r.textOr("status", QStringLiteral("final"));
    summary.paymentMode = PaymentMode::from(r.text("payment_mode"));
    summary.customerName = r.text("customer_name");
    summary.customerPhone = r.text("customer_phone");
    summary.totalPaise = r.integer("total_paise");
    summary.itemsCount = r.integer("items_count");
    summary.balancePaise = r.integer("balance_paise");
    // paid_paise is not kept, but it is still read so that a wrong type fails the row.
    static_cast<void>(r.integer("paid_paise"));
    if (r.failed())
        return std::nullopt;
    return summary;
}
