// The trial server's ledger, payment cancelling, party deleting and GST return routes.
#include "support/trial/TrialServer.h"

#include "domain/Gstin.h"
#include "services/ApiClient.h"
#include "services/BillingApi.h"
#include "support/AwaitTask.h"
#include "support/trial/TrialAccountsBook.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>

namespace {

template <class T> T awaited(QCoro::Task<T> task) {
    return testsupport::awaitTask(std::move(task));
}

class TrialLedgerRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        trial::ServerOptions options;
        options.clock = &m_clock;
        m_server = std::make_unique<trial::TrialServer>(std::move(options));
        const ApiResponse r = awaited(client().registerUser({.email = QStringLiteral("meera@shop.in"),
                                                             .name = QStringLiteral("Meera"),
                                                             .password = QStringLiteral("secret-pass-1")},
                                                            QStringLiteral("dev-1")));
        ASSERT_EQ(r.status, 201);
        m_token = QString::fromStdString(r.body->value("token", ""));
    }

    // Two customers (p-1 owing ₹100 from before), two credit bills of p-1 (November and December, the
    // second ₹100 paid at the counter) and a payment of ₹200 from p-1 in December.
    void bookTheSampleLedger() {
        for (const auto& [id, opening] : {std::pair<std::string, qint64>{"p-1", 10000}, {"p-2", 0}}) {
            const Json party{{"id", id},
                             {"type", "customer"},
                             {"name", "Party " + id},
                             {"phone", nullptr},
                             {"gstin", nullptr},
                             {"state_code", nullptr},
                             {"address", nullptr},
                             {"opening_balance_paise", opening},
                             {"notes", nullptr}};
            ASSERT_EQ(awaited(client().postResult(QStringLiteral("/parties"), party, m_token)).status, 201);
        }
        ASSERT_TRUE(m_server->putBill("meera@shop.in",
                                      trial::sampleCreditBill("b1", "p-1", QDate(2026, 11, 20), 50000, 0)));
        ASSERT_TRUE(m_server->putBill(
            "meera@shop.in", trial::sampleCreditBill("b2", "p-1", QDate(2026, 12, 10), 25000, 10000)));
        const Json payment{{"id", "pay-1"},
                           {"device_id", "dev-1"},
                           {"party_id", "p-1"},
                           {"direction", "in"},
                           {"amount_paise", 20000},
                           {"mode", "upi"},
                           {"payment_date", "2026-12-12"}};
        ASSERT_EQ(awaited(client().postResult(QStringLiteral("/payments"), payment, m_token)).status, 201);
    }

    // Time-outs a quarter of the real ones.
    [[nodiscard]] ApiClient client() const { return ApiClient({m_server->baseUrl(), 0.25}); }

    Json get(const QString& path, ApiQuery query = {}, int status = 200) {
        const ApiResponse r = awaited(client().getResult(path, m_token, std::move(query)));
        EXPECT_EQ(r.status, status);
        return r.body.value_or(Json::object());
    }

    // Posts `body` and answers the body of the answer, expecting `status`.
    Json post(const std::string& path, const Json& body, int status = 201) {
        const ApiResponse r = awaited(client().postResult(QString::fromStdString(path), body, m_token));
        EXPECT_EQ(r.status, status) << path << " " << r.body.value_or(Json()).dump();
        return r.body.value_or(Json::object());
    }

    // A registered shop in Maharashtra (27) with three medicines in stock, a registered customer and a
    // supplier, both in Maharashtra, and a supplier in Karnataka (29):
    //   Dolo 650, strips of 10 tablets, HSN 30049099, 12 %: MRP ₹112 a strip (₹100 + ₹6 CGST + ₹6 SGST),
    //     bought at ₹60 a strip, so a tablet sells for ₹10 taxable and costs ₹6; 100 tablets in stock;
    //   Benadryl Cough Syrup, by the bottle, HSN 30045039, 12 %: MRP ₹112, bought at ₹70; 10 in stock;
    //   Sanitary Napkins XL, by the pack, HSN 96190010, nil-rated (0 %): MRP ₹90, bought at ₹63; 10 in stock.
    void stockTheShop() {
        const QString gstin = shopGstin();
        ASSERT_EQ(awaited(client().patchResult(QStringLiteral("/shops/current"),
                                               Json{{"gstin", gstin.toStdString()}}, m_token))
                      .status,
                  200);
        const auto mutation = [](const std::string& table, const std::string& id, Json data) {
            return Json{{"mutation_id", "m-" + id}, {"table", table},         {"op", "upsert"}, {"id", id},
                        {"base_version", nullptr},  {"data", std::move(data)}};
        };
        const auto stocked = [&](const std::string& id, const std::string& productId, qint64 rate,
                                 qint64 units) {
            return Json::array({mutation("batches", id,
                                         Json{{"product_id", productId},
                                              {"batch_no", "B-" + id},
                                              {"expiry_date", "2028-06-30"},
                                              {"mfg_date", nullptr},
                                              {"mrp_paise", mrpOf(id)},
                                              {"purchase_rate_paise", rate}}),
                                mutation("stock_movements", "mv-" + id,
                                         Json{{"batch_id", id},
                                              {"delta_units", units},
                                              {"reason", "opening"},
                                              {"occurred_at", "2026-12-01T04:30:00.000Z"}})});
        };
        Json mutations = Json::array({mutation("products", "dolo",
                                               Json{{"name", "Dolo 650"},
                                                    {"unit", "Tablets"},
                                                    {"pack_size", 10},
                                                    {"hsn", "30049099"},
                                                    {"gst_rate_bp", 1200},
                                                    {"category", "Fever"}}),
                                      mutation("products", "bena",
                                               Json{{"name", "Benadryl Cough Syrup"},
                                                    {"unit", "Bottles"},
                                                    {"pack_size", 1},
                                                    {"hsn", "30045039"},
                                                    {"gst_rate_bp", 1200},
                                                    {"category", "Cough"}}),
                                      mutation("products", "pads",
                                               Json{{"name", "Sanitary Napkins XL"},
                                                    {"unit", "Pieces"},
                                                    {"pack_size", 1},
                                                    {"hsn", "96190010"},
                                                    {"gst_rate_bp", 0},
                                                    {"category", "Other"}})});
        for (const Json& m : stocked("dolo-b", "dolo", 6000, 100))
            mutations.push_back(m);
        for (const Json& m : stocked("bena-b", "bena", 7000, 10))
            mutations.push_back(m);
        for (const Json& m : stocked("pads-b", "pads", 6300, 10))
            mutations.push_back(m);
        const ApiResponse pushed = awaited(
            client().syncPush(m_token, QStringLiteral("dev-1"), mutations, QStringLiteral("windows")));
        ASSERT_EQ(pushed.status, 200);
        for (const Json& result : pushed.body->at("results"))
            ASSERT_EQ(result["status"], "ok") << result.dump();

        const auto party = [](const std::string& id, const char* type, const std::string& name,
                              const QString& partyGstin) {
            return Json{{"id", id},
                        {"type", type},
                        {"name", name},
                        {"phone", nullptr},
                        {"gstin", partyGstin.toStdString()},
                        {"state_code", partyGstin.left(2).toStdString()},
                        {"address", nullptr},
                        {"opening_balance_paise", 0},
                        {"notes", nullptr}};
        };
        post("/parties", party("sai", "customer", "Sai Clinic", gstinOf("27AAJFS5521C1Z")));
        post("/parties", party("apex", "supplier", "Apex Pharma", gstinOf("27AAPFU0939F1Z")));
        post("/parties", party("sga", "supplier", "Shree Ganesh Agencies", gstinOf("29AAGFS1904K1Z")));
    }

    // The MRP of a strip of Dolo or a bottle of Benadryl, or of a pack of napkins.
    static qint64 mrpOf(const std::string& batchId) { return batchId == "pads-b" ? 9000 : 11200; }

    static QString gstinOf(const char* first14) {
        const QString body = QString::fromLatin1(first14);
        return body + Gstin::checkChar(body);
    }
    static QString shopGstin() { return gstinOf("27AAKFS4821M1Z"); }

    // A bill of `lines` (batch, tablets or bottles), as the counter saves it; answers the bill.
    Json sell(const std::string& id, std::vector<std::pair<std::string, qint64>> lines, bool toSaiClinic) {
        Json body{{"id", id}, {"device_id", "dev-1"}, {"payment_mode", toSaiClinic ? "credit" : "cash"}};
        if (toSaiClinic) {
            body["party_id"] = "sai";
            body["customer_name"] = "Sai Clinic";
            body["customer_gstin"] = gstinOf("27AAJFS5521C1Z").toStdString();
        }
        body["lines"] = Json::array();
        for (const auto& [batchId, units] : lines)
            body["lines"].push_back(
                Json{{"batch_id", batchId}, {"qty_units", units}, {"mrp_paise", mrpOf(batchId)}});
        return post("/bills", body)["bill"];
    }

    // A sale return of (bill line, units) pairs.
    Json giveBack(const std::string& id, const std::string& billId,
                  std::vector<std::pair<qint64, qint64>> lines, const char* refund) {
        Json body{{"id", id}, {"device_id", "dev-1"}, {"bill_id", billId}, {"refund_mode", refund}};
        body["lines"] = Json::array();
        for (const auto& [line, units] : lines)
            body["lines"].push_back(Json{{"bill_item_id", line}, {"qty_units", units}});
        return post("/sale-returns", body)["sale_return"];
    }

    Json pay(const std::string& id, qint64 amount, std::optional<std::string> purchaseId, int status = 201) {
        Json body{{"id", id},
                  {"device_id", "dev-1"},
                  {"party_id", "apex"},
                  {"direction", "out"},
                  {"amount_paise", amount},
                  {"mode", "bank"},
                  {"payment_date", "2026-12-14"}};
        if (purchaseId)
            body["purchase_id"] = *purchaseId;
        return post("/payments", body, status);
    }

    // A purchase of strips of Dolo at `rate` paise a strip plus 12 %, as the invoice review records it.
    void buyDolo(const std::string& id, const std::string& supplier, const std::string& invoice,
                 const std::string& day, qint64 strips, qint64 rate) {
        post("/purchases", Json{{"id", id},
                                {"party_id", supplier},
                                {"supplier_invoice_no", invoice},
                                {"invoice_date", day},
                                {"lines", Json::array({Json{{"product_id", "dolo"},
                                                            {"batch_no", invoice},
                                                            {"expiry_date", "2028-09-30"},
                                                            {"qty", strips},
                                                            {"free_qty", 0},
                                                            {"units_per_pack", 10},
                                                            {"rate_paise", rate},
                                                            {"mrp_paise", 11200},
                                                            {"gst_rate_bp", 1200}}})}});
    }

    // The books of every party of the month agree after a step: each open document is due as its own
    // page says, the documents still due (bills less purchases) come to the party's balance and its
    // ledger's, save an advance, which stands only while no document of its direction is due, and the
    // bills list's figure of what is due is what the customers' pages say.
    void expectBooksAgree(const std::string& step) {
        SCOPED_TRACE(step);
        qint64 billsDue = 0;
        for (const std::string id : {"sai", "apex", "sga"}) {
            SCOPED_TRACE(id);
            const Json detail = get(QString::fromStdString("/parties/" + id));
            const qint64 balance = detail["party"]["balance_paise"].get<qint64>();
            EXPECT_EQ(get(QString::fromStdString("/parties/" + id + "/ledger"))["closing_paise"], balance);
            qint64 bills = 0;
            qint64 purchases = 0;
            for (const Json& open : detail["open_documents"]) {
                const std::string docId = open["id"].get<std::string>();
                const qint64 due = open["outstanding_paise"].get<qint64>();
                if (open["type"] == "bill") {
                    bills += due;
                    EXPECT_EQ(get(QString::fromStdString("/bills/" + docId))["bill"]["balance_paise"], due);
                } else {
                    purchases += due;
                    EXPECT_EQ(
                        get(QString::fromStdString("/purchases/" + docId))["purchase"]["outstanding_paise"],
                        due);
                }
            }
            const qint64 advance = bills - purchases - balance;
            if (advance > 0) {
                EXPECT_EQ(bills, 0) << "an advance of " << advance << " beside bills still due";
            }
            if (advance < 0) {
                EXPECT_EQ(purchases, 0) << "an advance of " << -advance << " beside purchases still due";
            }
            billsDue += bills;
        }
        EXPECT_EQ(get(QStringLiteral("/bills"), {{"due", "1"}})["summary"]["due_paise"], billsDue);
    }

    // The month of the worked example below, every document on 14 December 2026 but the purchases;
    // `afterEach` runs after each step with its name.
    void bookDecember(const std::function<void(const std::string&)>& afterEach = {}) {
        ASSERT_NO_FATAL_FAILURE(stockTheShop());
        const auto step = [&](const std::string& name) {
            if (afterEach)
                afterEach(name);
        };
        sell("sale-1", {{"bena-b", 2}, {"dolo-b", 20}}, true); // INV/26-27/000001
        step("a credit bill");
        sell("sale-2", {{"dolo-b", 30}}, false); // INV/26-27/000002
        sell("sale-3", {{"dolo-b", 10}}, false); // INV/26-27/000003
        post("/bills/sale-3/cancel", Json{{"device_id", "dev-1"}}, 200);
        step("cash bills, one cancelled");
        giveBack("cn-1", "sale-2", {{1, 10}}, "cash");  // CN/26-27/0001
        giveBack("cn-2", "sale-2", {{1, 5}}, "cash");   // CN/26-27/0002
        giveBack("cn-3", "sale-1", {{1, 1}}, "credit"); // CN/26-27/0003
        step("notes refunded and adjusted");
        buyDolo("pur-1", "apex", "APX/118", "2026-12-05", 4, 6250);
        post("/purchase-returns",
             Json{{"id", "dn-1"},
                  {"device_id", "dev-1"},
                  {"purchase_id", "pur-1"},
                  {"lines", Json::array({Json{{"purchase_item_id", 1}, {"qty", 1}}})}}); // DN/26-27/0001
        step("a purchase and its debit note");
        pay("pay-part", 10000, "pur-1");
        pay("pay-advance", 5000, std::nullopt);
        step("payments to the supplier");
        buyDolo("pur-2", "sga", "SGA/7731", "2026-12-08", 4, 5000);
        step("an inter-state purchase");
        sell("sale-4", {{"dolo-b", 10}, {"pads-b", 2}}, true); // INV/26-27/000004
        step("a credit bill with a nil-rated line");
        post("/payments", Json{{"id", "pay-sai"},
                               {"device_id", "dev-1"},
                               {"party_id", "sai"},
                               {"direction", "in"},
                               {"amount_paise", 29200},
                               {"mode", "upi"},
                               {"payment_date", "2026-12-14"},
                               {"bill_id", "sale-4"}});
        step("the bill paid");
        giveBack("cn-4", "sale-4", {{1, 3}, {2, 1}}, "credit"); // CN/26-27/0004
        step("a note on the paid bill");
        giveBack("cn-5", "sale-1", {{2, 2}}, "cash"); // CN/26-27/0005
        step("a cash refund on a credit bill");
        post("/payments/pay-sai/cancel", Json::object(), 200);
        step("the payment cancelled");
    }

    // A bill to a walk-in buyer in Karnataka (29) of `tablets` of Dolo, IGST 12 % inside the MRP of ₹11.20
    // a tablet, as the counter keeps it.
    static Json interStateBill(const std::string& id, const std::string& number, qint64 tablets,
                               const std::string& billDate = "2026-12-10T05:00:00.000Z") {
        const qint64 total = 1120 * tablets;
        const qint64 taxable = 1000 * tablets;
        const Json tax{{"gst_rate_bp", 1200},
                       {"taxable_paise", taxable},
                       {"cgst_paise", 0},
                       {"sgst_paise", 0},
                       {"igst_paise", total - taxable}};
        Json item = tax;
        item.update(Json{{"id", 1},
                         {"product_id", "dolo"},
                         {"batch_id", "dolo-b"},
                         {"name", "Dolo 650"},
                         {"hsn", "30049099"},
                         {"unit", "Tablets"},
                         {"pack_size", 10},
                         {"qty_units", tablets},
                         {"mrp_paise", 11200},
                         {"discount_bp", 0},
                         {"total_paise", total},
                         {"returned_qty", 0}});
        Json bill = tax;
        bill.update(Json{{"id", id},
                         {"invoice_no", number},
                         {"bill_date", billDate},
                         {"status", "final"},
                         {"payment_mode", "cash"},
                         {"party_id", nullptr},
                         {"customer_gstin", nullptr},
                         {"place_of_supply", "29"},
                         {"is_inter_state", true},
                         {"total_paise", total},
                         {"items", Json::array({item})},
                         {"tax_summary", Json::array({tax})},
                         {"returns", Json::array()}});
        return bill;
    }

    // A tax object's heads as "IGST CGST SGST", and its total after "=" where it has one.
    static std::string headsOf(const Json& tax) {
        std::string out = std::to_string(tax["igst_paise"].get<qint64>()) + " " +
                          std::to_string(tax["cgst_paise"].get<qint64>()) + " " +
                          std::to_string(tax["sgst_paise"].get<qint64>());
        if (tax.contains("total_paise"))
            out += " = " + std::to_string(tax["total_paise"].get<qint64>());
        return out;
    }

    // A figure of a month's GSTR-3B: where in the report, and its heads as headsOf writes them.
    struct Figure {
        const char* month;
        const char* at;
        const char* heads;
    };

    FixedClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    std::unique_ptr<trial::TrialServer> m_server;
    QString m_token;
};

