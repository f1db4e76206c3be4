#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialRoutes.h"

#include "domain/GstMath.h"

#include <QUuid>

#include <cmath>

// POST /purchases: a supplier bill recorded in the supplier's account. The stock arrives on the
// server: each line becomes a new batch (and, for a product the server does not know, a new product
// under the id the app sent), with a "purchase" movement, so the next pull brings them to every
// device. The tax goes on top of each line's rate (after its discount), CGST and SGST from a supplier
// in the shop's state, IGST from another (supplierState: its GSTIN's state, else its party's state code),
// and the total is rounded to the rupee. The place of supply is kept on the purchase, so that a note on it
// keeps the tax the purchase had after the supplier's state changes. A batch costs its
// line's rate after discount, with the tax when the supplier has no GSTIN, since that tax is no input
// credit (givesInputCredit). A purchase id seen before is answered again as replayed, adding nothing;
// another bill with the same supplier invoice number from the same supplier is refused as
// "duplicate_invoice".
namespace trial {

namespace {

std::string purchaseRowId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::string invoiceKey(const std::string& text) {
    return QString::fromStdString(text).trimmed().toLower().toStdString();
}

qint64 integerOf(const Json& json, const char* key) {
    const auto it = json.find(key);
    return it != json.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// The stock units a product's price covers: its pack for medicines counted in pieces (tablets,
// capsules, millilitres), one unit otherwise (a bottle, a tube).
qint64 pricePackOf(const Json& product) {
    const std::string unit = product.value("unit", "");
    const qint64 packSize = integerOf(product, "pack_size");
    const bool pieces = unit == "Tablets" || unit == "Capsules" || unit == "ML";
    return pieces && packSize >= 2 ? packSize : 1;
}

// The price of one product price pack from a price per bill pack of `perPack` stock units.
qint64 perProductPack(qint64 paise, qint64 pricePack, qint64 perPack) {
    return perPack > 0 ? std::llround(double(paise) * double(pricePack) / double(perPack)) : paise;
}

Json productFromLine(const std::string& id, const Json& product, const std::string& hsn, const Json& gstRate,
                     const std::string& now) {
    return Json{{"id", id},
                {"name", product.value("name", "")},
                {"manufacturer", product.contains("manufacturer") ? product["manufacturer"] : Json(nullptr)},
                {"category", product.value("category", "Uncategorised")},
                {"composition", nullptr},
                {"unit", product.value("unit", "Tablets")},
                {"pack_size", product.value("pack_size", 1)},
                {"hsn", hsn.empty() ? Json(nullptr) : Json(hsn)},
                {"gst_rate_bp", gstRate},
                {"barcode", product.contains("barcode") ? product["barcode"] : Json(nullptr)},
                {"low_stock_threshold_units", 10},
                {"discount_bp", 0},
                {"master_id", nullptr},
                {"notes", nullptr},
                {"edit_version", 1},
                {"updated_at", now},
                {"deleted_at", nullptr}};
}

FakeReply createPurchase(Call& call) {
    Account& account = *call.account;
    const Json body = call.body();
    const std::optional<std::string> id = textField(body, "id");
    const std::optional<std::string> partyId = textField(body, "party_id");
    const std::string invoiceNo = textField(body, "supplier_invoice_no").value_or("");
    const auto linesAt = body.find("lines");
    if (!id || id->empty())
        return invalid({{"id", "The purchase needs an id."}});
    if (const auto seen = account.purchases.find(*id); seen != account.purchases.end())
        return FakeReply::json(
            200, Json{{"purchase", DueBook(account).purchase(seen->second)}, {"replayed", true}});
    const auto party = partyId ? account.parties.find(*partyId) : account.parties.end();
    if (party == account.parties.end())
        return invalid({{"party_id", "Choose the supplier."}});
    if (invoiceKey(invoiceNo).empty())
        return invalid({{"supplier_invoice_no", "Enter the supplier's invoice number."}});
    if (linesAt == body.end() || !linesAt->is_array() || linesAt->empty())
        return invalid({{"lines", "Add at least one item."}});
    for (const auto& [otherId, other] : account.purchases) {
        if (other.value("party_id", "") == *partyId &&
            invoiceKey(other.value("supplier_invoice_no", "")) == invoiceKey(invoiceNo) &&
            other.value("status", "") != "cancelled")
            return FakeReply::json(
                409, Json{{"error", "duplicate_invoice"}, {"message", "This invoice is already recorded."}});
    }

    const std::string now = isoUtc(call.now);
    const Json& shop = account.shop;
    const std::string shopState = textField(shop, "state_code").value_or("");
    const std::string supplierGstin = textField(party->second, "gstin").value_or("");
    const bool credited = isRegisteredSupplier(supplierGstin);
    const std::string place = supplierState(supplierGstin, party->second, shop);
    const bool inter = !shopState.empty() && !place.empty() && place != shopState;
    Json items = Json::array();
    QList<GstLine> gstLines;
    qint64 itemId = 1;
    for (const Json& line : *linesAt) {
        const std::string productId = textField(line, "product_id").value_or("");
        StockRow* product = account.stock.find("products", productId);
        if (!product) {
            const auto given = line.find("product");
            if (productId.empty() || given == line.end() || !given->is_object())
                return invalid({{"lines", "An item names a product that does not exist."}});
            const Json gstRate = line.contains("gst_rate_bp") ? line["gst_rate_bp"] : Json(nullptr);
            product = &account.stock.put(
                "products",
                productFromLine(productId, *given, textField(line, "hsn").value_or(""), gstRate, now));
        }
        const qint64 pricePack = pricePackOf(product->row);
        const qint64 perPack = std::max<qint64>(1, integerOf(line, "units_per_pack"));
        const qint64 qty = integerOf(line, "qty");
        const qint64 free = integerOf(line, "free_qty");
        const qint64 units = (qty + free) * perPack;
        const qint64 rate = integerOf(line, "rate_paise");
        const qint64 discount = integerOf(line, "discount_bp");
        const qint64 net = rate * (10000 - discount) / 10000;
        // The line's rate, else the product's, else the shop's default.
        int gstRate = 500;
        const Json* const sources[] = {&line, &product->row, &shop};
        for (const Json* from : sources) {
            const char* key = from == &shop ? "default_gst_rate_bp" : "gst_rate_bp";
            if (const auto it = from->find(key); it != from->end() && it->is_number_integer()) {
                gstRate = it->get<int>();
                break;
            }
        }
        // Tax that is no input credit is part of what the goods cost.
        const qint64 cost = credited ? net : net + GstMath::mulDiv(net, gstRate, 10000);
        const std::string batchId = purchaseRowId();
        account.stock.put(
            "batches", Json{{"id", batchId},
                            {"product_id", productId},
                            {"batch_no", line.contains("batch_no") ? line["batch_no"] : Json(nullptr)},
                            {"expiry_date", line.value("expiry_date", Json(nullptr))},
                            {"mfg_date", line.contains("mfg_date") ? line["mfg_date"] : Json(nullptr)},
                            {"mrp_paise", perProductPack(integerOf(line, "mrp_paise"), pricePack, perPack)},
                            {"purchase_rate_paise", perProductPack(cost, pricePack, perPack)},
                            {"qty_units", units},
                            {"edit_version", 1},
                            {"updated_at", now},
                            {"deleted_at", nullptr}});
        account.stock.put("stock_movements", Json{{"id", purchaseRowId()},
                                                  {"batch_id", batchId},
                                                  {"product_id", productId},
                                                  {"delta_units", units},
                                                  {"reason", "purchase"},
                                                  {"ref_type", "purchase"},
                                                  {"ref_id", *id},
                                                  {"occurred_at", now}});
        const GstLine gst = GstMath::purchaseLine(int(discount), gstRate, inter, qty, rate);
        gstLines.append(gst);
        items.push_back(Json{{"id", itemId++},
                             {"batch_id", batchId},
                             {"name", product->row.value("name", "")},
                             {"hsn", line.contains("hsn") ? line["hsn"] : Json(nullptr)},
                             {"batch_no", line.contains("batch_no") ? line["batch_no"] : Json(nullptr)},
                             {"expiry_date", line.value("expiry_date", Json(nullptr))},
                             {"qty", qty},
                             {"free_qty", free},
                             {"units_per_pack", perPack},
                             {"stock_units", units},
                             {"rate_paise", rate},
                             {"discount_bp", discount},
                             {"gst_rate_bp", gstRate},
                             {"total_paise", gst.taxable},
                             {"returned_qty", 0}});
    }
    const GstTotals totals = GstMath::totals(gstLines);
    Json purchase{{"id", *id},
                  {"party_id", *partyId},
                  {"supplier_name", party->second.value("name", "")},
                  {"supplier_gstin", party->second.value("gstin", Json(nullptr))},
                  {"supplier_invoice_no", invoiceNo},
                  {"invoice_date", body.value("invoice_date", Json(nullptr))},
                  {"invoice_scan_id", body.value("invoice_scan_id", Json(nullptr))},
                  {"place_of_supply", place.empty() ? Json(nullptr) : Json(place)},
                  {"is_inter_state", inter},
                  {"subtotal_paise", totals.gross},
                  {"discount_paise", totals.discount},
                  {"taxable_paise", totals.taxable},
                  {"cgst_paise", totals.cgst},
                  {"sgst_paise", totals.sgst},
                  {"igst_paise", totals.igst},
                  {"round_off_paise", totals.roundOff},
                  {"total_paise", totals.total},
                  {"outstanding_paise", totals.total},
                  {"paid_paise", 0},
                  {"status", "active"},
                  {"created_at", now},
                  {"items", items}};
    account.purchases[*id] = purchase;
    call.changed = true;
    return FakeReply::json(201, Json{{"purchase", DueBook(account).purchase(purchase)}, {"replayed", false}});
}

} // namespace

void addPurchaseRoutes(RouteTable& routes) {
    routes.add("POST", "/purchases", Access::Account, createPurchase);
}

} // namespace trial
