// The GST returns screen: the months offered, the loads of each month and return, the cards of both
// returns from fixture reports, the notices, and the files shared.
#include "AccountsFixture.h"

#include "domain/GstrCsv.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/GstReportCards.h"
#include "presentation/screens/accounts/GstReportsScreen.h"
#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/MessageBars.h"
#include "support/AwaitTask.h"
#include "support/PlatformFakes.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <future>

namespace {

Json gstr1Report() {
    const auto tax = [](qint64 taxable, qint64 igst, qint64 cgst, qint64 sgst) {
        return Json{
            {"taxable_paise", taxable}, {"igst_paise", igst}, {"cgst_paise", cgst}, {"sgst_paise", sgst}};
    };
    Json hsnB2b = Json::array({tax(1000, 0, 60, 60), tax(2000, 0, 120, 120)});
    Json hsnB2c = Json::array({tax(300, 0, 9, 9), tax(400, 48, 0, 0), tax(500, 0, 30, 30), "not a row"});
    return Json{
        {"month", "2026-03"},
        {"gstin", nullptr},
        {"disclaimer", "Check before filing."},
        {"summary",
         {{"bills", {{"count", 12}}}, {"credit_notes", {{"count", 2}}}, {"net", tax(4200, 48, 219, 219)}}},
        {"b2b",
         Json::array({Json{{"gstin", "27AAJFS5521C1ZX"}, {"invoice_count", 3}, {"taxable_paise", 250000}},
                      Json{{"gstin", "29AAGFS1904K1ZY"},
                           {"name", "Sai Clinic"},
                           {"invoice_count", 1},
                           {"taxable_paise", 99.9}}})},
        {"b2cl", Json::array()},
        {"b2cs",
         Json::array({Json{{"place_of_supply", 27}, {"gst_rate_bp", 1200}, {"taxable_paise", 84000}}})},
        {"cdnr", Json::array()},
        {"cdnur", Json::array({Json{{"note_no", "CN/25-26/0001"}, {"note_value_paise", 26880}}})},
        {"hsn", {{"b2b", hsnB2b}, {"b2c", hsnB2c}}},
        {"documents", Json::array({Json{{"nature", "Invoices for outward supply"},
                                        {"from", "INV/1"},
                                        {"to", "INV/12"},
                                        {"net_issued", 12},
                                        {"cancelled", 1}},
                                   Json{{"nature", "Credit notes"}}})}};
}

Json gstr3bReport() {
    return Json{
        {"month", "2026-03"},
        {"gstin", "27AAPFU0939F1ZV"},
        {"registered", true},
        {"outward_taxable",
         {{"taxable_paise", 500000}, {"igst_paise", 0}, {"cgst_paise", 30000}, {"sgst_paise", 30000}}},
        {"outward_nil_rated", {{"taxable_paise", 1500}}},
        {"itc",
         {{"available", {{"igst_paise", 0}, {"cgst_paise", 8000}, {"sgst_paise", 8000}}},
          {"reversed", {{"cgst_paise", 500}, {"sgst_paise", 500}}},
          {"net", {{"cgst_paise", 7500}, {"sgst_paise", 7500}}}}},
        {"payment",
         {{"cash_payable", {{"cgst_paise", 22500}, {"sgst_paise", 22500}, {"total_paise", 45000}}},
          {"itc_carried_forward", {{"total_paise", 0}}}}}};
}

class GstReportsScreenTest : public AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_seams.share = m_shareSheet;
    }
    GstReportsScreen* openGst(int width = 1280) {
        auto* screen =
            new GstReportsScreen(*m_accounting, *m_auth, m_clock,
                                 AccountingShare(m_seams, m_dir.filePath(QStringLiteral("share"))));
        openPage<bool>(screen, width, 900, 960);
        return screen;
    }
    // The report's answer applied, and the cards it made shown (a widget added to a shown page shows on
    // the next turn of the event loop).
    bool shown(GstReportsScreen* s) {
        const bool done = waitUntil([&] { return s->report() && !s->isLoading(); });
        QApplication::processEvents();
        return done;
    }

    QTemporaryDir m_dir;
    PlatformSeams m_seams;
    std::shared_ptr<FakeShareSheet> m_shareSheet = std::make_shared<FakeShareSheet>();
};

TEST_F(GstReportsScreenTest, OffersTwentyFourMonthsAndLoadsTheCurrentOnesGstr1) {
    m_server.on("GET", "/gst/gstr1", FakeReply::json(200, gstr1Report()));
    GstReportsScreen* screen = openGst();
    ASSERT_TRUE(shown(screen));
    ASSERT_EQ(screen->months().size(), 24);
    EXPECT_EQ(screen->monthField()->count(), 24);
    EXPECT_EQ(screen->monthField()->itemText(0), QStringLiteral("March 2026"));
    EXPECT_EQ(screen->monthField()->itemText(23), QStringLiteral("April 2024"));
    const auto asked = m_server.requestsTo("GET", "/gst/gstr1");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("month"), "2026-03");

    const QStringList shownTexts = texts();
    for (const char* text : {"Your shop has no GSTIN in Shop & invoice details.", "27AAJFS5521C1ZX · 3 inv.",
                             "Sai Clinic · 1 inv.", "₹0.99", "27 - Maharashtra · 12%",
                             "CN/25-26/0001 against -", "Invoices for outward supply (INV/1 - INV/12)",
                             "12 + 1 cancelled", "Credit notes", "0 + 0 cancelled", "₹42.00", "₹2.19"}) {
        EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(text))) << text;
    }
    // "HSN rows" counts both lists' rows; the sums below it add them all.
    const Json hsn = gstr1Report()["hsn"];
    QList<Json> rows = GstReportCards::l(hsn, "b2b") + GstReportCards::l(hsn, "b2c");
    EXPECT_EQ(rows.size(), 5);
    EXPECT_EQ(GstReportCards::sumRates(rows),
              (Json{{"taxable_paise", 4200}, {"igst_paise", 48}, {"cgst_paise", 219}, {"sgst_paise", 219}}));
    EXPECT_EQ(GstReportCards::sumRates({}),
              (Json{{"taxable_paise", 0}, {"igst_paise", 0}, {"cgst_paise", 0}, {"sgst_paise", 0}}));
    // "None" in the B2C large and credit-note cards only where their lists are empty.
    EXPECT_EQ(shownTexts.count(QStringLiteral("None")), 1);
}

