/*
 * Fills a trial account with six parties and a few linked documents: a credit bill with a credit
 * note against it, and a purchase with a debit note against it. Every figure comes from GstMath,
 * so the stored totals match what the app would calculate. Parties are stored first, and
 * seedDocuments then uses the first customer and supplier built in seedTrialParties. Documents are
 * added only when the stock already holds a batch of the named product with more than 20 units.
 * Each record gets a fresh random UUID, so ids differ between runs.
 */
#include "support/trial/TrialSeed.h"

#include "domain/GstMath.h"
#include "domain/Gstin.h"
#include "domain/PackSize.h"

#include <QUuid>

namespace trial {

namespace {

std::string seedId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Appends the check character from Gstin::checkChar to the given 14 characters, giving a
// 15-character GSTIN with a matching check character.
std::string gstinOf(const char* first14) {
    const QString body = QString::fromLatin1(first14);
    return (body + Gstin::checkChar(body)).toStdString();
}

Json seedParty(const std::string& type, const std::string& name, Json phone, Json gstin, Json address,
               qint64 openingPaise, const QDateTime& now) {
    // The state code is the first two characters of the GSTIN. Parties without a GSTIN get a null
    // state.
    const Json state = gstin.is_string() ? Json(gstin.get<std::string>().substr(0, 2)) : Json(nullptr);
    return Json{{"id", seedId()},
                {"type", type},
                {"name", name},
                {"phone", std::move(phone)},
                {"gstin", std::move(gstin)},
                {"state_code", state},
                {"address", std::move(address)},
                {"opening_balance_paise", openingPaise},
                {"notes", nullptr},
                {"created_at", isoUtc(now.addDays(-60))}};
}

// The first batch in stock of the seeded product with that name, with its product.
std::pair<Json, Json> soldBatch(Stock& stock, const std::string& name) {
    // Products are matched by exact name, and only batches with more than 20 units qualify. When
    // nothing qualifies, both halves are null, which seedDocuments checks.
    for (const auto& [productId, product] : stock.tables["products"]) {
        if (product.row.value("name", std::string()) != name)
            continue;
        for (const auto& [batchId, batch] : stock.tables["batches"]) {
            if (batch.row.value("product_id", std::string()) == productId &&
                batch.row.value("qty_units", qint64(0)) > 20)
                return {batch.row, product.row};
        }
    }
    return {};
}

// Line figures of `units` of a batch at its MRP, in the shop's own state.
GstLine figures(const Json& batch, const Json& product, qint64 units) {
    // The price pack comes from the product's unit and pack_size. The line is priced from the
    // batch MRP for `units` units.
    const int pack = PackSize::pricePack(QString::fromStdString(product.value("unit", std::string())),
                                         product.value("pack_size", 1));
    return GstMath::line(0, product.value("gst_rate_bp", 1200), false, batch.value("mrp_paise", qint64(0)),
                         pack, units);
}

Json moneyOf(const GstTotals& t) {
    // IGST is always 0 because every seeded document is intra-state, with is_inter_state false.
    return Json{{"taxable_paise", t.taxable},    {"cgst_paise", t.cgst},
                {"sgst_paise", t.sgst},          {"igst_paise", 0},
                {"round_off_paise", t.roundOff}, {"total_paise", t.total}};
}

Json noteItem(const Json& batch, const Json& product, qint64 units, const GstLine& line) {
    // bill_item_id 1 points to the bill's only item, which also has id 1. rate_paise is the line
    // gross divided by units, rounded through roundDiv.
    return Json{{"bill_item_id", 1},
                {"name", product["name"]},
                {"hsn", product.value("hsn", Json(nullptr))},
                {"batch_no", batch.value("batch_no", Json(nullptr))},
                {"qty", units},
                {"rate_paise", GstMath::roundDiv(line.gross, units)},
                {"discount_bp", 0},
                {"gst_rate_bp", product.value("gst_rate_bp", 1200)},
                {"taxable_paise", line.taxable},
                {"cgst_paise", line.cgst},
                {"sgst_paise", line.sgst},
                {"igst_paise", 0},
                {"total_paise", line.net}};
}

// Sixty strips bought from Kumar Pharma Distributors twelve days ago at ₹24 a strip plus 12 % GST, ten
// of them since sent back on a debit note, the rest still to pay.
void seedPurchase(Account& account, const Json& supplier, const Json& batch, const Json& product,
                  const QDateTime& now) {
    constexpr qint64 kStrips = 60;
    constexpr qint64 kBack = 10;
    constexpr qint64 kRate = 2400;
    // Used for units_per_pack and stock_units. For example, a pack_size of 10 makes the 60 strips
    // 600 stock units.
    const qint64 perPack = product.value("pack_size", 1);
    // Both lines use the same rate and 1200 as the GST rate, so the debit note is priced exactly
    // like the strips it sends back.
    const GstLine bought = GstMath::purchaseLine(0, 1200, false, kStrips, kRate);
    const GstTotals totals = GstMath::totals({bought});
    const GstLine sentBack = GstMath::purchaseLine(0, 1200, false, kBack, kRate);
    const GstTotals debitTotals = GstMath::totals({sentBack});
    const std::string purchaseId = seedId();
    const std::string invoiceNo = "KPD/2291";
    const Json purchaseDate = isoUtc(now.addDays(-12));
    Json purchase{{"id", purchaseId},
                  {"party_id", supplier["id"]},
                  {"supplier_name", supplier["name"]},
                  {"supplier_gstin", supplier["gstin"]},
                  {"supplier_invoice_no", invoiceNo},
                  {"invoice_date", now.addDays(-12).date().toString(Qt::ISODate).toStdString()},
                  {"invoice_scan_id", nullptr},
                  {"place_of_supply", supplier["state_code"]},
                  {"is_inter_state", false},
                  {"subtotal_paise", totals.gross},
                  {"discount_paise", 0}};
    purchase.update(moneyOf(totals));
    // What is left to pay is the purchase total minus the debit note total, since nothing has been
    // paid yet.
    purchase["outstanding_paise"] = totals.total - debitTotals.total;
    purchase["paid_paise"] = 0;
    purchase["status"] = "active";
    purchase["created_at"] = purchaseDate;
    // The item's total_paise carries the line's taxable value rather than its net.
    purchase["items"] = Json::array({Json{{"id", 1},
                                          {"batch_id", batch["id"]},
                                          {"name", product["name"]},
                                          {"hsn", product.value("hsn", Json(nullptr))},
                                          {"batch_no", batch["batch_no"]},
                                          {"expiry_date", batch["expiry_date"]},
                                          {"qty", kStrips},
                                          {"free_qty", 0},
                                          {"units_per_pack", perPack},
                                          {"stock_units", kStrips * perPack},
                                          {"rate_paise", kRate},
                                          {"discount_bp", 0},
                                          {"gst_rate_bp", 1200},
                                          {"total_paise", bought.taxable},
                                          {"returned_qty", kBack}}});
    account.purchases[purchaseId] = purchase;

    const std::string debitId = seedId();
    Json debit{{"id", debitId},
               {"kind", "debit_note"},
               {"note_no", "DN/" + GstMath::financialYear(now.date()).toStdString() + "/0001"},
               {"return_date", isoUtc(now.addDays(-3))},
               {"purchase_id", purchaseId},
               {"supplier_invoice_no", invoiceNo},
               {"party_id", supplier["id"]},
               {"party_name", supplier["name"]},
               {"party_gstin", supplier["gstin"]},
               {"place_of_supply", supplier["state_code"]},
               {"refund_mode", nullptr},
               {"reason", "Short expiry on delivery"},
               {"is_inter_state", false},
               {"seller", account.shop}};
    debit.update(moneyOf(debitTotals));
    debit["items"] = Json::array({Json{{"purchase_item_id", 1},
                                       {"name", product["name"]},
                                       {"hsn", product.value("hsn", Json(nullptr))},
                                       {"batch_no", batch["batch_no"]},
                                       {"qty", kBack},
                                       {"rate_paise", kRate},
                                       {"discount_bp", 0},
                                       {"gst_rate_bp", 1200},
                                       {"taxable_paise", sentBack.taxable},
                                       {"cgst_paise", sentBack.cgst},
                                       {"sgst_paise", sentBack.sgst},
                                       {"igst_paise", 0},
                                       {"total_paise", sentBack.net}}});
    account.notes[debitId] = debit;
}

// A credit bill of Meena Rao from last week, two of its ten strips since returned on a credit note,
// and a purchase from Kumar Pharma Distributors, ten of its sixty strips since sent back on a debit note.
void seedDocuments(Account& account, const Json& customer, const Json& supplier, const QDateTime& now) {
    const auto [batch, product] = soldBatch(account.stock, "Paracetamol 650 mg Tablet");
    if (batch.is_null())
        return;
    // Ten packs sold and two returned, measured in units. For example, a pack_size of 15 gives 150
    // units sold and 30 returned.
    const qint64 units = 10 * product.value("pack_size", 1);
    const qint64 back = 2 * product.value("pack_size", 1);
    const GstLine sold = figures(batch, product, units);
    const GstTotals billTotals = GstMath::totals({sold});
    const GstLine returned = figures(batch, product, back);
    const GstTotals noteTotals = GstMath::totals({returned});
    const QDateTime billDay = now.addDays(-6);
    const std::string billId = seedId();
    const std::string creditId = seedId();
    // Uses the bill day's financial year and the account counter padded to six digits, so a
    // counter of 7 gives 000007. The counter is post-incremented, so the next bill gets the
    // following number.
    const std::string invoiceNo = QStringLiteral("SGM/%1/%2")
                                      .arg(GstMath::financialYear(billDay.date()))
                                      .arg(account.nextBillNumber++, 6, 10, QLatin1Char('0'))
                                      .toStdString();
    const std::string noteNo = "CN/" + GstMath::financialYear(now.date()).toStdString() + "/0001";
    // The bill item and the tax summary both use this rate, defaulting to 1200 when the product
    // has none.
    const Json rate = product.value("gst_rate_bp", 1200);

    Json bill{{"id", billId},
              {"invoice_no", invoiceNo},
              {"bill_date", isoUtc(billDay)},
              {"created_at", isoUtc(billDay)},
              {"status", "final"},
              {"payment_mode", "credit"},
              {"party_id", customer["id"]},
              {"customer_name", customer["name"]},
              {"customer_phone", customer["phone"]},
              {"customer_gstin", nullptr},
              {"customer_state_code", nullptr},
              {"customer_address", nullptr},
              {"place_of_supply", account.shop.value("state_code", Json(nullptr))},
              {"is_inter_state", false},
              {"seller", account.shop},
              {"subtotal_paise", billTotals.gross},
              {"discount_paise", 0}};
    bill.update(moneyOf(billTotals));
    bill["items"] = Json::array({Json{{"id", 1},
                                      {"line_no", 1},
                                      {"product_id", product["id"]},
                                      {"batch_id", batch["id"]},
                                      {"name", product["name"]},
                                      {"hsn", product.value("hsn", Json(nullptr))},
                                      {"unit", product["unit"]},
                                      {"pack_size", product["pack_size"]},
                                      {"batch_no", batch["batch_no"]},
                                      {"expiry_date", batch["expiry_date"]},
                                      {"qty_units", units},
                                      {"mrp_paise", batch["mrp_paise"]},
                                      {"rate_paise", batch["mrp_paise"]},
                                      {"discount_bp", 0},
                                      {"gst_rate_bp", rate},
                                      {"discount_paise", 0},
                                      {"taxable_paise", sold.taxable},
                                      {"cgst_paise", sold.cgst},
                                      {"sgst_paise", sold.sgst},
                                      {"igst_paise", 0},
                                      {"total_paise", sold.net},
                                      {"returned_qty", back}}});
    bill["tax_summary"] = Json::array({Json{{"gst_rate_bp", rate},
                                            {"taxable_paise", sold.taxable},
                                            {"cgst_paise", sold.cgst},
                                            {"sgst_paise", sold.sgst},
                                            {"igst_paise", 0}}});
    // Links the bill to its credit note by the same id and number, so the bill shows the return.
    bill["returns"] = Json::array({Json{{"id", creditId},
                                        {"note_no", noteNo},
                                        {"return_date", isoUtc(now.addDays(-2))},
                                        {"total_paise", noteTotals.total}}});
    // Charged on credit; the return came off what is due.
    bill["paid_paise"] = 0;
    bill["received_paise"] = 0;
    bill["received_mode"] = nullptr;
    // What is due is the bill total minus the credit note total, since the bill was charged on
    // credit.
    bill["balance_paise"] = billTotals.total - noteTotals.total;
    account.bills[billId] = bill;

    Json credit{{"id", creditId},
                {"kind", "credit_note"},
                {"note_no", noteNo},
                {"return_date", isoUtc(now.addDays(-2))},
                {"bill_id", billId},
                {"party_id", customer["id"]},
                {"bill_invoice_no", invoiceNo},
                {"bill_date", isoUtc(billDay)},
                {"party_name", customer["name"]},
                {"party_gstin", nullptr},
                {"place_of_supply", account.shop.value("state_code", Json(nullptr))},
                {"refund_mode", "credit"},
                {"reason", "Two strips not needed after the doctor changed the dose"},
                {"is_inter_state", false},
                {"seller", account.shop}};
    credit.update(moneyOf(noteTotals));
    // The note's single item uses the same figures() pricing as the bill, for the returned units.
    credit["items"] = Json::array({noteItem(batch, product, back, returned)});
    account.notes[creditId] = credit;

    // The purchase reuses the sold batch and product, so every seeded document refers to the same
    // stock item.
    seedPurchase(account, supplier, batch, product, now);
}

} // namespace

void seedTrialParties(Account& account, const QDateTime& now) {
    // Kept in locals because seedDocuments needs the first customer's and supplier's ids, names
    // and contact fields.
    const Json meena =
        seedParty("customer", "Meena Rao", "98220 45678", nullptr, "Flat 12, Prabhat Road, Pune", 0, now);
    const Json kumar = seedParty("supplier", "Kumar Pharma Distributors", "020 2445 6789",
                                 gstinOf("27AAFCK2231R1Z"), "Budhwar Peth, Pune 411002", -1840000, now);
    // Stored under their generated ids, so parties with the same name would still get separate
    // entries.
    for (const Json& party :
         {meena, kumar,
          seedParty("customer", "Sai Clinic", "020 2553 1020", gstinOf("27AAJFS5521C1Z"), "Karve Road, Pune",
                    125000, now),
          seedParty("customer", "Anand Kumar", "99700 11223", nullptr, nullptr, 0, now),
          seedParty("supplier", "Shree Ganesh Agencies", "080 4112 7788", gstinOf("29AAGFS1904K1Z"),
                    "Chickpet, Bengaluru 560053", 0, now),
          seedParty("both", "Pune Health Mart", "98500 33445", nullptr, "Kothrud, Pune", 0, now)})
        account.parties[party["id"].get<std::string>()] = party;
    // Runs after the parties are stored, so the documents' party_id values point at parties that
    // exist.
    seedDocuments(account, meena, kumar, now);
}

} // namespace trial