TEST_F(TrialLedgerRoutesTest, LedgerRunsTheBalanceAndBringsEarlierEntriesForward) {
    ASSERT_NO_FATAL_FAILURE(bookTheSampleLedger());
    Json all = get(QStringLiteral("/parties/p-1/ledger"));
    EXPECT_TRUE(all["from"].is_null());
    EXPECT_EQ(all["opening_paise"], 10000);
    ASSERT_EQ(all["entries"].size(), 3u);
    EXPECT_EQ(all["entries"][0]["type"], "sale");
    EXPECT_EQ(all["entries"][0]["debit_paise"], 56000);
    EXPECT_EQ(all["entries"][0]["balance_paise"], 66000);
    EXPECT_EQ(all["entries"][1]["credit_paise"], 10000) << "paid at the counter";
    EXPECT_EQ(all["entries"][1]["balance_paise"], 84000);
    EXPECT_EQ(all["entries"][2]["type"], "payment");
    EXPECT_EQ(all["entries"][2]["description"], "Payment received (UPI)");
    EXPECT_EQ(all["entries"][2]["balance_paise"], 64000);
    EXPECT_EQ(all["closing_paise"], 64000);
    EXPECT_EQ(all["party"]["balance_paise"], 64000);
    EXPECT_EQ(get(QStringLiteral("/parties/p-1"))["party"]["balance_paise"], 64000) << "the list agrees";

    Json december =
        get(QStringLiteral("/parties/p-1/ledger"), {{"from", "2026-12-01"}, {"to", "2026-12-14"}});
    EXPECT_EQ(december["from"], "2026-12-01");
    EXPECT_EQ(december["opening_paise"], 66000);
    EXPECT_EQ(december["entries"].size(), 2u);
    EXPECT_EQ(december["closing_paise"], 64000);
    EXPECT_EQ(december["debit_paise"], 28000);
    EXPECT_EQ(december["credit_paise"], 30000);
    get(QStringLiteral("/parties/p-1/ledger"), {{"from", "1 Dec"}}, 422);
    get(QStringLiteral("/parties/p-9/ledger"), {}, 404);
}

