// The trial server's ledger, payment cancelling, party deleting and GST return routes.
#include "support/trial/TrialServer.h"

#include "services/ApiClient.h"
#include "support/AwaitTask.h"
#include "support/trial/TrialAccountsBook.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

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

    FixedClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    std::unique_ptr<trial::TrialServer> m_server;
    QString m_token;
};

TEST_F(TrialLedgerRoutesTest, LedgerRunsTheBalanceAndBringsEarlierEntriesForward) {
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
