/*
 * Creates and edits bills for a trial account. createBill replays a bill already stored under the
 * client's id; otherwise it runs BillDesk::save, as does updateBill with a copy of the current
 * bill. save validates the whole request first: the GSTIN, each line's batch and product, deleted
 * or expired batches, sent prices against batch prices, and stock, where units on the bill being
 * edited count as available again. book then prices the lines with GstMath, builds the bill JSON,
 * and moves each batch's net unit change through moveStock. It stores the bill under its id and
 * answers it through DueBook, so a request rejected by any check leaves the account unchanged.
 */
#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include "domain/GstMath.h"
#include "domain/PackSize.h"

#include <QDate>

#include <map>

namespace trial {

namespace {

// Treats an empty string the same as a missing field: both give null.
Json textOrNull(const Json& body, const char* key) {
    const std::optional<std::string> text = textField(body, key);
    return text && !text->empty() ? Json(*text) : Json(nullptr);
}

// One checked line of a bill: the batch and product rows it sells from.
struct SaleLine {
    std::string batchId;
    qint64 units = 0;
    qint64 mrpPaise = 0;
    // The batch_version the client sent; 0 means the version is not checked.
    qint64 version = 0;
    // Line discount in basis points, passed to GstMath::line.
    int discountBp = 0;
    // Copies of the batch and product rows taken at validation time; the checks and the pricing
    // read these copies.
    Json batch;
    Json product;
};

std::string nameOf(const SaleLine& line) {
    return line.product.value("name", std::string());
}

// Gives an empty string when batch_no is missing or is not a string.
std::string batchNoOf(const Json& batch) {
    const auto it = batch.find("batch_no");
    return it != batch.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Makes, checks and books a bill for one account; `previous` is the bill being edited, whose units
// count as available again.
class BillDesk {
public:
    // previous must outlive the desk; updateBill passes a pointer to a local copy.
    BillDesk(Call& call, const Json* previous)
        : m_call(call)
        , m_account(*call.account)
        , m_previous(previous) {}

    // The checks run in a fixed order, and book is reached only when all of them pass. A malformed
    // line ends the request at once, while unavailable batches are all collected and reported
    // together.
    FakeReply save(const std::string& id, const Json& body) {
        // nullopt means the GSTIN is invalid. An empty string means none was given, and book
        // treats it that way.
        const std::optional<std::string> customerGstin = gstinField(body, "customer_gstin");
        if (!customerGstin)
            return invalid({{"customer_gstin", "The customer's GSTIN is not valid."}});
        const auto lines = body.find("lines");
        if (lines == body.end() || !lines->is_array() || lines->empty())
            return invalid({{"lines", "Add at least one medicine."}});
        std::vector<SaleLine> sale;
        Json unavailable = Json::array();
        for (const Json& l : *lines) {
            SaleLine line;
            const std::optional<std::string> batchId = textField(l, "batch_id");
            const auto units = l.find("qty_units");
            if (!batchId || units == l.end() || !units->is_number_integer() || units->get<qint64>() <= 0)
                return invalid({{"lines", "Each line needs a batch and a quantity."}});
            line.batchId = *batchId;
            line.units = units->get<qint64>();
            // A missing mrp_paise reads as 0, so it counts as a changed price unless the batch's
            // MRP is also 0.
            line.mrpPaise = l.value("mrp_paise", qint64(0));
            line.version = l.value("batch_version", qint64(0));
            line.discountBp = l.value("discount_bp", 0);
            // The product is found through the batch's product_id, so a missing batch also leaves
            // the product unknown.
            StockRow* batch = m_account.stock.find("batches", line.batchId);
            StockRow* product =
                batch ? m_account.stock.find("products", batch->row.value("product_id", std::string()))
                      : nullptr;
            std::string reason;
            if (!batch || !product)
                reason = "not_found";
            else if (isDeleted(batch->row) || isDeleted(product->row))
                reason = "deleted";
            else if (QDate::fromString(QString::fromStdString(batch->row.value("expiry_date", std::string())),
                                       Qt::ISODate) < m_call.now.date())
                reason = "expired";
            if (!reason.empty()) {
                // name and batch_no are sent empty when the product or batch row could not be
                // found.
                unavailable.push_back(Json{{"batch_id", line.batchId},
                                           {"name", product ? product->row.value("name", std::string()) : ""},
                                           {"batch_no", batch ? batchNoOf(batch->row) : ""},
                                           {"reason", reason}});
                continue;
            }
            line.batch = batch->row;
            line.product = product->row;
            sale.push_back(std::move(line));
        }
        if (!unavailable.empty())
            return FakeReply::json(422, Json{{"error", "batch_unavailable"},
                                             {"message", "Some batches can't be sold."},
                                             {"lines", unavailable}});
        // A 200 from these checks only signals that nothing was found, and that reply is never
        // sent to the client.
        if (FakeReply stale = stalePrices(sale); stale.status != 200)
            return stale;
        if (FakeReply shortage = shortStock(sale); shortage.status != 200)
            return shortage;
        return book(id, body, *customerGstin, sale);
    }

private:
    // A line is stale when its sent MRP differs from the batch's MRP, or when it sent a nonzero
    // version that differs from edit_version. Unavailable lines return earlier, so sale holds
    // every request line in order and index is the line's position in the request.
    FakeReply stalePrices(const std::vector<SaleLine>& sale) const {
        Json stale = Json::array();
        int index = 0;
        for (const SaleLine& line : sale) {
            const qint64 mrp = line.batch.value("mrp_paise", qint64(0));
            const qint64 version = line.batch.value("edit_version", qint64(0));
            if (mrp != line.mrpPaise || (line.version > 0 && line.version != version)) {
                stale.push_back(Json{{"index", index},
                                     {"batch_id", line.batchId},
                                     {"name", nameOf(line)},
                                     {"batch_no", batchNoOf(line.batch)},
                                     {"sent_mrp_paise", line.mrpPaise},
                                     {"mrp_paise", mrp},
                                     {"batch_version", version},
                                     {"price_changed", mrp != line.mrpPaise}});
            }
            ++index;
        }
        if (stale.empty())
            return FakeReply::empty(200);
        return FakeReply::json(409, Json{{"error", "price_changed"},
                                         {"message", "Prices changed since the bill was started."},
                                         {"lines", stale}});
    }

    // Units of each batch on the bill being edited, given back before the new lines are checked.
    std::map<std::string, qint64> previousUnits() const {
        // Units from several items on the same batch are summed. No previous bill gives an empty
        // map.
        std::map<std::string, qint64> units;
        if (m_previous) {
            for (const Json& item : m_previous->value("items", Json::array()))
                units[item.value("batch_id", std::string())] += item.value("qty_units", qint64(0));
        }
        return units;
    }

    // Units are summed per batch across all lines, so a batch split over several lines is checked
    // once against its total. Erasing the entry makes later lines for that batch skip the check.
    // For example, a batch with 5 in stock and 3 on the edited bill, sold as 4 and 5, gives
    // requested 9 against available 8, which is one shortage entry.
    FakeReply shortStock(const std::vector<SaleLine>& sale) const {
        std::map<std::string, qint64> asked;
        for (const SaleLine& line : sale)
            asked[line.batchId] += line.units;
        const std::map<std::string, qint64> back = previousUnits();
        Json shorts = Json::array();
        for (const SaleLine& line : sale) {
            const auto it = asked.find(line.batchId);
            if (it == asked.end())
                continue;
            const auto given = back.find(line.batchId);
            // Uses the batch quantity copied during save, plus the units the edited bill gives
            // back.
            const qint64 available =
                line.batch.value("qty_units", qint64(0)) + (given == back.end() ? 0 : given->second);
            if (it->second > available) {
                shorts.push_back(Json{{"batch_id", line.batchId},
                                      {"name", nameOf(line)},
                                      {"batch_no", batchNoOf(line.batch)},
                                      {"requested_units", it->second},
                                      {"available_units", available}});
            }
            asked.erase(it);
        }
        if (shorts.empty())
            return FakeReply::empty(200);
        return FakeReply::json(422, Json{{"error", "insufficient_stock"},
                                         {"message", "Not enough stock for this bill."},
                                         {"lines", shorts}});
    }

    // Moves `delta` units into the batch and records the movement, so that the pull hands both out.
    qint64 moveStock(const std::string& batchId, qint64 delta, const std::string& billId) {
        // An unknown batch returns 0 and records no movement.
        StockRow* batch = m_account.stock.find("batches", batchId);
        if (!batch)
            return 0;
        Json row = batch->row;
        const qint64 qty = row.value("qty_units", qint64(0)) + delta;
        row["qty_units"] = qty;
        row["updated_at"] = isoUtc(m_call.now);
        const Json productId = row["product_id"];
        m_account.stock.put("batches", std::move(row));
        const std::string movementId = randomHex(16);
        m_account.stock.put("stock_movements", Json{{"id", movementId},
                                                    {"batch_id", batchId},
                                                    {"product_id", productId},
                                                    {"delta_units", delta},
                                                    {"reason", delta < 0 ? "sale" : "sale_edit"},
                                                    {"ref_type", "bill"},
                                                    {"ref_id", billId},
                                                    {"occurred_at", isoUtc(m_call.now)},
                                                    {"device_id", nullptr}});
        return qty;
    }

    FakeReply book(const std::string& id, const Json& body, const std::string& customerGstin,
                   const std::vector<SaleLine>& sale) {
        const Json& shop = m_account.shop;
        // The shop's state counts only when state_code is a string; otherwise it is empty.
        const std::string shopState = shop.value("state_code", Json(nullptr)).is_string()
                                          ? shop["state_code"].get<std::string>()
                                          : std::string();
        // The place of supply is, in order of preference, the given customer_state_code, then the
        // first two characters of the customer's GSTIN, then the shop's state. For example, shop
        // "27" and GSTIN "29…" give place "29", which makes the bill inter-state.
        std::string place = shopState;
        if (const auto chosen = textField(body, "customer_state_code"); chosen && !chosen->empty())
            place = *chosen;
        else if (!customerGstin.empty())
            place = customerGstin.substr(0, 2);
        // The bill is inter-state only when both states are known and differ; an unknown state
        // always gives intra-state.
        const bool inter = !shopState.empty() && !place.empty() && place != shopState;
        const std::string mode = textField(body, "payment_mode").value_or("cash");
        const Json partyId = textOrNull(body, "party_id");

        QList<GstLine> gstLines;
        Json items = Json::array();
        std::map<qint64, Json> taxRows;
        int lineNo = 1;
        for (const SaleLine& line : sale) {
            const Json& product = line.product;
            const auto rateIt = product.find("gst_rate_bp");
            // The rate comes from the product's gst_rate_bp when it is an integer, otherwise from
            // the shop's default, and 500 when the shop has no default.
            const int rate = rateIt != product.end() && rateIt->is_number_integer()
                                 ? rateIt->get<int>()
                                 : shop.value("default_gst_rate_bp", 500);
            const QString unit = QString::fromStdString(product.value("unit", Json("")).is_string()
                                                            ? product["unit"].get<std::string>()
                                                            : std::string());
            const int packSize = product.value("pack_size", 1);
            const GstLine gst = GstMath::line(line.discountBp, rate, inter, line.mrpPaise,
                                              PackSize::pricePack(unit, packSize), line.units);
            gstLines.append(gst);
            // Tax rows are keyed by rate, so the tax summary comes out in ascending rate order,
            // one row per rate.
            Json& tax = taxRows[rate];
            if (tax.is_null())
                tax = Json{{"gst_rate_bp", rate},
                           {"taxable_paise", 0},
                           {"cgst_paise", 0},
                           {"sgst_paise", 0},
                           {"igst_paise", 0}};
            tax["taxable_paise"] = tax["taxable_paise"].get<qint64>() + gst.taxable;
            tax["cgst_paise"] = tax["cgst_paise"].get<qint64>() + gst.cgst;
            tax["sgst_paise"] = tax["sgst_paise"].get<qint64>() + gst.sgst;
            tax["igst_paise"] = tax["igst_paise"].get<qint64>() + gst.igst;
            // Item ids are 1-based line positions. rate_paise equals the sent MRP, and
            // returned_qty starts at 0.
            items.push_back(Json{{"id", lineNo},
                                 {"line_no", lineNo},
                                 {"product_id", product["id"]},
                                 {"batch_id", line.batchId},
                                 {"name", nameOf(line)},
                                 {"hsn", product.value("hsn", Json(nullptr))},
                                 {"unit", unit.toStdString()},
                                 {"pack_size", packSize},
                                 {"batch_no", line.batch.value("batch_no", Json(nullptr))},
                                 {"expiry_date", line.batch.value("expiry_date", Json(nullptr))},
                                 {"qty_units", line.units},
                                 {"mrp_paise", line.mrpPaise},
                                 {"rate_paise", line.mrpPaise},
                                 {"discount_bp", line.discountBp},
                                 {"gst_rate_bp", rate},
                                 {"discount_paise", gst.discount},
                                 {"taxable_paise", gst.taxable},
                                 {"cgst_paise", gst.cgst},
                                 {"sgst_paise", gst.sgst},
                                 {"igst_paise", gst.igst},
                                 {"total_paise", gst.net},
                                 {"returned_qty", 0}});
            ++lineNo;
        }
        const GstTotals totals = GstMath::totals(gstLines);
        const bool credit = mode == "credit";
        // Credit bills count nothing as received. Otherwise received_paise defaults to the full
        // total. Capping at the total keeps change out of paid_paise. For example, a total of
        // 10000 with 12000 received gives paid 10000 and balance 0, while 6000 received leaves a
        // balance of 4000.
        const qint64 received = credit ? 0 : body.value("received_paise", totals.total);
        const qint64 atCounter = std::min(received, totals.total);
        // Any balance needs a party_id string. This check comes before the invoice number is
        // taken, so a rejected bill does not use up a number.
        if (totals.total - atCounter > 0 && !partyId.is_string())
            return invalid({{"party_id", "Choose the customer's account for a bill with a balance."}});

        Json bill;
        std::string invoiceNo;
        std::string billDate = isoUtc(m_call.now);
        // An edit keeps the bill's invoice number and bill_date.
        if (m_previous) {
            invoiceNo = m_previous->value("invoice_no", std::string());
            billDate = m_previous->value("bill_date", billDate);
        } else {
            const std::string prefix = shop.value("invoice_prefix", Json(nullptr)).is_string()
                                           ? shop["invoice_prefix"].get<std::string>()
                                           : "INV";
            // The prefix defaults to "INV" and is uppercased. The counter is zero-padded to 6
            // digits and post-incremented, so prefix "inv" with counter 7 gives "INV/<financial
            // year>/000007", and the counter becomes 8.
            invoiceNo =
                QStringLiteral("%1/%2/%3")
                    .arg(QString::fromStdString(prefix).toUpper(), GstMath::financialYear(m_call.now.date()))
                    .arg(m_account.nextBillNumber++, 6, 10, QLatin1Char('0'))
                    .toStdString();
        }
        Json taxSummary = Json::array();
        for (auto& [rate, row] : taxRows)
            taxSummary.push_back(row);
        bill = Json{{"id", id},
                    {"invoice_no", invoiceNo},
                    {"bill_date", billDate},
                    {"created_at", m_previous ? m_previous->value("created_at", billDate) : billDate},
                    {"status", "final"},
                    {"payment_mode", mode},
                    {"party_id", partyId},
                    {"customer_name", textOrNull(body, "customer_name")},
                    {"customer_phone", textOrNull(body, "customer_phone")},
                    {"customer_gstin", customerGstin.empty() ? Json(nullptr) : Json(customerGstin)},
                    {"customer_state_code", textOrNull(body, "customer_state_code")},
                    {"customer_address", textOrNull(body, "customer_address")},
                    {"place_of_supply", place.empty() ? Json(nullptr) : Json(place)},
                    {"is_inter_state", inter},
                    {"seller", shop},
                    {"subtotal_paise", totals.gross},
                    {"discount_paise", totals.discount},
                    {"taxable_paise", totals.taxable},
                    {"cgst_paise", totals.cgst},
                    {"sgst_paise", totals.sgst},
                    {"igst_paise", totals.igst},
                    {"round_off_paise", totals.roundOff},
                    {"total_paise", totals.total},
                    {"cancelled_at", nullptr},
                    {"cancel_reason", nullptr},
                    {"items", items},
                    {"tax_summary", taxSummary},
                    {"returns", Json::array()},
                    {"paid_paise", atCounter},
                    {"balance_paise", totals.total - atCounter},
                    {"received_paise", received},
                    {"received_mode", credit ? Json(nullptr) : Json(mode)}};
        // An edited bill keeps the payments recorded against it: DueBook sets them against its new total.
        if (m_previous)
            bill["edited_at"] = isoUtc(m_call.now);

        // The stock: the edited bill's units go back, the new lines' units go out.
        std::map<std::string, qint64> delta;
        // Nets the old and new units per batch. For example, 4 units of batch B on the old bill
        // and 6 on the new one give −2, which is one "sale" movement of 2. Equal counts give 0,
        // and the current quantity is reported unchanged.
        for (const auto& [batchId, units] : previousUnits())
            delta[batchId] += units;
        for (const SaleLine& line : sale)
            delta[line.batchId] -= line.units;
        Json batches = Json::array();
        // delta is a std::map, so batches are reported in batch-id order.
        for (const auto& [batchId, units] : delta) {
            const qint64 qty =
                units == 0 ? m_account.stock.find("batches", batchId)->row.value("qty_units", qint64(0))
                           : moveStock(batchId, units, id);
            batches.push_back(Json{{"batch_id", batchId}, {"qty_units", qty}});
        }
        // Replaces any previous bill under this id, and the stored bill's status is always
        // "final".
        m_account.bills[id] = bill;
        m_call.changed = true;
        // 201 answers a new bill and 200 answers an edit.
        return FakeReply::json(m_previous ? 200 : 201,
                               Json{{"bill", DueBook(m_account).bill(bill)}, {"batches", batches}});
    }

    Call& m_call;
    // Refers to *call.account for the whole life of the desk.
    Account& m_account;
    const Json* m_previous;
};

// The stock of each batch of a bill now, as a repeated save answers it.
Json batchesOf(Account& account, const Json& bill) {
    // Gives one entry per item, so a batch on several items is listed several times. An unknown
    // batch reports 0.
    Json batches = Json::array();
    for (const Json& item : bill.value("items", Json::array())) {
        const std::string batchId = item.value("batch_id", std::string());
        StockRow* batch = account.stock.find("batches", batchId);
        batches.push_back(
            Json{{"batch_id", batchId}, {"qty_units", batch ? batch->row.value("qty_units", qint64(0)) : 0}});
    }
    return batches;
}

// Creation is keyed by the client's id. A repeat returns the stored bill, the current stock and
// replayed=true, without looking at the new body.
FakeReply createBill(Call& call) {
    const Json body = call.body();
    const std::optional<std::string> id = textField(body, "id");
    if (!id || id->empty())
        return invalid({{"id", "A bill needs its id."}});
    if (const auto it = call.account->bills.find(*id); it != call.account->bills.end()) {
        return FakeReply::json(200, Json{{"bill", DueBook(*call.account).bill(it->second)},
                                         {"batches", batchesOf(*call.account, it->second)},
                                         {"replayed", true}});
    }
    return BillDesk(call, nullptr).save(*id, body);
}

FakeReply updateBill(Call& call) {
    const auto it = call.account->bills.find(call.params.at(0));
    if (it == call.account->bills.end())
        return message(404, "This bill was not found.");
    // Cancelled bills are refused before any of the body is read.
    if (it->second.value("status", std::string()) == "cancelled")
        return message(422, "A cancelled bill can't be edited.");
    // Its credit notes would stay in the customer's account, and the edit would put the returned units
    // back in stock a second time.
    if (billHasReturns(it->second))
        return message(422, "This bill can't be edited: goods from it came back on a credit note.");
    // A copy, so m_previous stays fixed while book replaces the stored bill under the same id.
    const Json previous = it->second;
    return BillDesk(call, &previous).save(call.params.at(0), call.body());
}

} // namespace

void addBillRoutes(RouteTable& routes) {
    // PATCH passes the captured id as params.at(0), and updateBill uses it as the bill's id.
    routes.add("POST", "/bills", Access::Account, createBill);
    routes.add("PATCH", "/bills/([^/]+)", Access::Account, updateBill);
}

} // namespace trial