TEST_F(TrialLedgerRoutesTest, ACancelledPaymentLeavesTheLedgerAndAPartyWithMoneyDueStays) {
    ASSERT_NO_FATAL_FAILURE(bookTheSampleLedger());
    ApiResponse r = awaited(client().postResult(QStringLiteral("/payments/pay-1/cancel"),
                                                Json{{"reason", " Entered twice "}}, m_token));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ((*r.body)["payment"]["status"], "cancelled");
    EXPECT_EQ((*r.body)["payment"]["cancel_reason"], "Entered twice");
    r = awaited(client().postResult(QStringLiteral("/payments/pay-1/cancel"), Json::object(), m_token));
    EXPECT_EQ((*r.body)["replayed"], true);
    EXPECT_EQ(get(QStringLiteral("/parties/p-1/ledger"))["closing_paise"], 84000);
    EXPECT_EQ(awaited(client().postResult(QStringLiteral("/payments/pay-9/cancel"), Json::object(), m_token))
                  .status,
              404);

    r = awaited(client().deleteResult(QStringLiteral("/parties/p-1"), m_token));
    ASSERT_EQ(r.status, 422);
    EXPECT_EQ((*r.body)["message"],
              "This party has ₹840.00 to collect. Settle the balance before deleting it.");
    EXPECT_EQ(awaited(client().deleteResult(QStringLiteral("/parties/p-2"), m_token)).status, 200);
    get(QStringLiteral("/parties/p-2"), {}, 404);
}

TEST_F(TrialLedgerRoutesTest, GstReturnsOfAMonthComeFromItsBills) {
    ASSERT_NO_FATAL_FAILURE(bookTheSampleLedger());
    const Json gstr1 = get(QStringLiteral("/gst/gstr1"), {{"month", "2026-12"}});
    EXPECT_EQ(gstr1["month"], "2026-12");
    EXPECT_EQ(gstr1["registered"], false) << "the shop has no GSTIN";
    EXPECT_TRUE(gstr1["gstin"].is_null());
    EXPECT_EQ(gstr1["summary"]["bills"]["count"], 1);
    EXPECT_EQ(gstr1["summary"]["net"]["taxable_paise"], 25000);
    ASSERT_EQ(gstr1["b2cs"].size(), 1u);
    EXPECT_EQ(gstr1["b2cs"][0]["place_of_supply"], "27");
    EXPECT_EQ(gstr1["b2cs"][0]["cgst_paise"], 1500);
    ASSERT_EQ(gstr1["hsn"]["b2c"].size(), 1u);
    EXPECT_EQ(gstr1["hsn"]["b2c"][0]["qty"], 10);
    EXPECT_EQ(gstr1["documents"][0]["from"], "INV/b2");
    const Json gstr3b = get(QStringLiteral("/gst/gstr3b"), {{"month", "2026-11"}});
    EXPECT_EQ(gstr3b["outward_taxable"]["taxable_paise"], 50000);
    EXPECT_EQ(gstr3b["payment"]["cash_payable"]["total_paise"], 6000);
    get(QStringLiteral("/gst/gstr1"), {{"month", "2026-13"}}, 422);
}

} // namespace

