/*
 * Serves the two return routes of the trial server. Each handler reads the return id and answers a
 * stored note again before it checks anything else. It then prices every requested line in a first
 * pass that can still refuse the whole request. Only when every line passes does a second pass
 * raise each line's returned_qty and move its batch through moveBatchUnits. The note is built from
 * the source document and the GstMath figures, stored in account.notes under the return id, and
 * call.changed is set so the server saves it.
 */
#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include "domain/GstMath.h"
#include "domain/PackSize.h"

#include <QString>

#include <set>
#include <vector>

// Sale returns (credit notes) against bills and returns to suppliers (debit notes) against
// purchases. A note is numbered per kind and financial year; the goods move through the change feed
// (back onto the bill's batches, or out of the purchase's), and the document counts what was returned
// and lists the note. A return adjusted in account or sent back to a supplier lowers what is due on its
// document and the party's balance together (DueBook); a sale return refunded at once moves neither. A
// return id seen before is answered again with its note, moving nothing; a line asking more than is
// left is refused.
namespace trial {

namespace {

// Absent or non-text fields read as the empty string, so callers compare against text without
// checking for presence first.
std::string returnText(const Json& json, const char* key) {
    return textField(json, key).value_or(std::string());
}

// Absent fields and fields that are not integers (floats, text, null) read as 0, and the quantity
// and price arithmetic below uses that 0 as it is.
qint64 returnNumber(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// Counts the stored notes whose kind matches and adds one, padded to four digits: with three
// credit notes already stored, the next number is CN/<financial year>/0004. A number is fixed once
// its note is stored, and replays reuse it.
std::string nextNoteNumber(const Account& account, bool credit, const QDateTime& now) {
    const std::string kind = credit ? "credit_note" : "debit_note";
    qint64 count = 0;
    for (const auto& [id, note] : account.notes)
        count += returnText(note, "kind") == kind ? 1 : 0;
    return QStringLiteral("%1/%2/%3")
        .arg(credit ? QStringLiteral("CN") : QStringLiteral("DN"), GstMath::financialYear(now.date()))
        .arg(count + 1, 4, 10, QLatin1Char('0'))
        .toStdString();
}

// Writes the document totals onto the note under the paise field names the reply carries.
void noteMoney(Json& note, const GstTotals& totals) {
    note["taxable_paise"] = totals.taxable;
    note["cgst_paise"] = totals.cgst;
    note["sgst_paise"] = totals.sgst;
    note["igst_paise"] = totals.igst;
    note["round_off_paise"] = totals.roundOff;
    note["total_paise"] = totals.total;
}

// Sums the line figures per GST rate, so two lines at 1200 bp become one row. The std::map keeps
// the rows in ascending rate order. The lines' net figures are not carried into these rows.
Json noteTaxRows(const std::vector<std::pair<qint64, GstLine>>& lines) {
    std::map<qint64, GstLine> byRate;
    for (const auto& [rate, line] : lines) {
        GstLine& sum = byRate[rate];
        sum.taxable += line.taxable;
        sum.cgst += line.cgst;
        sum.sgst += line.sgst;
        sum.igst += line.igst;
    }
    Json rows = Json::array();
    for (const auto& [rate, sum] : byRate)
        rows.push_back(Json{{"gst_rate_bp", rate},
                            {"taxable_paise", sum.taxable},
                            {"cgst_paise", sum.cgst},
                            {"sgst_paise", sum.sgst},
                            {"igst_paise", sum.igst}});
    return rows;
}

// The requested lines as (item id, quantity) pairs; none when the list is malformed or empty.
std::optional<std::vector<std::pair<qint64, qint64>>> returnLines(const Json& body, const char* idKey,
                                                                  const char* qtyKey) {
    // One bad line refuses the whole list, so no request is half read. A quantity below 1 counts
    // as malformed, as does an id or quantity that is not an integer.
    const auto lines = body.find("lines");
    if (lines == body.end() || !lines->is_array() || lines->empty())
        return std::nullopt;
    std::vector<std::pair<qint64, qint64>> out;
    for (const Json& line : *lines) {
        if (!line.is_object() || !line.contains(idKey) || !line[idKey].is_number_integer() ||
            !line.contains(qtyKey) || !line[qtyKey].is_number_integer() || line[qtyKey].get<qint64>() < 1)
            return std::nullopt;
        out.emplace_back(line[idKey].get<qint64>(), line[qtyKey].get<qint64>());
    }
    return out;
}

// Linear search of the document's items array by integer id. It returns null when the document has
// no items array or no item matches. The pointer points into the document's JSON and is used
// before that array changes size.
Json* returnItem(Json& doc, qint64 id) {
    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array())
        return nullptr;
    for (Json& item : *items) {
        if (returnNumber(item, "id") == id)
            return &item;
    }
    return nullptr;
}

// For example, name "X" with 2 left gives the message "Only 2 of X can still be returned." with
// status 422.
FakeReply returnTooMany(const std::string& name, qint64 left) {
    return FakeReply::json(
        422, Json{{"error", "return_exceeds"},
                  {"message", "Only " + std::to_string(left) + " of " + name + " can still be returned."}});
}

// The checks both kinds share after the id: the device and the reason's length.
std::optional<FakeReply> refusedBody(const Json& body, std::optional<std::string>& reason) {
    // The reason is stored in the out-parameter before its length is checked. Its length is
    // counted in Qt's UTF-16 units, so exactly 255 passes and 256 is refused.
    if (!textField(body, "device_id"))
        return invalid({{"device_id", "The device is missing."}});
    reason = textField(body, "reason");
    if (reason && QString::fromStdString(*reason).size() > 255)
        return invalid({{"reason", "Keep the reason under 255 characters."}});
    return std::nullopt;
}

// One returned line; `itemKey` names the line of the bill or purchase it returns ("bill_item_id",
// "purchase_item_id").
Json noteItemOf(const char* itemKey, const Json& item, qint64 qty, qint64 ratePaise, const GstLine& line) {
    // An absent name, hsn or batch_no becomes JSON null. The line's net figure is reported as
    // total_paise.
    return Json{{itemKey, returnNumber(item, "id")},
                {"name", item.value("name", Json(nullptr))},
                {"hsn", item.value("hsn", Json(nullptr))},
                {"batch_no", item.value("batch_no", Json(nullptr))},
                {"qty", qty},
                {"rate_paise", ratePaise},
                {"discount_bp", returnNumber(item, "discount_bp")},
                {"gst_rate_bp", returnNumber(item, "gst_rate_bp")},
                {"taxable_paise", line.taxable},
                {"cgst_paise", line.cgst},
                {"sgst_paise", line.sgst},
                {"igst_paise", line.igst},
                {"total_paise", line.net}};
}

// Drops the rate key, which only noteTaxRows needs, and lets GstMath::totals work out the document
// figures, including the round-off.
GstTotals totalsOf(const std::vector<std::pair<qint64, GstLine>>& figures) {
    QList<GstLine> lines;
    for (const auto& [rate, line] : figures)
        lines.append(line);
    return GstMath::totals(lines);
}

Json reasonOf(const std::optional<std::string>& reason) {
    // Trims the text here, after refusedBody has checked the untrimmed length. A request with no
    // reason gives null.
    return reason ? Json(QString::fromStdString(*reason).trimmed().toStdString()) : Json(nullptr);
}

// How the money of a sale return that names none goes back: as the bill was paid, off the account for a
// bill on credit, else in the bill's own mode at the counter (as the return screen offers first).
std::string refundOfBill(const Json& bill, bool hasParty) {
    // For example, "upi" stays "upi". A "bank" or missing mode gives "credit" when the bill has a
    // party and "cash" when it has none, and "credit" stays "credit".
    const std::string paid = returnText(bill, "payment_mode");
    if (paid == "cash" || paid == "upi" || paid == "card")
        return paid;
    return paid == "credit" || hasParty ? "credit" : "cash";
}

FakeReply saleReturn(Call& call) {
    Account& account = *call.account;
    const Json body = call.body();
    const std::string id = returnText(body, "id");
    if (id.empty())
        return invalid({{"id", "A return needs its id."}});
    // The replay check runs before any other validation, so resending a stored id answers 200 with
    // the stored note even if its body would now be refused.
    if (const auto seen = account.notes.find(id); seen != account.notes.end())
        return FakeReply::json(200, Json{{"sale_return", seen->second}, {"replayed", true}});
    std::optional<std::string> reason;
    if (std::optional<FakeReply> refused = refusedBody(body, reason))
        return *refused;
    const auto billIt = account.bills.find(returnText(body, "bill_id"));
    if (billIt == account.bills.end())
        return invalid({{"bill_id", "This bill was not found."}});
    Json& bill = billIt->second;
    if (returnText(bill, "status") == "cancelled")
        return message(422, "This bill is cancelled; nothing on it can be returned.");
    // The refund modes a request may name explicitly.
    static const std::set<std::string> modes{"cash", "upi", "card", "bank", "credit"};
    std::string refund = returnText(body, "refund_mode");
    // A refund_mode that is present but not text reads as empty, and the empty string is not in
    // the set, so it is refused. A refund_mode that is absent is filled in from the bill.
    if (body.contains("refund_mode") && !modes.count(refund))
        return invalid({{"refund_mode", "Choose how the money goes back."}});
    const bool hasParty = bill.contains("party_id") && bill["party_id"].is_string();
    if (refund.empty())
        refund = refundOfBill(bill, hasParty);
    // Adjusting in account needs either a party on the bill or a bill that was itself on credit.
    if (refund == "credit" && !hasParty && returnText(bill, "payment_mode") != "credit")
        return invalid({{"refund_mode", "This bill has no customer account to adjust."}});
    const auto asked = returnLines(body, "bill_item_id", "qty_units");
    if (!asked)
        return invalid({{"lines", "Choose how many of each item come back."}});

    // First pass: it checks and prices every line without touching the bill, so a refusal at any
    // line leaves the bill and the stock as they were.
    const bool inter = bill.value("is_inter_state", false);
    std::vector<std::pair<qint64, GstLine>> figures;
    Json items = Json::array();
    for (const auto& [itemId, qty] : *asked) {
        const Json* item = returnItem(bill, itemId);
        if (!item)
            return invalid({{"lines", "An item is not on this bill."}});
        // Quantities here are in units. For example, with qty_units 10 and returned_qty 4, six are
        // left, and asking for 7 gets a 422.
        const qint64 left = returnNumber(*item, "qty_units") - returnNumber(*item, "returned_qty");
        if (qty > left)
            return returnTooMany(returnText(*item, "name"), left);
        // The pack figure from the item's unit and pack_size is what GstMath::line uses, with the
        // MRP, to price the returned units.
        const int pricePack = PackSize::pricePack(QString::fromStdString(returnText(*item, "unit")),
                                                  int(returnNumber(*item, "pack_size")));
        const GstLine line =
            GstMath::line(int(returnNumber(*item, "discount_bp")), int(returnNumber(*item, "gst_rate_bp")),
                          inter, returnNumber(*item, "mrp_paise"), pricePack, qty);
        figures.emplace_back(returnNumber(*item, "gst_rate_bp"), line);
        // The per-unit rate on the note is the line's gross spread over the returned quantity,
        // rounded by GstMath::roundDiv.
        items.push_back(noteItemOf("bill_item_id", *item, qty, GstMath::roundDiv(line.gross, qty), line));
    }
    const GstTotals totals = totalsOf(figures);

    // Second pass, reached only when every line passed: each returned unit goes back onto its
    // batch as a positive delta. An item with no batch_id, or whose batch is gone, moves no stock,
    // and moveBatchUnits' false is not acted on.
    const std::string now = isoUtc(call.now);
    for (const auto& [itemId, qty] : *asked) {
        // The first pass found every asked id, so this lookup returns an item.
        Json& item = *returnItem(bill, itemId);
        item["returned_qty"] = returnNumber(item, "returned_qty") + qty;
        moveBatchUnits(account, returnText(item, "batch_id"), qty, "sale_return", "sale_return", id, now);
    }
    // Party, GSTIN, place of supply and seller are copied from the bill as it stands, not from the
    // party's current record.
    Json note{{"id", id},
              {"kind", "credit_note"},
              {"note_no", nextNoteNumber(account, true, call.now)},
              {"return_date", now},
              {"bill_id", bill.value("id", Json(nullptr))},
              {"bill_invoice_no", bill.value("invoice_no", Json(nullptr))},
              {"bill_date", bill.value("bill_date", Json(nullptr))},
              {"party_id", bill.value("party_id", Json(nullptr))},
              {"party_name", bill.value("customer_name", Json(nullptr))},
              {"party_gstin", bill.value("customer_gstin", Json(nullptr))},
              {"place_of_supply", bill.value("place_of_supply", Json(nullptr))},
              {"refund_mode", refund},
              {"reason", reasonOf(reason)},
              {"is_inter_state", inter},
              {"seller", bill.value("seller", Json::object())}};
    noteMoney(note, totals);
    note["items"] = std::move(items);
    note["tax_summary"] = noteTaxRows(figures);
    // Creates the bill's returns list on the first return, replacing any non-array value, then
    // appends a short summary so the bill lists its notes.
    if (!bill.contains("returns") || !bill["returns"].is_array())
        bill["returns"] = Json::array();
    bill["returns"].push_back(
        Json{{"id", id}, {"note_no", note["note_no"]}, {"return_date", now}, {"total_paise", totals.total}});
    // Stored under the return id, which both the replay check and later note numbering read.
    account.notes[id] = note;
    call.changed = true;
    return FakeReply::json(201, Json{{"sale_return", note}, {"replayed", false}});
}

// Follows the same order as saleReturn. Quantities are in packs ("qty") and become units through
// units_per_pack. The stock goes out of the batch instead of back in, and no refund mode is taken.
FakeReply purchaseReturn(Call& call) {
    Account& account = *call.account;
    const Json body = call.body();
    const std::string id = returnText(body, "id");
    if (id.empty())
        return invalid({{"id", "A return needs its id."}});
    if (const auto seen = account.notes.find(id); seen != account.notes.end())
        return FakeReply::json(200, Json{{"purchase_return", seen->second}, {"replayed", true}});
    std::optional<std::string> reason;
    if (std::optional<FakeReply> refused = refusedBody(body, reason))
        return *refused;
    const auto purchaseIt = account.purchases.find(returnText(body, "purchase_id"));
    if (purchaseIt == account.purchases.end())
        return invalid({{"purchase_id", "This purchase was not found."}});
    Json& purchase = purchaseIt->second;
    if (returnText(purchase, "status") == "cancelled")
        return message(422, "This purchase is cancelled; nothing on it can be returned.");
    const auto asked = returnLines(body, "purchase_item_id", "qty");
    if (!asked)
        return invalid({{"lines", "Choose how many of each item go back."}});

    const bool inter = purchase.value("is_inter_state", false);
    std::vector<std::pair<qint64, GstLine>> figures;
    Json items = Json::array();
    for (const auto& [itemId, qty] : *asked) {
        const Json* item = returnItem(purchase, itemId);
        if (!item)
            return invalid({{"lines", "An item is not on this purchase."}});
        // Left is counted in packs: qty 5 with returned_qty 2 leaves 3.
        const qint64 left = returnNumber(*item, "qty") - returnNumber(*item, "returned_qty");
        if (qty > left)
            return returnTooMany(returnText(*item, "name"), left);
        // Checks the stock in units. For example, 2 packs at units_per_pack 10 need 20 units on
        // the batch, and a missing or zero units_per_pack counts as 1. A line whose batch is not
        // found skips this check.
        const StockRow* batch = account.stock.find("batches", returnText(*item, "batch_id"));
        if (batch && returnNumber(batch->row, "qty_units") <
                         qty * std::max<qint64>(1, returnNumber(*item, "units_per_pack")))
            return message(422,
                           "Not enough of " + returnText(*item, "name") + " is left in stock to send back.");
        // Priced from the purchase's own rate per pack, not from the MRP.
        const GstLine line = GstMath::purchaseLine(int(returnNumber(*item, "discount_bp")),
                                                   int(returnNumber(*item, "gst_rate_bp")), inter, qty,
                                                   returnNumber(*item, "rate_paise"));
        figures.emplace_back(returnNumber(*item, "gst_rate_bp"), line);
        items.push_back(noteItemOf("purchase_item_id", *item, qty, returnNumber(*item, "rate_paise"), line));
    }
    const GstTotals totals = totalsOf(figures);

    const std::string now = isoUtc(call.now);
    for (const auto& [itemId, qty] : *asked) {
        Json& item = *returnItem(purchase, itemId);
        item["returned_qty"] = returnNumber(item, "returned_qty") + qty;
        // The same unit count the stock check used, sent as a negative delta so the batch loses
        // it.
        const qint64 units = qty * std::max<qint64>(1, returnNumber(item, "units_per_pack"));
        moveBatchUnits(account, returnText(item, "batch_id"), -units, "purchase_return", "purchase_return",
                       id, now);
    }
    // The note is supplied where its purchase was, whatever the supplier's state is now. A purchase
    // stored before it kept its place is placed as it was made: by its GSTIN, else the party's state.
    std::string place = returnText(purchase, "place_of_supply");
    // Only an absent field is worked out again. A place_of_supply stored as an empty string stays
    // empty and is written as null.
    if (!purchase.contains("place_of_supply")) {
        const auto party = account.parties.find(returnText(purchase, "party_id"));
        place = supplierState(returnText(purchase, "supplier_gstin"),
                              party != account.parties.end() ? party->second : Json::object(), account.shop);
    }
    // Unlike the credit note, the seller here is the shop profile as it is now.
    Json note{{"id", id},
              {"kind", "debit_note"},
              {"note_no", nextNoteNumber(account, false, call.now)},
              {"return_date", now},
              {"purchase_id", purchase.value("id", Json(nullptr))},
              {"supplier_invoice_no", purchase.value("supplier_invoice_no", Json(nullptr))},
              {"party_id", purchase.value("party_id", Json(nullptr))},
              {"party_name", purchase.value("supplier_name", Json(nullptr))},
              {"party_gstin", purchase.value("supplier_gstin", Json(nullptr))},
              {"place_of_supply", place.empty() ? Json(nullptr) : Json(place)},
              {"refund_mode", nullptr},
              {"reason", reasonOf(reason)},
              {"is_inter_state", inter},
              {"seller", account.shop}};
    noteMoney(note, totals);
    note["items"] = std::move(items);
    note["tax_summary"] = noteTaxRows(figures);
    account.notes[id] = note;
    call.changed = true;
    return FakeReply::json(201, Json{{"purchase_return", note}, {"replayed", false}});
}

} // namespace

// Works on a copy of the batch row and puts it back whole, then records a movement with a new
// random id. An empty id or an unknown batch returns false before anything is written. A missing
// or non-integer qty_units counts as 0, so the delta becomes the new quantity.
bool moveBatchUnits(Account& account, const std::string& batchId, qint64 delta, const char* reason,
                    const char* refType, const std::string& refId, const std::string& now) {
    StockRow* batch = batchId.empty() ? nullptr : account.stock.find("batches", batchId);
    if (!batch)
        return false;
    Json row = batch->row;
    const auto qty = row.find("qty_units");
    row["qty_units"] = (qty != row.end() && qty->is_number_integer() ? qty->get<qint64>() : 0) + delta;
    row["updated_at"] = now;
    // Copied before the row is moved into put, since the movement needs it afterwards.
    const Json productId = row["product_id"];
    account.stock.put("batches", std::move(row));
    account.stock.put("stock_movements", Json{{"id", randomHex(16)},
                                              {"batch_id", batchId},
                                              {"product_id", productId},
                                              {"delta_units", delta},
                                              {"reason", reason},
                                              {"ref_type", refType},
                                              {"ref_id", refId},
                                              {"occurred_at", now}});
    return true;
}

void addReturnRoutes(RouteTable& routes) {
    // Both routes are Access::Account, so the server sets call.account before the handlers
    // dereference it.
    routes.add("POST", "/sale-returns", Access::Account, saleReturn);
    routes.add("POST", "/purchase-returns", Access::Account, purchaseReturn);
}

} // namespace trial