TEST_F(GstReportsScreenTest, Gstr3bCardsAndAPillTapClearsTheReport) {
    m_server.on("GET", "/gst/gstr1", FakeReply::json(200, gstr1Report()));
    m_server.on("GET", "/gst/gstr3b", FakeReply::json(200, gstr3bReport()));
    GstReportsScreen* screen = openGst(600);
    ASSERT_TRUE(shown(screen));
    screen->chooseReturn(false);
    EXPECT_FALSE(screen->report().has_value()) << "a pill tap clears the report";
    ASSERT_TRUE(shown(screen));
    EXPECT_EQ(m_server.requestsTo("GET", "/gst/gstr3b").back().queryValue("month"), "2026-03");
    const QStringList shownTexts = texts();
    EXPECT_FALSE(shownTexts.contains(QStringLiteral("Your shop has no GSTIN in Shop & invoice details.")));
    for (const char* text : {"Available", "Reversed (debit notes)", "Net ITC", "₹5,000.00", "₹15.00",
                             "₹80.00", "₹450.00", "ITC carried forward"})
        EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(text))) << text;
}

TEST_F(GstReportsScreenTest, ALateAnswerForThePreviousMonthIsDropped) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    m_server.on("GET", "/gst/gstr1", [&](const RecordedRequest& r) {
        Json report = gstr1Report();
        report["month"] = r.queryValue("month").value_or("");
        if (r.queryValue("month") == std::optional<std::string>("2026-03"))
            released.wait_for(std::chrono::seconds(5));
        return FakeReply::json(200, report);
    });
    GstReportsScreen* screen = openGst();
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("GET", "/gst/gstr1").size() == 1u; }));
    screen->chooseMonth(1);
    ASSERT_TRUE(shown(screen));
    EXPECT_EQ((*screen->report())["month"], "2026-02");
    release.set_value();
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_EQ((*screen->report())["month"], "2026-02");
    EXPECT_EQ(screen->fileBase(), QStringLiteral("GSTR-1-2026-02"));
}

TEST_F(GstReportsScreenTest, OfflineThenTryAgainAndSignedOut) {
    std::unique_ptr<Outage> out = outage();
    out->down();
    auto* screen = new GstReportsScreen(*out->api, *m_auth, m_clock, AccountingShare(m_seams));
    openPage<bool>(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->failure().has_value(); }));
    QApplication::processEvents();
    EXPECT_EQ(screen->failure()->status, 0);
    EXPECT_TRUE(texts().contains(QStringLiteral("Accounts need internet")));
    out->up();
    out->server->on("GET", "/gst/gstr1", FakeReply::json(200, gstr1Report()));
    click(QStringLiteral("tryAgainButton"));
    ASSERT_TRUE(shown(screen));
    EXPECT_FALSE(screen->failure().has_value());

    signIn(false);
    auto* signedOut = new GstReportsScreen(*m_accounting, *m_auth, m_clock, AccountingShare(m_seams));
    openPage<bool>(signedOut);
    ASSERT_TRUE(waitUntil([&] { return signedOut->failure().has_value(); }));
    QApplication::processEvents();
    EXPECT_EQ(signedOut->failure()->status, 401);
    EXPECT_TRUE(texts().contains(QStringLiteral("Please log in again.")));
}

TEST_F(GstReportsScreenTest, SharesTheCsvAndTheJsonUnderTheReturnsName) {
    m_server.on("GET", "/gst/gstr1", FakeReply::json(200, gstr1Report()));
    GstReportsScreen* screen = openGst();
    ASSERT_TRUE(shown(screen));
    testsupport::awaitTask(screen->exportReport(true));
    testsupport::awaitTask(screen->exportReport(false));
    ASSERT_EQ(m_shareSheet->requests.size(), 2);
    const ShareRequest csv = m_shareSheet->requests[0];
    ASSERT_EQ(csv.files.size(), 1);
    EXPECT_TRUE(csv.files[0].endsWith(QStringLiteral("/GSTR-1-2026-03.csv")));
    EXPECT_EQ(csv.mimeType, QStringLiteral("text/csv"));
    EXPECT_EQ(csv.subject, QStringLiteral("GSTR-1-2026-03 (for review by your CA)"));
    QFile csvFile(csv.files[0]);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(csvFile.readAll()), *GstrCsv::gstr1(gstr1Report()).text);
    const ShareRequest json = m_shareSheet->requests[1];
    EXPECT_TRUE(json.files.value(0).endsWith(QStringLiteral("/GSTR-1-2026-03.json")));
    EXPECT_EQ(json.mimeType, QStringLiteral("application/json"));
    QFile jsonFile(json.files.value(0));
    ASSERT_TRUE(jsonFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(jsonFile.readAll().startsWith("{\n  \"month\": \"2026-03\""));

    m_shareSheet->fail = true;
    testsupport::awaitTask(screen->exportReport(true));
    EXPECT_TRUE(waitUntil([&] { return barText() == QStringLiteral("Could not share the file."); }));
}

} // namespace