// A month of the shop's books, worked by hand (all figures in paise; tax inside the MRP for sales, on top of
// the rate for purchases; CGST and SGST each half of 12 %; napkins nil-rated):
//
//   INV/26-27/000001  Sai Clinic (registered), on credit: 2 Benadryl 22400 (taxable 20000, 1200 + 1200)
//                     and 20 Dolo 22400 (20000, 1200 + 1200): total 44800, taxable 40000
//   INV/26-27/000002  walk-in, cash: 30 Dolo 33600 (30000, 1800 + 1800)
//   INV/26-27/000003  walk-in, cash: 10 Dolo 11200; cancelled
//   CN/26-27/0001     10 Dolo back from 000002, cash refund: 11200 (10000, 600 + 600)
//   CN/26-27/0002      5 Dolo back from 000002, cash refund:  5600 (5000, 300 + 300)
//   CN/26-27/0003      1 Benadryl back from 000001, adjusted in account: 11200 (10000, 600 + 600)
//   APX/118 (5 Dec)   Apex Pharma: 4 strips of Dolo at 6250: taxable 25000, 1500 + 1500, total 28000
//   DN/26-27/0001     1 strip back to Apex: taxable 6250, 375 + 375, total 7000
//   payments to Apex  10000 against APX/118, then 5000 on account
//   SGA/7731 (8 Dec)  Shree Ganesh Agencies, Karnataka: 4 strips of Dolo at 5000: taxable 20000, IGST 2400,
//                     total 22400, unpaid
//   INV/26-27/000004  Sai Clinic, on credit: 10 Dolo 11200 (10000, 600 + 600) and 2 napkins 18000 (nil):
//                     total 29200, taxable 28000, of it 18000 nil-rated
//   payment from Sai  29200 (UPI) against 000004, cancelled at the end of the month
//   CN/26-27/0004     3 Dolo and 1 napkin back from 000004, adjusted in account: 3360 (3000, 180 + 180)
//                     and 9000 (nil): 12360, rounded to 12400
//   CN/26-27/0005     2 Dolo back from 000001, a cash refund on the credit bill: 2240 (2000, 120 + 120),
//                     rounded to 2200
//
// GSTR-1: B2B Sai Clinic 2 invoices, taxable 40000 + 10000 = 50000 (the napkins are not a rate row of
// 000004, which is invoiced at 29200); its notes CN 0003, 0004 (its Dolo only: 3000, 180 + 180) and 0005
// under CDNR. B2C small (27, 12 %) net of the walk-in notes: 30000 - 10000 - 5000 = 15000, CGST 1800 - 600 -
// 300 = 900, SGST 900; no CDNUR (no B2C large bill). Table 8, intra-state to registered persons: 18000 -
// 9000 = 9000; its other rows nothing. Net for the month: 98000 - 39000 = 59000 taxable (9000 of it
// nil-rated), CGST 2400 + 1800 + 600 - 600 - 300 - 600 - 180 - 120 = 3000, SGST 3000. HSN, net of notes:
// B2B Benadryl 2 - 1 = 1 bottle, taxable 10000, value 11200; B2B Dolo 20 + 10 - 3 - 2 = 25, 25000, 22400 +
// 11200 - 3360 - 2240 = 28000, CGST 1200 + 600 - 180 - 120 = 1500; B2B napkins 2 - 1 = 1 at 0 %, 9000;
// B2C Dolo 30 - 15 = 15, 15000, 16800; taxable 10000 + 25000 + 9000 + 15000 = 59000, as the net.
// Documents: invoices 000001 to 000004, 4 issued, 1 cancelled, 3 net; credit notes 0001 to 0005, 5, 0, 5.
//
// GSTR-3B: outward taxable 80000 - 30000 = 50000, CGST 3000, SGST 3000, IGST nothing; nil-rated 9000.
// Input credit IGST 2400, CGST and SGST 1500 less the debit note's 375: IGST 2400, CGST 1125, SGST 1125.
// Set off: the IGST credit first against IGST (nothing), then against CGST and SGST where their own credit
// falls short (3000 - 1125 = 1875 each), shared in proportion: 1200 and 1200; then CGST credit 1125
// against CGST, SGST credit 1125 against SGST. Paid through credit 2325 a head; cash 3000 - 2325 = 675 a
// head, 1350 in all; nothing carried forward. (Head by head alone, 1875 a head would be paid in cash and
// the IGST 2400 carried forward.)
//
// Profit (cost at the sold batches' rates: a tablet 600, a bottle 7000, a pack of napkins 6300), a return
// taking back its revenue and its cost: Dolo 20 + 30 + 10 - 10 - 5 - 3 - 2 = 40 tablets, revenue 40000,
// cost 24000, profit 16000 (40 %); Benadryl 1 bottle, revenue 10000, cost 7000, profit 3000 (30 %);
// napkins 2 - 1 = 1, revenue 9000, cost 6300, profit 2700 (30 %). In all 42 units, revenue 59000 (the
// returns' net taxable value), sales with GST 107600 - 42600 = 65000, cost 37300, profit 21700, margin
// 21700 / 59000 = 36.78 %, 3 bills.
//
// Apex Pharma: 28000 bought, less the debit note 7000 and the payments 10000 and 5000: 6000 to pay. APX/118
// had 28000 - 7000 - 10000 = 11000 due before the payment on account, which is set against it: 6000 due,
// part paid, and the only document still due, so it agrees with the balance. Shree Ganesh Agencies: 22400
// to pay, all of it on SGA/7731.
//
// Sai Clinic, step by step: 000001 44800; CN 0003 adjusted in account takes 11200 off it and the balance:
// 33600. 000004 29200 more: 62800. Its payment settles it: 33600, all on 000001. CN 0004 adjusted in account
// on the paid 000004 leaves all its 12400 as money on account, set against 000001: 33600 - 12400 = 21200
// due there and the balance, 000004 nothing. CN 0005 refunded in cash moves neither: 21200. The payment
// cancelled gives back what it took of 000004: 29200 - 12400 = 16800 due, 000001 33600 again, and the
// balance 44800 - 11200 + 29200 - 12400 = 50400 = 33600 + 16800.
TEST_F(TrialLedgerRoutesTest, AMonthsReturnsProfitAndAccountsAgreeWithTheWorkedExample) {
    const auto sai = [&] {
        return get(QStringLiteral("/parties/sai"));
    };
    const auto due = [](const Json& detail) {
        std::vector<std::pair<std::string, qint64>> out;
        for (const Json& open : detail["open_documents"])
            out.emplace_back(open["id"].get<std::string>(), open["outstanding_paise"].get<qint64>());
        return out;
    };
    using Due = std::vector<std::pair<std::string, qint64>>;
    ASSERT_NO_FATAL_FAILURE(bookDecember([&](const std::string& step) {
        expectBooksAgree(step);
        const Json detail = sai();
        const qint64 balance = detail["party"]["balance_paise"].get<qint64>();
        if (step == "notes refunded and adjusted") {
            EXPECT_EQ(balance, 33600);
        } else if (step == "a credit bill with a nil-rated line") {
            EXPECT_EQ(due(detail), (Due{{"sale-1", 33600}, {"sale-4", 29200}}));
        } else if (step == "the bill paid") {
            EXPECT_EQ(due(detail), (Due{{"sale-1", 33600}}));
        } else if (step == "a note on the paid bill" || step == "a cash refund on a credit bill") {
            SCOPED_TRACE(step);
            EXPECT_EQ(balance, 21200);
            EXPECT_EQ(due(detail), (Due{{"sale-1", 21200}})) << "the note's money settles the older bill";
            const Json older = get(QStringLiteral("/bills/sale-1"))["bill"];
            EXPECT_EQ(older["paid_paise"], 12400);
            EXPECT_EQ(get(QStringLiteral("/bills/sale-4"))["bill"]["balance_paise"], 0);
        } else if (step == "the payment cancelled") {
            EXPECT_EQ(balance, 50400);
            EXPECT_EQ(due(detail), (Due{{"sale-1", 33600}, {"sale-4", 16800}}));
        }
    }));
    const ApiQuery december{{"month", "2026-12"}};

    const Json gstr1 = get(QStringLiteral("/gst/gstr1"), december);
    EXPECT_EQ(gstr1["registered"], true);
    EXPECT_EQ(gstr1["summary"].dump(),
              R"({"bills":{"count":3},"credit_notes":{"count":5},)"
              R"("net":{"taxable_paise":59000,"igst_paise":0,"cgst_paise":3000,"sgst_paise":3000}})");
    ASSERT_EQ(gstr1["b2b"].size(), 1u);
    EXPECT_EQ(gstr1["b2b"][0]["name"], "Sai Clinic");
    EXPECT_EQ(gstr1["b2b"][0]["invoice_count"], 2);
    EXPECT_EQ(gstr1["b2b"][0]["taxable_paise"], 50000);
    ASSERT_EQ(gstr1["b2b"][0]["invoices"].size(), 2u);
    const Json& withNapkins = gstr1["b2b"][0]["invoices"][1];
    EXPECT_EQ(withNapkins["invoice_no"], "INV/26-27/000004");
    EXPECT_EQ(withNapkins["invoice_value_paise"], 29200);
    EXPECT_EQ(
        withNapkins["rates"].dump(),
        R"([{"gst_rate_bp":1200,"taxable_paise":10000,"igst_paise":0,"cgst_paise":600,"sgst_paise":600}])")
        << "no nil-rated row";
    EXPECT_EQ(gstr1["b2cl"].size(), 0u);
    EXPECT_EQ(gstr1["b2cs"].dump(),
              R"([{"type":"OE","place_of_supply":"27","supply_type":"INTRA","gst_rate_bp":1200,)"
              R"("taxable_paise":15000,"igst_paise":0,"cgst_paise":900,"sgst_paise":900}])");
    ASSERT_EQ(gstr1["cdnr"].size(), 3u);
    EXPECT_EQ(gstr1["cdnr"][0]["note_no"], "CN/26-27/0003");
    EXPECT_EQ(gstr1["cdnr"][0]["invoice_no"], "INV/26-27/000001");
    EXPECT_EQ(gstr1["cdnr"][0]["note_value_paise"], 11200);
    EXPECT_EQ(
        gstr1["cdnr"][0]["rates"].dump(),
        R"([{"taxable_paise":10000,"igst_paise":0,"cgst_paise":600,"sgst_paise":600,"gst_rate_bp":1200}])");
    EXPECT_EQ(gstr1["cdnr"][1]["note_no"], "CN/26-27/0004");
    EXPECT_EQ(gstr1["cdnr"][1]["note_value_paise"], 12400);
    EXPECT_EQ(
        gstr1["cdnr"][1]["rates"].dump(),
        R"([{"taxable_paise":3000,"igst_paise":0,"cgst_paise":180,"sgst_paise":180,"gst_rate_bp":1200}])")
        << "its napkin is netted in table 8 alone";
    EXPECT_EQ(gstr1["cdnr"][2]["note_no"], "CN/26-27/0005");
    EXPECT_EQ(gstr1["cdnr"][2]["note_value_paise"], 2200) << "a refund in cash is a credit note all the same";
    EXPECT_EQ(gstr1["cdnur"].size(), 0u) << "notes of small walk-in bills are netted in B2C small";
    EXPECT_EQ(gstr1["nil_rated"].dump(),
              R"([{"supply":"Inter-state supplies to registered persons","nil_rated_paise":0},)"
              R"({"supply":"Intra-state supplies to registered persons","nil_rated_paise":9000},)"
              R"({"supply":"Inter-state supplies to unregistered persons","nil_rated_paise":0},)"
              R"({"supply":"Intra-state supplies to unregistered persons","nil_rated_paise":0}])");
    const auto hsnRow = [](const Json& row) {
        return row["hsn"].get<std::string>() + " " + row["unit"].get<std::string>() + " " +
               std::to_string(row["qty"].get<qint64>()) + " " +
               std::to_string(row["gst_rate_bp"].get<qint64>()) + " " +
               std::to_string(row["taxable_paise"].get<qint64>()) + " " +
               std::to_string(row["total_value_paise"].get<qint64>()) + " " +
               std::to_string(row["cgst_paise"].get<qint64>());
    };
    ASSERT_EQ(gstr1["hsn"]["b2b"].size(), 3u);
    EXPECT_EQ(hsnRow(gstr1["hsn"]["b2b"][0]), "30045039 Bottles 1 1200 10000 11200 600");
    EXPECT_EQ(hsnRow(gstr1["hsn"]["b2b"][1]), "30049099 Tablets 25 1200 25000 28000 1500");
    EXPECT_EQ(hsnRow(gstr1["hsn"]["b2b"][2]), "96190010 Pieces 1 0 9000 9000 0");
    ASSERT_EQ(gstr1["hsn"]["b2c"].size(), 1u);
    EXPECT_EQ(hsnRow(gstr1["hsn"]["b2c"][0]), "30049099 Tablets 15 1200 15000 16800 900");
    EXPECT_EQ(gstr1["documents"].dump(),
              R"([{"nature":"Invoices for outward supply","from":"INV/26-27/000001","to":"INV/26-27/000004",)"
              R"("total":4,"cancelled":1,"net_issued":3},)"
              R"({"nature":"Credit notes","from":"CN/26-27/0001","to":"CN/26-27/0005",)"
              R"("total":5,"cancelled":0,"net_issued":5}])");

    const Json gstr3b = get(QStringLiteral("/gst/gstr3b"), december);
    EXPECT_EQ(gstr3b["outward_taxable"].dump(),
              R"({"taxable_paise":50000,"igst_paise":0,"cgst_paise":3000,"sgst_paise":3000})");
    EXPECT_EQ(gstr3b["outward_nil_rated"]["taxable_paise"], 9000);
    EXPECT_EQ(gstr3b["itc"].dump(), R"({"available":{"igst_paise":2400,"cgst_paise":1500,"sgst_paise":1500},)"
                                    R"("reversed":{"igst_paise":0,"cgst_paise":375,"sgst_paise":375},)"
                                    R"("net":{"igst_paise":2400,"cgst_paise":1125,"sgst_paise":1125}})");
    EXPECT_EQ(gstr3b["payment"].dump(),
              R"({"tax_payable":{"igst_paise":0,"cgst_paise":3000,"sgst_paise":3000},)"
              R"("itc_used":{"igst_paise":0,"cgst_paise":2325,"sgst_paise":2325},)"
              R"("itc_set_off":{"igst":{"igst_paise":0,"cgst_paise":1200,"sgst_paise":1200},)"
              R"("cgst":{"igst_paise":0,"cgst_paise":1125,"sgst_paise":0},)"
              R"("sgst":{"igst_paise":0,"cgst_paise":0,"sgst_paise":1125}},)"
              R"("cash_payable":{"igst_paise":0,"cgst_paise":675,"sgst_paise":675,"total_paise":1350},)"
              R"("itc_carried_forward":{"igst_paise":0,"cgst_paise":0,"sgst_paise":0,"total_paise":0},)"
              R"("itc_reversal_payable":{"igst_paise":0,"cgst_paise":0,"sgst_paise":0},)"
              R"("negative_liability":{"brought_forward":{"igst_paise":0,"cgst_paise":0,"sgst_paise":0},)"
              R"("carried_forward":{"igst_paise":0,"cgst_paise":0,"sgst_paise":0}}})");
    EXPECT_EQ(gstr3b["credit_ledger"].dump(),
              R"({"opening":{"igst_paise":0,"cgst_paise":0,"sgst_paise":0,"total_paise":0},)"
              R"("credited":{"igst_paise":2400,"cgst_paise":1125,"sgst_paise":1125},)"
              R"("used":{"igst_paise":2400,"cgst_paise":1125,"sgst_paise":1125,"total_paise":4650},)"
              R"("closing":{"igst_paise":0,"cgst_paise":0,"sgst_paise":0,"total_paise":0}})")
        << "the shop's first month opens with nothing";

    const Json profit =
        get(QStringLiteral("/reports/profit"), {{"from", "2026-12-01"}, {"to", "2026-12-31"}});
    EXPECT_EQ(profit["totals"].dump(),
              R"({"qty_units":42,"revenue_paise":59000,"sales_paise":65000,"costed_revenue_paise":59000,)"
              R"("cost_paise":37300,"profit_paise":21700,"margin_bp":3678,"unknown_cost_qty_units":0,)"
              R"("unknown_cost_revenue_paise":0,"bills":3})");
    EXPECT_EQ(profit["totals"]["revenue_paise"], gstr1["summary"]["net"]["taxable_paise"])
        << "the month's revenue is the return's net taxable value of sales";
    ASSERT_EQ(profit["by_product"].size(), 3u);
    EXPECT_EQ(profit["by_product"][0]["name"], "Dolo 650") << "by profit, highest first";
    EXPECT_EQ(profit["by_product"][0]["qty_units"], 40);
    EXPECT_EQ(profit["by_product"][0]["revenue_paise"], 40000);
    EXPECT_EQ(profit["by_product"][0]["cost_paise"], 24000);
    EXPECT_EQ(profit["by_product"][0]["margin_bp"], 4000);
    EXPECT_EQ(profit["by_product"][1]["name"], "Benadryl Cough Syrup");
    EXPECT_EQ(profit["by_product"][1]["profit_paise"], 3000);
    EXPECT_EQ(profit["by_product"][1]["margin_bp"], 3000);
    EXPECT_EQ(profit["by_product"][2]["name"], "Sanitary Napkins XL");
    EXPECT_EQ(profit["by_product"][2]["qty_units"], 1);
    EXPECT_EQ(profit["by_product"][2]["profit_paise"], 2700);

    const Json apex = get(QStringLiteral("/parties/apex"));
    EXPECT_EQ(apex["party"]["balance_paise"], -6000);
    EXPECT_EQ(apex["open_documents"].dump(),
              R"([{"type":"purchase","id":"pur-1","number":"APX/118","date":"2026-12-05",)"
              R"("total_paise":28000,"outstanding_paise":6000}])");
    const Json purchase = get(QStringLiteral("/purchases/pur-1"))["purchase"];
    EXPECT_EQ(purchase["outstanding_paise"], 6000);
    EXPECT_EQ(purchase["paid_paise"], 15000);
    EXPECT_EQ(purchase["payment_status"], "part_paid");
    EXPECT_EQ(get(QStringLiteral("/parties/apex/ledger"))["closing_paise"], -6000);
    const Json sga = get(QStringLiteral("/parties/sga"));
    EXPECT_EQ(sga["party"]["balance_paise"], -22400);
    EXPECT_EQ(get(QStringLiteral("/purchases/pur-2"))["purchase"]["payment_status"], "unpaid");
    const Json ledger = get(QStringLiteral("/parties/sai/ledger"));
    std::vector<std::string> entries;
    for (const Json& entry : ledger["entries"])
        entries.push_back(
            entry["type"].get<std::string>() + " " +
            std::to_string(entry["debit_paise"].get<qint64>() - entry["credit_paise"].get<qint64>()));
    EXPECT_EQ(entries, (std::vector<std::string>{"sale 44800", "sale 29200", "sale_return -11200",
                                                 "sale_return -12400"}))
        << "the cancelled payment and the note refunded in cash leave the account";
    EXPECT_EQ(ledger["closing_paise"], 50400);
}

