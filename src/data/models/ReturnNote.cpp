/*
 * Parses a credit or debit note and its tax summary rows from the server's JSON. Each object has
 * its own reader, and a failure found after all its reads discards the whole object.
 */
#include "data/models/ReturnNote.h"

#include "data/models/AccountingJsonReader.h"

std::optional<ReturnNoteTaxRow> ReturnNoteTaxRow::fromJson(const Json& json) {
    AccountingJsonReader r(json);
    ReturnNoteTaxRow row;
    row.rateBp = r.integer("gst_rate_bp");
    // The three tax kinds are summed into one figure per rate: CGST 250 + SGST 250 + IGST 0 gives
    // 500 paise.
    row.taxPaise = r.integer("cgst_paise") + r.integer("sgst_paise") + r.integer("igst_paise");
    row.taxablePaise = r.integer("taxable_paise");
    if (r.failed())
        return std::nullopt;
    return row;
}

std::optional<ReturnNote> ReturnNote::fromJson(const Json& json, const Clock& clock) {
    AccountingJsonReader r(json);
    ReturnNote note;
    // Read first, because the kind decides which key holds the original document's number below.
    note.isCredit = r.flag("kind", "credit_note");
    note.noteNo = r.textOrEmpty("note_no");
    note.returnDate = r.dateOrNow("return_date", clock);
    // A credit note takes the bill's invoice number; a debit note takes the supplier's invoice
    // number.
    note.originalNo = r.text(note.isCredit ? "bill_invoice_no" : "supplier_invoice_no");
    note.billDate = r.date("bill_date");
    note.partyName = r.text("party_name");
    note.partyGstin = r.text("party_gstin");
    note.placeOfSupply = r.text("place_of_supply");
    note.refundMode = r.text("refund_mode");
    note.reason = r.text("reason");
    note.isInterState = r.flag("is_inter_state", true);
    note.seller = r.textMap("seller");
    note.taxablePaise = r.integer("taxable_paise");
    note.cgstPaise = r.integer("cgst_paise");
    note.sgstPaise = r.integer("sgst_paise");
    note.igstPaise = r.integer("igst_paise");
    note.roundOffPaise = r.integer("round_off_paise");
    note.totalPaise = r.integer("total_paise");
    note.items = r.objectList("items", &ReturnNoteItem::fromJson);
    note.taxRows = r.objectList("tax_summary", &ReturnNoteTaxRow::fromJson);
    if (r.failed())
        return std::nullopt;
    return note;
}
