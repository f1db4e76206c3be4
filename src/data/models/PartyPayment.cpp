/*
 * Reads a recorded or cancelled party payment. Direction and status become booleans through flag,
 * and the mode is looked up by name. All fields are read before the one failure check.
 */
#include "data/models/PartyPayment.h"

#include "data/models/AccountingJsonReader.h"

std::optional<PartyPayment> PartyPayment::fromJson(const Json& json, const Clock& clock) {
    AccountingJsonReader r(json);
    PartyPayment payment;
    payment.id = r.textOrEmpty("id");
    payment.partyId = r.textOrEmpty("party_id");
    payment.incoming = r.flag("direction", "in");
    payment.amountPaise = r.integer("amount_paise");
    // Through MoneyMode::from, an unrecognised or missing mode reads as Cash rather than failing
    // the read.
    payment.mode = MoneyMode::from(r.text("mode"));
    payment.reference = r.text("reference");
    payment.paymentDate = r.dateOrNow("payment_date", clock);
    payment.notes = r.text("notes");
    payment.billId = r.text("bill_id");
    payment.purchaseId = r.text("purchase_id");
    // Any status other than "cancelled" leaves the payment counted as active.
    payment.cancelled = r.flag("status", "cancelled");
    if (r.failed())
        return std::nullopt;
    return payment;
}