// The worked month's next two months (paise; the shop's first month, December, used all its credit and
// left no negative liability, so January opens with nothing):
//
// January 2027, no sales:
//   CN/26-27/0006     5 Dolo back from INV/26-27/000002 (December), cash refund: 5600 (5000, 300 + 300)
//   APX/131 (12 Jan)  Apex Pharma: 10 strips of Dolo at 6000: taxable 60000, 3600 + 3600, total 67200
// Outward taxable -5000, CGST -300, SGST -300: the note cuts the month's tax below nothing, so nothing is
// payable and 300 a head is a negative liability carried into February. Credit 3600 a head, none of it
// used: the ledger closes on 3600 a head, 7200 in all.
//
// February 2027, no purchases:
//   DN/26-27/0002     1 strip back to Apex from APX/131: taxable 6000, 360 + 360: 6720, rounded to 6700
//   INV/26-27/000005  walk-in, cash: 50 Dolo 56000 (50000, 3000 + 3000)
//   INV/26-27/000006  walk-in buyer in Karnataka: 20 Dolo 22400 (20000, IGST 2400)
// Outward taxable 70000, IGST 2400, CGST 3000, SGST 3000. Credit available nothing, reversed 360 a head:
// net credit -360 a head, owed as tax. Tax payable: IGST 2400; CGST 3000 + 360 - 300 = 3060, SGST the same.
// Set off from January's 3600 a head (no IGST credit): CGST credit pays CGST 3060 and then IGST 540; SGST
// credit pays SGST 3060 and then IGST 540 of the 1860 still owed. IGST 2400 - 1080 = 1320 in cash, nothing
// else; the ledger closes on nothing and nothing is carried. (Worked from February's documents alone, as
// before: 8400 in cash and -360 a head carried; with January's credit but without its negative liability,
// 3360 a head would leave 240 a head of credit for IGST and 1920 in cash.)
TEST_F(TrialLedgerRoutesTest, TheCreditLedgerAndNegativeLiabilityRunIntoTheNextMonths) {
    ASSERT_NO_FATAL_FAILURE(bookDecember());
    m_clock.set(QDateTime(QDate(2027, 1, 15), QTime(10, 0)));
    EXPECT_EQ(giveBack("cn-6", "sale-2", {{1, 5}}, "cash")["note_no"], "CN/26-27/0006");
    buyDolo("pur-3", "apex", "APX/131", "2027-01-12", 10, 6000);
    m_clock.set(QDateTime(QDate(2027, 2, 15), QTime(10, 0)));
    EXPECT_EQ(post("/purchase-returns",
                   Json{{"id", "dn-2"},
                        {"device_id", "dev-1"},
                        {"purchase_id", "pur-3"},
                        {"lines", Json::array({Json{{"purchase_item_id", 1},
                                                    {"qty", 1}}})}})["purchase_return"]["total_paise"],
              6700);
    EXPECT_EQ(sell("sale-5", {{"dolo-b", 50}}, false)["invoice_no"], "INV/26-27/000005");
    ASSERT_TRUE(m_server->putBill(
        "meera@shop.in", interStateBill("sale-6", "INV/26-27/000006", 20, "2027-02-15T05:00:00.000Z")));

    const Figure figures[] = {
        {"2027-01", "/outward_taxable", "0 -300 -300"},
        {"2027-01", "/itc/net", "0 3600 3600"},
        {"2027-01", "/payment/tax_payable", "0 0 0"},
        {"2027-01", "/payment/cash_payable", "0 0 0 = 0"},
        {"2027-01", "/payment/negative_liability/brought_forward", "0 0 0"},
        {"2027-01", "/payment/negative_liability/carried_forward", "0 300 300"},
        {"2027-01", "/credit_ledger/opening", "0 0 0 = 0"},
        {"2027-01", "/credit_ledger/credited", "0 3600 3600"},
        {"2027-01", "/credit_ledger/used", "0 0 0 = 0"},
        {"2027-01", "/credit_ledger/closing", "0 3600 3600 = 7200"},
        {"2027-01", "/payment/itc_carried_forward", "0 3600 3600 = 7200"},
        {"2027-02", "/outward_taxable", "2400 3000 3000"},
        {"2027-02", "/itc/available", "0 0 0"},
        {"2027-02", "/itc/reversed", "0 360 360"},
        {"2027-02", "/itc/net", "0 -360 -360"},
        {"2027-02", "/payment/itc_reversal_payable", "0 360 360"},
        {"2027-02", "/payment/negative_liability/brought_forward", "0 300 300"},
        {"2027-02", "/payment/tax_payable", "2400 3060 3060"},
        {"2027-02", "/credit_ledger/opening", "0 3600 3600 = 7200"},
        {"2027-02", "/credit_ledger/credited", "0 0 0"},
        {"2027-02", "/payment/itc_set_off/igst", "0 0 0"},
        {"2027-02", "/payment/itc_set_off/cgst", "540 3060 0"},
        {"2027-02", "/payment/itc_set_off/sgst", "540 0 3060"},
        {"2027-02", "/payment/itc_used", "1080 3060 3060"},
        {"2027-02", "/credit_ledger/used", "0 3600 3600 = 7200"},
        {"2027-02", "/payment/cash_payable", "1320 0 0 = 1320"},
        {"2027-02", "/credit_ledger/closing", "0 0 0 = 0"},
        {"2027-02", "/payment/itc_carried_forward", "0 0 0 = 0"},
        {"2027-02", "/payment/negative_liability/carried_forward", "0 0 0"},
    };
    std::map<std::string, Json> returns;
    for (const char* month : {"2026-12", "2027-01", "2027-02", "2027-03"})
        returns[month] = get(QStringLiteral("/gst/gstr3b"), {{"month", month}});
    for (const Figure& f : figures) {
        SCOPED_TRACE(std::string(f.month) + " " + f.at);
        EXPECT_EQ(headsOf(returns[f.month].at(Json::json_pointer(f.at))), f.heads);
    }
    // Each month opens on what the one before it closed on, and a month after the last document (March)
    // opens on February's nothing.
    const char* order[] = {"2026-12", "2027-01", "2027-02", "2027-03"};
    for (size_t i = 1; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        const Json& before = returns[order[i - 1]];
        const Json& now = returns[order[i]];
        EXPECT_EQ(now["credit_ledger"]["opening"], before["credit_ledger"]["closing"]);
        EXPECT_EQ(now["payment"]["negative_liability"]["brought_forward"],
                  before["payment"]["negative_liability"]["carried_forward"]);
    }
    EXPECT_EQ(returns["2027-02"]["inter_state_unregistered"].dump(),
              R"([{"place_of_supply":"29","taxable_paise":20000,"igst_paise":2400}])");
    EXPECT_EQ(get(QStringLiteral("/gst/gstr3b"), {{"month", "2027-02"}}), returns["2027-02"])
        << "asking again, after later months, answers the same";
}

