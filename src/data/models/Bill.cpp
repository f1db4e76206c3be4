/*
 * Turns a sales bill's server figures into the payment texts and the return and edit rules the
 * screens share, and reads a bill from JSON. fromJson fills every field through one BillJsonReader
 * and asks about failure only once at the end, so one wrong-typed value anywhere, nested lines
 * included, discards the whole bill. The payment texts all branch on the same facts: cancelled,
 * less than one paisa due, and nothing paid.
 */
#include "data/models/Bill.h"

#include "core/Inr.h"
#include "data/models/BillJsonReader.h"
#include "domain/GstStates.h"

#include <algorithm>

// The checks run in a fixed order, so a cancelled bill reads "Cancelled" whatever its balance. For
// example, 5000 paise due with 2000 paid gives "Part paid · ", then Inr::format of 5000, then "
// due".
QString paymentStatusOf(qint64 balancePaise, bool cancelled, PaymentMode mode, qint64 paidPaise) {
    if (cancelled)
        return QStringLiteral("Cancelled");
    // A zero or negative balance counts as settled; a settled credit bill shows plain "Paid", and
    // any other mode appends its label.
    if (balancePaise < 1) {
        if (mode == PaymentMode::Credit)
            return QStringLiteral("Paid");
        return QStringLiteral("Paid \u00B7 ") + mode.label();
    }
    if (paidPaise < 1)
        return QStringLiteral("Credit - to be paid");
    return QStringLiteral("Part paid \u00B7 ") + Inr::format(balancePaise) + QStringLiteral(" due");
}

QString Bill::paymentLabel() const {
    if (paymentMode != PaymentMode::Credit)
        return paymentMode.label();
    // Only credit bills reach here; a cancelled one stays "Credit" before its balance is looked
    // at.
    if (isCancelled())
        return QStringLiteral("Credit");
    if (balancePaise < 1)
        return QStringLiteral("Paid");
    if (paidPaise < 1)
        return QStringLiteral("Credit");
    return QStringLiteral("Part paid");
}

QString Bill::paymentStatus() const {
    return paymentStatusOf(balancePaise, isCancelled(), paymentMode, paidPaise);
}

QList<std::pair<QString, QString>> Bill::balanceLines() const {
    if (!hasBalance())
        return {};
    return {{QStringLiteral("Paid"), Inr::format(paidPaise)},
            {QStringLiteral("Balance due"), Inr::format(balancePaise)}};
}

std::optional<QString> Bill::placeOfSupplyLabel() const {
    if (!placeOfSupply)
        return std::nullopt;
    return GstStates::label(*placeOfSupply);
}

// Units left are qtyUnits minus returnedQty: a line of 10 with 4 returned still allows a return,
// and one with all 10 returned does not.
bool Bill::canReturn() const {
    return !isCancelled() && std::any_of(items.begin(), items.end(), [](const BillItem& item) {
        return item.qtyUnits - item.returnedQty > 0;
    });
}

// Stricter than canReturn: any return note or any line with returned units blocks editing, even
// while units remain.
bool Bill::canEdit() const {
    return !isCancelled() && returns.isEmpty() &&
           std::none_of(items.begin(), items.end(),
                        [](const BillItem& item) { return item.returnedQty != 0; });
}

std::optional<Bill> Bill::fromJson(const Json& json, const Clock& clock) {
    BillJsonReader r(json);
    Bill bill;
    bill.id = r.textOr("id", QString());
    bill.invoiceNo = r.textOr("invoice_no", QString());
    bill.billDate = r.dateOrNow("bill_date", clock);
    bill.createdAt = r.date("created_at");
    bill.status = r.textOr("status", QStringLiteral("final"));
    bill.paymentMode = PaymentMode::from(r.text("payment_mode"));
    bill.partyId = r.text("party_id");
    bill.customerName = r.text("customer_name");
    bill.customerPhone = r.text("customer_phone");
    bill.customerGstin = r.text("customer_gstin");
    bill.customerStateCode = r.text("customer_state_code");
    bill.customerAddress = r.text("customer_address");
    bill.placeOfSupply = r.text("place_of_supply");
    bill.isInterState = r.boolean("is_inter_state");
    bill.seller = r.record("seller", &SellerDetails::fromJson);
    bill.subtotalPaise = r.integer("subtotal_paise");
    bill.discountPaise = r.integer("discount_paise");
    bill.taxablePaise = r.integer("taxable_paise");
    bill.cgstPaise = r.integer("cgst_paise");
    bill.sgstPaise = r.integer("sgst_paise");
    bill.igstPaise = r.integer("igst_paise");
    bill.roundOffPaise = r.integer("round_off_paise");
    bill.totalPaise = r.integer("total_paise");
    bill.cancelledAt = r.date("cancelled_at");
    bill.cancelReason = r.text("cancel_reason");
    bill.items = r.list("items", &BillItem::fromJson);
    bill.taxSummary = r.list("tax_summary", &BillTaxRow::fromJson);
    bill.returns = r.list("returns", [&clock](const Json& note) { return NoteRef::fromJson(note, clock); });

    // Older answers lack the payment figures; they follow from the mode and the total.
    const bool credit = bill.paymentMode == PaymentMode::Credit;
    // The defaults follow the mode. A credit bill of 10000 paise sent without figures reads paid
    // 0, balance 10000 (0 once cancelled) and received 0, while any other mode reads 10000, 0 and
    // 10000. The status must already be read for isCancelled here.
    bill.paidPaise = r.integer("paid_paise", credit ? 0 : bill.totalPaise);
    bill.balancePaise = r.integer("balance_paise", credit && !bill.isCancelled() ? bill.totalPaise : 0);
    bill.receivedPaise = r.integer("received_paise", credit ? 0 : bill.totalPaise);
    if (const std::optional<QString> receivedMode = r.text("received_mode"))
        bill.receivedMode = PaymentMode::from(receivedMode);
    bill.editedAt = r.date("edited_at");
    if (r.failed())
        return std::nullopt;
    return bill;
}