// Input credit needs a tax invoice of a registered supplier: a purchase from a supplier without a GSTIN
// gives none, its debit note takes none back, and its tax is part of what its goods cost (paise):
//
// May 2027, no sales:
//   LOC/1 (10 May)    Pune Health Mart, no GSTIN: 1000 strips of Dolo at 5000: taxable 5000000,
//                     300000 + 300000; a strip costs the shop 5600 with its tax
//   APX/201 (12 May)  Apex Pharma: 10 strips at 6000: taxable 60000, 3600 + 3600; a strip costs 6000
// Credit available 3600 a head, from Apex alone, none used: 7200 carried forward.
//
// June 2027:
//   DN/27-28/0001     100 strips back to Pune Health Mart from LOC/1: 500000, 30000 + 30000, no credit back
//   INV/27-28/000001  walk-in, cash: 50 tablets of LOC/1: taxable 50000, 3000 + 3000, costing 28000
// Tax payable 3000 a head, all of it from May's credit: nothing in cash, 600 a head carried forward.
TEST_F(TrialLedgerRoutesTest, APurchaseFromASupplierWithoutAGstinGivesNoInputCreditAndCostsItsTax) {
    ASSERT_NO_FATAL_FAILURE(stockTheShop());
    Json supplier{{"id", "phm"},        {"type", "supplier"},         {"name", "Pune Health Mart"},
                  {"phone", nullptr},   {"gstin", nullptr},           {"state_code", "27"},
                  {"address", nullptr}, {"opening_balance_paise", 0}, {"notes", nullptr}};
    post("/parties", supplier);
    m_clock.set(QDateTime(QDate(2027, 5, 20), QTime(10, 0)));
    buyDolo("pur-l", "phm", "LOC/1", "2027-05-10", 1000, 5000);
    buyDolo("pur-a", "apex", "APX/201", "2027-05-12", 10, 6000);
    m_clock.set(QDateTime(QDate(2027, 6, 15), QTime(10, 0)));
    post("/purchase-returns", Json{{"id", "dn-l"},
                                   {"device_id", "dev-1"},
                                   {"purchase_id", "pur-l"},
                                   {"lines", Json::array({Json{{"purchase_item_id", 1}, {"qty", 100}}})}});
    const auto batchOf = [&](const char* purchaseId) {
        return get(QStringLiteral("/purchases/%1")
                       .arg(QLatin1String(purchaseId)))["purchase"]["items"][0]["batch_id"]
            .get<std::string>();
    };
    const std::string local = batchOf("pur-l");
    sell("sale-l", {{local, 50}}, false);

    const auto rateOf = [&](const std::string& batchId) {
        return m_server->row("meera@shop.in", "batches", batchId)["purchase_rate_paise"];
    };
    EXPECT_EQ(rateOf(local), 5600) << "its tax is part of its cost";
    EXPECT_EQ(rateOf(batchOf("pur-a")), 6000);
    const Json profit =
        get(QStringLiteral("/reports/profit"), {{"from", "2027-06-01"}, {"to", "2027-06-30"}});
    EXPECT_EQ(profit["totals"]["revenue_paise"], 50000);
    EXPECT_EQ(profit["totals"]["cost_paise"], 28000);

    const Figure figures[] = {
        {"2027-05", "/itc/available", "0 3600 3600"},
        {"2027-05", "/itc/net", "0 3600 3600"},
        {"2027-05", "/payment/cash_payable", "0 0 0 = 0"},
        {"2027-05", "/payment/itc_carried_forward", "0 3600 3600 = 7200"},
        {"2027-06", "/outward_taxable", "0 3000 3000"},
        {"2027-06", "/itc/available", "0 0 0"},
        {"2027-06", "/itc/reversed", "0 0 0"},
        {"2027-06", "/payment/itc_reversal_payable", "0 0 0"},
        {"2027-06", "/payment/tax_payable", "0 3000 3000"},
        {"2027-06", "/credit_ledger/opening", "0 3600 3600 = 7200"},
        {"2027-06", "/payment/itc_used", "0 3000 3000"},
        {"2027-06", "/payment/cash_payable", "0 0 0 = 0"},
        {"2027-06", "/payment/itc_carried_forward", "0 600 600 = 1200"},
    };
    const auto expectFigures = [&](const std::string& when) {
        SCOPED_TRACE(when);
        std::map<std::string, Json> returns;
        for (const char* month : {"2027-05", "2027-06"})
            returns[month] = get(QStringLiteral("/gst/gstr3b"), {{"month", month}});
        for (const Figure& f : figures) {
            SCOPED_TRACE(std::string(f.month) + " " + f.at);
            EXPECT_EQ(headsOf(returns[f.month].at(Json::json_pointer(f.at))), f.heads);
        }
    };
    expectFigures("as recorded");
    // The GSTIN the purchase was recorded with counts, not the one its party has since.
    supplier["gstin"] = gstinOf("27AAKFP7311Q1Z").toStdString();
    const ApiResponse edited =
        awaited(client().patchResult(QStringLiteral("/parties/phm"), supplier, m_token));
    ASSERT_EQ(edited.status, 200) << edited.body.value_or(Json()).dump();
    expectFigures("after the supplier got a GSTIN");
}

// A bill with goods back on a credit note is neither edited nor cancelled: the edit would put the returned
// units back a second time and drop its notes from the customer's account.
TEST_F(TrialLedgerRoutesTest, ABillWithACreditNoteIsNotEditedAndNotCancelled) {
    ASSERT_NO_FATAL_FAILURE(bookDecember());
    const auto doloUnits = [&] {
        return m_server->row("meera@shop.in", "batches", "dolo-b")["qty_units"].get<qint64>();
    };
    const qint64 before = doloUnits();
    Json edit{
        {"device_id", "dev-1"},
        {"payment_mode", "credit"},
        {"party_id", "sai"},
        {"customer_name", "Sai Clinic"},
        {"lines", Json::array({Json{{"batch_id", "dolo-b"}, {"qty_units", 20}, {"mrp_paise", 11200}}})}};
    const ApiResponse r = awaited(client().patchResult(QStringLiteral("/bills/sale-1"), edit, m_token));
    ASSERT_EQ(r.status, 422);
    EXPECT_EQ((*r.body)["message"], "This bill can't be edited: goods from it came back on a credit note.");
    EXPECT_EQ(doloUnits(), before);
    EXPECT_EQ(get(QStringLiteral("/bills/sale-1"))["bill"]["items"].size(), 2u);
    EXPECT_EQ(post("/bills/sale-1/cancel", Json{{"device_id", "dev-1"}}, 422)["message"],
              "This bill can't be cancelled: goods from it came back on a credit note.");
}

// Paying a purchase: what can be paid against it, its status, and a cancelled payment on account
// setting nothing against it any more. A debit note on the paid purchase leaves the supplier owing the
// shop, until the payment it outweighs is cancelled. Cancelling the purchase is refused while its debit
// notes stand, as is cancelling a bill with a credit note.
TEST_F(TrialLedgerRoutesTest, APurchaseIsPaidDownToNothingAndItsReturnsKeepItFromBeingCancelled) {
    ASSERT_NO_FATAL_FAILURE(bookDecember());
    const auto purchase = [&] {
        return get(QStringLiteral("/purchases/pur-1"))["purchase"];
    };
    const auto balance = [&] {
        return get(QStringLiteral("/parties/apex"))["party"]["balance_paise"];
    };

    EXPECT_EQ(pay("pay-over", 6001, "pur-1", 422)["errors"]["amount_paise"][0],
              "Only ₹60.00 is due on APX/118.");
    Json received = Json{{"id", "pay-in"},
                         {"device_id", "dev-1"},
                         {"party_id", "apex"},
                         {"direction", "in"},
                         {"amount_paise", 100},
                         {"mode", "cash"},
                         {"payment_date", "2026-12-14"},
                         {"purchase_id", "pur-1"}};
    EXPECT_EQ(post("/payments", received, 422)["errors"]["purchase_id"][0],
              "This purchase is not open for this party.");

    post("/payments/pay-advance/cancel", Json::object(), 200);
    EXPECT_EQ(purchase()["outstanding_paise"], 11000) << "nothing on account is set against it";
    EXPECT_EQ(purchase()["payment_status"], "part_paid");
    EXPECT_EQ(balance(), -11000);
    pay("pay-rest", 11000, "pur-1");
    EXPECT_EQ(purchase()["outstanding_paise"], 0);
    EXPECT_EQ(purchase()["payment_status"], "paid");
    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(get(QStringLiteral("/parties/apex"))["open_documents"].size(), 0u);
    const Json listed = get(QStringLiteral("/purchases"), {{"q", "APX/118"}})["data"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["payment_status"], "paid");

    EXPECT_EQ(post("/purchases/pur-1/cancel", Json{{"device_id", "dev-1"}}, 422)["message"],
              "This purchase can't be cancelled: goods from it went back to the supplier on a debit note. "
              "Return the rest of its goods instead.");
    EXPECT_EQ(purchase()["status"], "active");
    EXPECT_EQ(post("/bills/sale-2/cancel", Json{{"device_id", "dev-1"}}, 422)["message"],
              "This bill can't be cancelled: goods from it came back on a credit note.");
    EXPECT_EQ(balance(), 0);

    // Another strip back on the paid purchase: 7000 that the supplier now owes, no document due.
    post("/purchase-returns", Json{{"id", "dn-2"},
                                   {"device_id", "dev-1"},
                                   {"purchase_id", "pur-1"},
                                   {"lines", Json::array({Json{{"purchase_item_id", 1}, {"qty", 1}}})}});
    EXPECT_EQ(purchase()["outstanding_paise"], 0);
    EXPECT_EQ(balance(), 7000);
    EXPECT_EQ(get(QStringLiteral("/parties/apex"))["open_documents"].size(), 0u);
    // The last payment cancelled: 28000 less two notes of 7000 and the first payment of 10000.
    post("/payments/pay-rest/cancel", Json::object(), 200);
    EXPECT_EQ(purchase()["outstanding_paise"], 4000);
    EXPECT_EQ(balance(), -4000);
}

// Money received on account settles the customer's oldest bills first, and an advance settles a bill
// made after it.
TEST_F(TrialLedgerRoutesTest, MoneyOnAccountSettlesTheOldestDocumentsFirst) {
    ASSERT_NO_FATAL_FAILURE(bookTheSampleLedger());
    // p-1: b1 (20 Nov) 56000 due, b2 (10 Dec) 28000 less 10000 at the counter = 18000; 20000 on account
    // settles b1 in part: 36000 and 18000 still due, 54000 with the opening 10000 making the balance 64000.
    Json p1 = get(QStringLiteral("/parties/p-1"));
    EXPECT_EQ(p1["party"]["balance_paise"], 64000);
    ASSERT_EQ(p1["open_documents"].size(), 2u);
    EXPECT_EQ(p1["open_documents"][0]["id"], "b1");
    EXPECT_EQ(p1["open_documents"][0]["outstanding_paise"], 36000);
    EXPECT_EQ(p1["open_documents"][1]["outstanding_paise"], 18000);
    const Json b1 = get(QStringLiteral("/bills/b1"))["bill"];
    EXPECT_EQ(b1["balance_paise"], 36000) << "the bill says what its customer's page says";
    EXPECT_EQ(b1["paid_paise"], 20000);
    EXPECT_EQ(get(QStringLiteral("/bills"), {{"due", "1"}})["summary"]["due_paise"], 54000);

    // p-2 pays 30000 ahead; a bill of 28000 made later is settled by it and leaves 2000 on account.
    post("/payments", Json{{"id", "pay-ahead"},
                           {"device_id", "dev-1"},
                           {"party_id", "p-2"},
                           {"direction", "in"},
                           {"amount_paise", 30000},
                           {"mode", "cash"},
                           {"payment_date", "2026-12-12"}});
    ASSERT_TRUE(m_server->putBill("meera@shop.in",
                                  trial::sampleCreditBill("b3", "p-2", QDate(2026, 12, 13), 25000, 0)));
    const Json p2 = get(QStringLiteral("/parties/p-2"));
    EXPECT_EQ(p2["party"]["balance_paise"], -2000);
    EXPECT_EQ(p2["open_documents"].size(), 0u);
    EXPECT_EQ(get(QStringLiteral("/bills/b3"))["bill"]["balance_paise"], 0);
}

// Notes of large inter-state bills to walk-in buyers (B2C large, above ₹1 lakh) go under CDNUR; notes of
// small ones are netted in B2C small, and in the inter-state supplies to unregistered buyers of GSTR-3B.
TEST_F(TrialLedgerRoutesTest, NotesOfLargeInterStateWalkInBillsGoUnderCdnurAndSmallOnesAreNetted) {
    ASSERT_NO_FATAL_FAILURE(stockTheShop());
    // To Karnataka (29), IGST 12 % inside the MRP of ₹11.20 a tablet: 9000 tablets 10080000 (taxable
    // 9000000, IGST 1080000), a B2C large bill; 100 tablets 112000 (100000, 12000), a small one. Back
    // come 100 tablets of the large bill (100000, 12000) and 50 of the small one (50000, 6000).
    ASSERT_TRUE(m_server->putBill("meera@shop.in", interStateBill("large", "INV/26-27/000010", 9000)));
    ASSERT_TRUE(m_server->putBill("meera@shop.in", interStateBill("small", "INV/26-27/000011", 100)));
    giveBack("cn-large", "large", {{1, 100}}, "cash");
    giveBack("cn-small", "small", {{1, 50}}, "cash");

    const Json gstr1 = get(QStringLiteral("/gst/gstr1"), {{"month", "2026-12"}});
    ASSERT_EQ(gstr1["b2cl"].size(), 1u);
    EXPECT_EQ(gstr1["b2cl"][0]["invoice_no"], "INV/26-27/000010");
    EXPECT_EQ(gstr1["b2cl"][0]["invoice_value_paise"], 10080000) << "as invoiced";
    ASSERT_EQ(gstr1["cdnur"].size(), 1u);
    EXPECT_EQ(gstr1["cdnur"][0]["invoice_no"], "INV/26-27/000010");
    EXPECT_EQ(gstr1["cdnur"][0]["place_of_supply"], "29");
    EXPECT_EQ(gstr1["cdnur"][0]["rates"][0]["igst_paise"], 12000);
    EXPECT_EQ(gstr1["cdnr"].size(), 0u);
    EXPECT_EQ(gstr1["b2cs"].dump(),
              R"([{"type":"OE","place_of_supply":"29","supply_type":"INTER","gst_rate_bp":1200,)"
              R"("taxable_paise":50000,"igst_paise":6000,"cgst_paise":0,"sgst_paise":0}])");
    const Json gstr3b = get(QStringLiteral("/gst/gstr3b"), {{"month", "2026-12"}});
    EXPECT_EQ(gstr3b["inter_state_unregistered"].dump(),
              R"([{"place_of_supply":"29","taxable_paise":8950000,"igst_paise":1074000}])");
}

// An inter-state bill to a walk-in buyer is B2C large above ₹2.5 lakh when made before 1 August 2024, above
// ₹1 lakh from then on: 13500 tablets are ₹1,51,200, 25000 tablets ₹2,80,000.
TEST_F(TrialLedgerRoutesTest, TheB2cLargeThresholdFollowsTheInvoiceDate) {
    ASSERT_NO_FATAL_FAILURE(stockTheShop());
    struct Case {
        const char* id;
        qint64 tablets;
        const char* billDate;
        const char* month;
        bool large;
    };
    const Case cases[] = {{"jul-small", 13500, "2024-07-31T12:00:00.000Z", "2024-07", false},
                          {"jul-large", 25000, "2024-07-15T05:00:00.000Z", "2024-07", true},
                          {"aug-large", 13500, "2024-08-01T04:00:00.000Z", "2024-08", true}};
    for (const Case& c : cases)
        ASSERT_TRUE(m_server->putBill("meera@shop.in", interStateBill(c.id, c.id, c.tablets, c.billDate)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Json gstr1 = get(QStringLiteral("/gst/gstr1"), {{"month", c.month}});
        bool inB2cl = false;
        for (const Json& invoice : gstr1["b2cl"])
            inB2cl = inB2cl || invoice["invoice_no"] == c.id;
        bool inB2cs = false;
        for (const Json& row : gstr1["b2cs"])
            inB2cs = inB2cs || row["taxable_paise"] == 1000 * c.tablets;
        EXPECT_EQ(inB2cl, c.large);
        EXPECT_EQ(inB2cs, !c.large);
    }
}

// A bill edited after a payment against it keeps that payment: its balance agrees with its customer's.
TEST_F(TrialLedgerRoutesTest, AnEditedBillKeepsThePaymentsAgainstIt) {
    ASSERT_NO_FATAL_FAILURE(stockTheShop());
    sell("sale-1", {{"dolo-b", 20}}, true); // 22400 on credit
    post("/payments", Json{{"id", "pay-1"},
                           {"device_id", "dev-1"},
                           {"party_id", "sai"},
                           {"direction", "in"},
                           {"amount_paise", 10000},
                           {"mode", "cash"},
                           {"payment_date", "2026-12-14"},
                           {"bill_id", "sale-1"}});
    Json edit{
        {"device_id", "dev-1"},
        {"payment_mode", "credit"},
        {"party_id", "sai"},
        {"customer_name", "Sai Clinic"},
        {"customer_gstin", gstinOf("27AAJFS5521C1Z").toStdString()},
        {"lines", Json::array({Json{{"batch_id", "dolo-b"}, {"qty_units", 30}, {"mrp_paise", 11200}}})}};
    const ApiResponse r = awaited(client().patchResult(QStringLiteral("/bills/sale-1"), edit, m_token));
    ASSERT_EQ(r.status, 200);
    // 30 tablets 33600, less the 10000 paid against it.
    EXPECT_EQ((*r.body)["bill"]["balance_paise"], 23600);
    EXPECT_EQ((*r.body)["bill"]["paid_paise"], 10000);
    EXPECT_EQ(get(QStringLiteral("/parties/sai"))["party"]["balance_paise"], 23600);
}

// A supplier without a GSTIN supplies from the state its party names, else from the shop's: from Karnataka
// (29) to the shop in Maharashtra (27) its purchase and the debit note on it are taxed IGST, from its own
// state CGST and SGST. Neither gives input credit nor takes any back, and its account runs on the totals.
TEST_F(TrialLedgerRoutesTest, APurchaseFromASupplierWithoutAGstinIsTaxedByItsPartysState) {
    ASSERT_NO_FATAL_FAILURE(stockTheShop());
    struct Case {
        const char* id;
        Json stateCode;
        const char* place;
        bool inter;
        const char* bought; // the purchase's heads and total, as headsOf writes them
        const char* sentBack;
    };
    // 10 strips at ₹50 (50000 taxable, 12 % on top), 2 of them sent back (10000 taxable).
    const Case cases[] = {
        {"mysuru", "29", "29", true, "6000 0 0 = 56000", "1200 0 0 = 11200"},
        {"thane", "27", "27", false, "0 3000 3000 = 56000", "0 600 600 = 11200"},
        {"nearby", nullptr, "27", false, "0 3000 3000 = 56000", "0 600 600 = 11200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string id = c.id;
        post("/parties", Json{{"id", id},
                              {"type", "supplier"},
                              {"name", "Supplier " + id},
                              {"phone", nullptr},
                              {"gstin", nullptr},
                              {"state_code", c.stateCode},
                              {"address", nullptr},
                              {"opening_balance_paise", 0},
                              {"notes", nullptr}});
        buyDolo("pur-" + id, id, "INV-" + id, "2026-12-05", 10, 5000);
        const Json purchase = get(QString::fromStdString("/purchases/pur-" + id))["purchase"];
        EXPECT_EQ(purchase["is_inter_state"], c.inter);
        EXPECT_EQ(headsOf(purchase), c.bought);
        const Json note = post(
            "/purchase-returns",
            Json{{"id", "dn-" + id},
                 {"device_id", "dev-1"},
                 {"purchase_id", "pur-" + id},
                 {"lines", Json::array({Json{{"purchase_item_id", 1}, {"qty", 2}}})}})["purchase_return"];
        EXPECT_EQ(note["is_inter_state"], c.inter);
        EXPECT_EQ(note["place_of_supply"], c.place);
        EXPECT_EQ(headsOf(note), c.sentBack);

        const Json detail = get(QString::fromStdString("/parties/" + id));
        EXPECT_EQ(detail["party"]["balance_paise"], -44800);
        EXPECT_EQ(get(QString::fromStdString("/parties/" + id + "/ledger"))["closing_paise"], -44800);
        ASSERT_EQ(detail["open_documents"].size(), 1u);
        EXPECT_EQ(detail["open_documents"][0]["outstanding_paise"], 44800);
    }
    const Json gstr3b = get(QStringLiteral("/gst/gstr3b"), {{"month", "2026-12"}});
    for (const char* at : {"/itc/available", "/itc/reversed", "/itc/net"}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(headsOf(gstr3b.at(Json::json_pointer(at))), "0 0 0");
    }
}

// A debit note is supplied where its purchase was: a supplier without a GSTIN that moves from Karnataka
// (29) to Maharashtra (27) after the purchase still gets a note with IGST and place 29, as the purchase had.
TEST_F(TrialLedgerRoutesTest, ADebitNoteKeepsThePlaceOfSupplyOfItsPurchase) {
    ASSERT_NO_FATAL_FAILURE(stockTheShop());
    Json supplier{{"id", "mover"},      {"type", "supplier"},         {"name", "Supplier mover"},
                  {"phone", nullptr},   {"gstin", nullptr},           {"state_code", "29"},
                  {"address", nullptr}, {"opening_balance_paise", 0}, {"notes", nullptr}};
    post("/parties", supplier);
    buyDolo("pur-mover", "mover", "INV-mover", "2026-12-05", 10, 5000);
    const Json purchase = get(QStringLiteral("/purchases/pur-mover"))["purchase"];
    EXPECT_EQ(purchase["is_inter_state"], true);

    supplier["state_code"] = "27";
    const ApiResponse moved =
        awaited(client().patchResult(QStringLiteral("/parties/mover"), supplier, m_token));
    ASSERT_EQ(moved.status, 200) << moved.body.value_or(Json()).dump();
    const Json note =
        post("/purchase-returns",
             Json{{"id", "dn-mover"},
                  {"device_id", "dev-1"},
                  {"purchase_id", "pur-mover"},
                  {"lines", Json::array({Json{{"purchase_item_id", 1}, {"qty", 2}}})}})["purchase_return"];
    EXPECT_EQ(note["is_inter_state"], true);
    EXPECT_EQ(note["place_of_supply"], "29");
    EXPECT_EQ(headsOf(note), "1200 0 0 = 11200");
}

// A bill whose customer GSTIN is not a valid one is refused as a party with it is, with the sentence the
// counter shows, whether it is made or edited: nothing is sold or stored, and the month's returns do not
// count it.
TEST_F(TrialLedgerRoutesTest, ABillWithAGstinThatIsNotValidIsRefusedAndStoresNothing) {
    ASSERT_NO_FATAL_FAILURE(stockTheShop());
    sell("sale-1", {{"dolo-b", 10}}, true);
    const auto doloUnits = [&] {
        return m_server->row("meera@shop.in", "batches", "dolo-b")["qty_units"].get<qint64>();
    };
    const qint64 units = doloUnits();
    const std::string valid = gstinOf("27AAJFS5521C1Z").toStdString();
    std::string wrongCheck = valid;
    wrongCheck.back() = wrongCheck.back() == 'A' ? 'B' : 'A';
    const Json gstins[] = {Json(wrongCheck), Json(QString::fromStdString(valid).toLower().toStdString()),
                           Json(valid.substr(0, 14)), Json(27)};
    const Json expectedErrors{{"customer_gstin", Json::array({"The customer's GSTIN is not valid."})}};
    for (const Json& gstin : gstins) {
        SCOPED_TRACE(gstin.dump());
        Json body{
            {"device_id", "dev-1"},
            {"payment_mode", "credit"},
            {"party_id", "sai"},
            {"customer_name", "Sai Clinic"},
            {"customer_gstin", gstin},
            {"lines", Json::array({Json{{"batch_id", "dolo-b"}, {"qty_units", 5}, {"mrp_paise", 11200}}})}};
        const auto expectRefused = [&](const ApiResponse& r) {
            EXPECT_EQ(r.status, 422);
            EXPECT_EQ(r.body.value_or(Json::object())["errors"], expectedErrors);
            EXPECT_EQ(BillingApi::errorMessage(r.status, r.body).toStdString(),
                      "The customer's GSTIN is not valid.");
        };
        Json made = body;
        made["id"] = "sale-bad";
        expectRefused(awaited(client().postResult(QStringLiteral("/bills"), made, m_token)));
        expectRefused(awaited(client().patchResult(QStringLiteral("/bills/sale-1"), body, m_token)));
        Json party{{"id", "bad-gstin"}, {"type", "customer"}, {"name", "Bad GSTIN"}, {"gstin", gstin}};
        EXPECT_EQ(post("/parties", party, 422)["errors"]["gstin"][0], "This GSTIN is not valid.");
    }
    get(QStringLiteral("/bills/sale-bad"), {}, 404);
    EXPECT_EQ(get(QStringLiteral("/bills/sale-1"))["bill"]["items"][0]["qty_units"], 10);
    EXPECT_EQ(doloUnits(), units);
    const Json gstr1 = get(QStringLiteral("/gst/gstr1"), {{"month", "2026-12"}});
    EXPECT_EQ(gstr1["summary"]["bills"]["count"], 1);
    ASSERT_EQ(gstr1["b2b"].size(), 1u);
    EXPECT_EQ(gstr1["b2b"][0]["gstin"], valid);
    EXPECT_EQ(gstr1["b2b"][0]["invoice_count"], 1);
}
