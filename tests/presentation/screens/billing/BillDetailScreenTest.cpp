/*
 * Tests the bill detail screen on top of its fixture. Each test builds a bill from invoice
 * fixtures, shows it on the navigation stack over fake platform seams and a fake server, and then
 * checks labels, pills, action tiles, menu keys, busy state, requests sent and where keyboard
 * focus lands. SetUp has to wire the accounting API and the fakes before any screen is made.
 * show() must run before any helper that reads m_detail. TearDown waits for the screen to go idle
 * before the base fixture goes away. Actions are started with spawn and answered by driving the
 * sheets and dialogs they push.
 */
#include "NewBillFixture.h"

#include "../../ReturnByKeys.h"

#include "AccountsFixtures.h"
#include "core/Spawn.h"
#include "data/db/SqliteConnection.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/ReturnScreen.h"
#include "presentation/screens/billing/ActionTiles.h"
#include "presentation/screens/billing/BillDetailScreen.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/StatusPill.h"
#include "services/AccountingApi.h"
#include "services/ApiClient.h"
#include "services/invoice/InvoiceFixtures.h"
#include "support/DialogAnswers.h"
#include "support/KeysLanding.h"
#include "support/LogCapture.h"
#include "support/PlatformFakes.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <set>

namespace {

class BillDetailScreenTest : public NewBillFixture {
protected:
    void SetUp() override {
        NewBillFixture::SetUp();
        // The token callback checks m_auth on each call, so a test with no signed-in user sends an
        // empty token rather than reading through a null pointer.
        const ApiSession session{[this] { return m_auth ? m_auth->token().value_or(QString()) : QString(); },
                                 {}};
        // This is built after the base SetUp because it takes m_api and m_clock from it;
        // m_services holds only the raw pointer, and ownership stays with m_accounting.
        m_accounting = std::make_unique<AccountingApi>(m_api, session, m_clock);
        m_services.accounting = m_accounting.get();
        // The seams share the fixture's fakes, so setting hold, fail, answers or showsDialog on
        // m_share, m_files or m_printer later in a test reaches the screen.
        m_seams.share = m_share;
        m_seams.files = m_files;
        m_seams.printer = m_printer;
        m_seams.links = m_links;
    }

    void TearDown() override {
        // m_detail is null when no screen was shown or it was deleted; otherwise this lets a
        // pending load or action finish before the base fixture is torn down.
        if (m_detail) {
            EXPECT_TRUE(waitUntil([this] { return !m_detail->isLoading() && !m_detail->isBusy(); }));
        }
        NewBillFixture::TearDown();
    }

    BillDetailScreen* show(BillDetailRequest request, int width = 900) {
        // Stock added through addStock is flushed before the screen is built, which the cancel
        // test relies on when it reads the batch id back from the database.
        flushStock();
        m_detail = new BillDetailScreen(m_services, std::move(request), m_db.helper(), m_seams);
        (void)m_nav->push({m_detail, RouteKind::Page, 960});
        // Resizing and processing events before returning lets the layout settle, so findChild and
        // textsOn see the screen at the requested width (900 unless a test passes another).
        resize(width, 900);
        m_window->show();
        QApplication::processEvents();
        return m_detail;
    }

    BillDetailScreen* showJson(const Json& json, bool justCreated = false) {
        // The bill is given inline with no id to fetch; compare the by-id request in the loading
        // test, where the bill slot is empty and "bill-1" is fetched.
        return show({invoicefixtures::bill(json), {}, justCreated, false});
    }

    // Labels come back in tile order, so comparing with a case list checks order as well as
    // content; the result is empty when the screen has no tile strip.
    [[nodiscard]] QStringList tileLabels() const {
        QStringList out;
        if (m_detail->tiles()) {
            for (const ActionTile* tile : m_detail->tiles()->tiles())
                out << tile->label();
        }
        return out;
    }

    // Menu actions are compared by object name ("save", "edit", "paid", "cancel"), not by their
    // visible text.
    [[nodiscard]] QStringList menuKeys() const {
        QStringList out;
        for (const QAction* a : m_detail->menu()->actions())
            out << a->objectName();
        return out;
    }

    // This is an exact match on a whole text from textsOn, not a substring search.
    [[nodiscard]] bool hasLabel(const QString& text) const { return textsOn(m_detail).contains(text); }

    // Chooses the first row of the layout sheet that is open.
    void pickA4() {
        // An ASSERT here returns only from this helper, so a caller keeps running and then fails
        // on its own wait; the extra processEvents lets the sheet's rows lay out before the click.
        ASSERT_TRUE(
            waitUntil([this] { return topPage()->objectName() == QStringLiteral("pickChoiceSheet"); }));
        QApplication::processEvents();
        testsupport::clickThroughWindow(topPage()->findChild<QWidget*>(QStringLiteral("option0")));
    }

    std::unique_ptr<AccountingApi> m_accounting;
    PlatformSeams m_seams;
    std::shared_ptr<FakeShareSheet> m_share = std::make_shared<FakeShareSheet>();
    std::shared_ptr<FakeFilePicker> m_files = std::make_shared<FakeFilePicker>();
    std::shared_ptr<FakeDocumentPrinter> m_printer = std::make_shared<FakeDocumentPrinter>();
    std::shared_ptr<FakeLinkOpener> m_links = std::make_shared<FakeLinkOpener>();
    // QPointer becomes null once the navigator deletes the screen, which TearDown checks.
    QPointer<BillDetailScreen> m_detail;
};

// The tests below treat this bill as id "bill-1", number 24-25/0011, with 17800 paise (₹178.00)
// still due, as the pill, the party reply and the posted payment show.
Json creditBill() {
    return invoicefixtures::json(QStringLiteral("credit_part_paid"));
}

TEST_F(BillDetailScreenTest, ACancelledCreditBill) {
    Json json =
        invoicefixtures::cancelled(QStringLiteral("credit_part_paid"), QStringLiteral("wrong patient"));
    // The expected "02:15 PM" below is the clock time written in this timestamp.
    json["cancelled_at"] = "2026-03-05T14:15:00+05:30";
    showJson(json);
    auto* pill = m_detail->findChild<StatusPill*>(QStringLiteral("statePill"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->text(), QStringLiteral("Cancelled"));
    EXPECT_EQ(pill->color(), AppTheme::danger);
    auto* total = m_detail->findChild<PlainLabel*>(QStringLiteral("headerTotal"));
    ASSERT_NE(total, nullptr);
    // A cancelled bill keeps its total in the header, but struck out.
    EXPECT_TRUE(total->font().strikeOut());
    EXPECT_TRUE(
        hasLabel(QStringLiteral("Cancelled on 05 Mar 2026, 02:15 PM - wrong patient. Its stock went back "
                                "into inventory.")));
    // The balance and paid rows are not built at all for a cancelled bill, not merely hidden.
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("amount Balance due")), nullptr);
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("amount Paid")), nullptr);
    EXPECT_EQ(m_detail->title(), QStringLiteral("24-25/0011"));
    // Either form of the customer line passes.
    EXPECT_TRUE(hasLabel(QStringLiteral("Customer: Meena Rao")) || hasLabel(QStringLiteral("Meena Rao")));
}

TEST_F(BillDetailScreenTest, ContentOfOtherBills) {
    // A shop without GSTIN: no HSN, no GST rate, no tax rows.
    showJson(invoicefixtures::json(QStringLiteral("no_gstin")));
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("amount Taxable value")), nullptr);
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("amount CGST")), nullptr);
    EXPECT_FALSE(hasLabel(QStringLiteral("GST by rate")));
    for (const QString& text : textsOn(m_detail)) {
        // Every text is scanned for substrings because the GST and HSN marks would sit inside
        // longer item lines, which an exact hasLabel match would miss.
        EXPECT_FALSE(text.contains(QStringLiteral(" · GST "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("HSN"))) << text.toStdString();
    }
    // Popping before the next show gives each fixture a fresh screen; show() then points m_detail
    // at the new one.
    m_nav->pop();

    // Inter-state: the IGST pill and row, no CGST.
    showJson(invoicefixtures::json(QStringLiteral("gst_inter")));
    EXPECT_NE(m_detail->findChild<StatusPill*>(QStringLiteral("igstPill")), nullptr);
    EXPECT_NE(m_detail->findChild<QWidget*>(QStringLiteral("amount IGST")), nullptr);
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("amount CGST")), nullptr);
    EXPECT_TRUE(hasLabel(QStringLiteral("GST by rate")));
    m_nav->pop();

    // A return note and a returned quantity; the customer's place of supply.
    Json json = creditBill();
    // A single return note of 4800 paise, shown below as "-₹48.00".
    json["returns"] = Json::array(
        {{{"id", "cn-1"}, {"note_no", "CN-0001"}, {"return_date", "2026-03-07"}, {"total_paise", 4800}}});
    // Five units of the first line returned, shown as "5 returned".
    json["items"][0]["returned_qty"] = 5;
    showJson(json);
    EXPECT_TRUE(hasLabel(QStringLiteral("Credit note CN-0001")));
    EXPECT_TRUE(hasLabel(QStringLiteral("-₹48.00")));
    EXPECT_TRUE(hasLabel(QStringLiteral("5 returned")));
    EXPECT_TRUE(hasLabel(QStringLiteral("25 × ₹32.00/strip (1 strip + 10 tablets) · 10% off · GST 5%")));
    EXPECT_TRUE(hasLabel(QStringLiteral("Place of supply: 29 - Karnataka")));
    auto* pill = m_detail->findChild<StatusPill*>(QStringLiteral("statePill"));
    ASSERT_NE(pill, nullptr);
    // The 17800 paise balance reads as "₹178.00 due" in the warning colour.
    EXPECT_EQ(pill->text(), QStringLiteral("Part paid · ₹178.00 due"));
    EXPECT_EQ(pill->color(), AppTheme::warning);
}

// Each case edits the part-paid credit bill and states the tiles in order, the menu keys in order
// and whether the mark-paid button exists. For example, cancelling leaves only "save" and removes
// the Return tile; with no party, "paid" and the pay button go; a return note removes "edit"; with
// every unit returned, the Return tile goes; and a short or missing phone drops the second tile.
TEST_F(BillDetailScreenTest, WhichActionsABillOffers) {
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        QStringList tiles;
        QStringList menu;
        bool payButton;
    } cases[] = {
        {"part paid credit with a party",
         [](Json&) {},
         {"Print", "WhatsApp", "Share PDF", "Return"},
         {"save", "edit", "paid", "cancel"},
         true},
        {"cancelled",
         [](Json& j) { j["status"] = "cancelled"; },
         {"Print", "WhatsApp", "Share PDF"},
         {"save"},
         false},
        {"balance without a party",
         [](Json& j) { j.erase("party_id"); },
         {"Print", "WhatsApp", "Share PDF", "Return"},
         {"save", "edit", "cancel"},
         false},
        {"a return note",
         [](Json& j) {
             j["returns"] = Json::array({{{"id", "cn-1"}, {"note_no", "CN-1"}, {"total_paise", 100}}});
         },
         {"Print", "WhatsApp", "Share PDF", "Return"},
         {"save", "paid", "cancel"},
         true},
        {"everything returned, short phone",
         [](Json& j) {
             // Setting returned_qty to qty_units for every line makes the whole bill returned.
             for (Json& item : j["items"])
                 item["returned_qty"] = item["qty_units"];
             j["customer_phone"] = "12345";
         },
         {"Print", "Share PDF"},
         {"save", "paid", "cancel"},
         true},
        {"paid cash without phone",
         [](Json& j) {
             j["payment_mode"] = "cash";
             j["balance_paise"] = 0;
             j.erase("customer_phone");
         },
         {"Print", "Share PDF", "Return"},
         {"save", "edit", "cancel"},
         false},
    };
    // The trace names the failing case; popping and processing events lets the previous screen go
    // before show() replaces m_detail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = creditBill();
        c.change(json);
        showJson(json);
        EXPECT_EQ(tileLabels(), c.tiles);
        EXPECT_EQ(menuKeys(), c.menu);
        EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("markPaidButton")) != nullptr, c.payButton);
        m_nav->pop();
        QApplication::processEvents();
    }
}

// Tab goes from the menu button over the bill's controls only, each marked by the ring when reached:
// the page that scrolls is no stop of its own.
TEST_F(BillDetailScreenTest, EveryTabStopOfASavedBillShowsTheRing) {
    showJson(creditBill(), true);
    auto* menu = m_detail->findChild<QWidget*>(QStringLiteral("moreActions"));
    ASSERT_NE(menu, nullptr);
    menu->setFocus(Qt::TabFocusReason);
    QStringList walk;
    // Twelve Tab presses from the menu button. Each stop is recorded by object name, or by class
    // name when unnamed, and the failure message carries the walk so far.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        walk << (focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                 : focused->objectName());
        EXPECT_TRUE(FocusRing::shows(focused)) << walk.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_FALSE(walk.contains(QStringLiteral("billScroll")));
}

TEST_F(BillDetailScreenTest, OpenedByIdLoadsAndBusyDisablesTheActionsButNotNewBill) {
    Json json = creditBill();
    // The 150 ms delay keeps the fetch pending long enough to see the placeholder title "Bill"
    // before the number appears.
    m_server.on("GET", "/bills/bill-1",
                FakeReply::json(200, {{"bill", json}}).after(std::chrono::milliseconds(150)));
    // No inline bill, only the id, so the screen must load it from GET /bills/bill-1.
    show({std::nullopt, QStringLiteral("bill-1"), true, false});
    EXPECT_EQ(m_detail->title(), QStringLiteral("Bill"));
    ASSERT_TRUE(waitUntil([this] { return m_detail->bill().has_value(); }));
    EXPECT_EQ(m_detail->title(), QStringLiteral("24-25/0011"));

    // A held completion keeps the share request open, so the screen stays busy while the checks
    // below run; completing it at the end releases the action.
    m_share->hold = std::make_shared<RouteCompletion>();
    spawn(m_detail, m_detail->share());
    pickA4();
    ASSERT_TRUE(waitUntil([this] { return m_share->requests.size() == 1; }));
    EXPECT_TRUE(m_detail->isBusy());
    for (const ActionTile* tile : m_detail->tiles()->tiles())
        EXPECT_FALSE(tile->isEnabled());
    EXPECT_FALSE(m_detail->findChild<QWidget*>(QStringLiteral("markPaidButton"))->isEnabled());
    EXPECT_FALSE(m_detail->menu()->isEnabled());
    // New bill stays usable while an action is running.
    EXPECT_TRUE(m_detail->findChild<QPushButton*>(QStringLiteral("newBillButton"))->isEnabled());
    m_share->hold->complete({});
    ASSERT_TRUE(waitUntil([this] { return !m_detail->isBusy(); }));
}

// Save PDF: the dialog is asked for a PDF under the invoice's name, and what was written is told by its
// name and folder.
TEST_F(BillDetailScreenTest, SavePdfOffersPdfFilesAndSaysWhereTheFileWent) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chosen = folder.filePath(QStringLiteral("Meena bill.pdf"));
    // The file picker answers with this path, which lies inside the temporary folder removed when
    // the test ends.
    m_files->answers = {chosen};
    showJson(creditBill());
    spawn(m_detail, m_detail->save());
    pickA4();
    ASSERT_TRUE(waitUntil([this] { return barText().startsWith(QStringLiteral("Saved to")); }));
    // The bar names the file and its folder in native separators.
    EXPECT_EQ(barText(),
              QStringLiteral("Saved to Meena bill.pdf in ") + QDir::toNativeSeparators(folder.path()));
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(m_files->lastTitle, QStringLiteral("Save PDF"));
    // The suggested name takes the bill number with its slash turned into a dash: 24-25/0011 gives
    // Invoice-24-25-0011.pdf.
    EXPECT_EQ(m_files->lastSuggestedName, QStringLiteral("Invoice-24-25-0011.pdf"));
    ASSERT_EQ(m_files->lastTypes.size(), 1);
    EXPECT_EQ(m_files->lastTypes.first().nameFilter(), QStringLiteral("PDF files (*.pdf)"));
}

TEST_F(BillDetailScreenTest, AFailedPdfTaskIsLoggedAndTold) {
    showJson(creditBill());
    // The share fake is set to fail after the screen is shown and before the action starts.
    m_share->fail = true;
    testsupport::LogCapture log;
    spawn(m_detail, m_detail->share());
    pickA4();
    ASSERT_TRUE(waitUntil([this] { return barText() == QStringLiteral("Could not share the invoice."); }));
    // The log line carries an "[Invoice]" tag, then the message the user saw, then the fake's
    // error text.
    EXPECT_TRUE(
        log.joined().contains(QStringLiteral("[Invoice] Could not share the invoice.: share sheet failed")))
        << log.joined().toStdString();
    // A failed action still clears the busy state.
    EXPECT_FALSE(m_detail->isBusy());
}

TEST_F(BillDetailScreenTest, CancellingWritesTheServersStockAndTellsSo) {
    addStock(QStringLiteral("Dolo 650"), QStringLiteral("Micro"), 40, QDate(2027, 6, 30));
    flushStock();
    // The batch id is read back so the server's reply below can refer to the same local batch.
    const QString batchId = testsupport::awaitTask(m_db.helper().run([](SqliteConnection& conn) {
        return std::get<QString>(conn.scalar("SELECT id FROM batches LIMIT 1"));
    }));
    Json json = creditBill();
    Json cancelled = json;
    cancelled["status"] = "cancelled";
    // The cancel reply carries the cancelled bill and a server quantity of 77 for that batch; the
    // test ends by finding 77 in server_qty_units, so the screen writes the reply's quantities
    // into the local batches.
    m_server.on(
        "POST", "/bills/bill-1/cancel",
        FakeReply::json(
            200, {{"bill", cancelled},
                  {"batches", Json::array({{{"batch_id", batchId.toStdString()}, {"qty_units", 77}}})}}));
    // Any fetch after the cancel also sees the cancelled bill.
    m_server.on("GET", "/bills/bill-1", FakeReply::json(200, {{"bill", cancelled}}));
    // Cancelled right after it was made: the "Bill saved" banner goes with the cancel.
    showJson(json, true);
    EXPECT_NE(m_detail->findChild<QWidget*>(QStringLiteral("savedBanner")), nullptr);
    spawn(m_detail, m_detail->cancel());
    ASSERT_TRUE(waitUntil([this] { return topPage()->objectName() == QStringLiteral("cancelDialog"); }));
    EXPECT_TRUE(textsOn(topPage()).contains(QStringLiteral(
        "24-25/0011 will be marked cancelled and its medicines go back into stock. Its number stays used.")));
    auto* reason = topPage()->findChild<QLineEdit*>(QStringLiteral("cancelReason"));
    EXPECT_EQ(reason->maxLength(), 255);
    // A reason of only spaces is sent as no reason: the body checked below has device_id alone,
    // while the offline test's "typo" is included.
    QTest::keyClicks(reason, QStringLiteral("   "));
    testsupport::clickThroughWindow(topPage()->findChild<QPushButton*>(QStringLiteral("confirmCancel")));
    ASSERT_TRUE(waitUntil(
        [this] { return barText() == QStringLiteral("Bill cancelled. Its stock is back in inventory."); }));
    const std::vector<RecordedRequest> sent = m_server.requestsTo("POST", "/bills/bill-1/cancel");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json(), (Json{{"device_id", "dev-1"}}));
    EXPECT_TRUE(m_detail->bill()->isCancelled());
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("savedBanner")), nullptr);
    EXPECT_FALSE(hasLabel(QStringLiteral("Bill saved. Stock updated on all devices.")));
    // After the cancel, the menu shrinks to "save", as in the cancelled case of the action table.
    EXPECT_EQ(menuKeys(), QStringList{QStringLiteral("save")});
    const qint64 server = testsupport::awaitTask(m_db.helper().run([batchId](SqliteConnection& conn) {
        return std::get<qint64>(conn.scalar("SELECT server_qty_units FROM batches WHERE id = ?", batchId));
    }));
    EXPECT_EQ(server, 77);
}

TEST_F(BillDetailScreenTest, ACancelThatCannotReachTheServerChangesNothing) {
    // A dropped reply means the request is recorded but never answered, which the screen reports
    // as being offline and leaves the bill as it was.
    m_server.on("POST", "/bills/bill-1/cancel", FakeReply::json(200, Json::object()).dropped());
    showJson(creditBill());
    spawn(m_detail, m_detail->cancel());
    ASSERT_TRUE(waitUntil([this] { return topPage()->objectName() == QStringLiteral("cancelDialog"); }));
    QTest::keyClicks(topPage()->findChild<QLineEdit*>(QStringLiteral("cancelReason")),
                     QStringLiteral("typo"));
    testsupport::clickThroughWindow(topPage()->findChild<QPushButton*>(QStringLiteral("confirmCancel")));
    ASSERT_TRUE(waitUntil([this] {
        return barText() ==
               QStringLiteral("No internet - the bill was not cancelled. Try again when online.");
    }));
    EXPECT_EQ(m_server.requestsTo("POST", "/bills/bill-1/cancel").front().json(),
              (Json{{"reason", "typo"}, {"device_id", "dev-1"}}));
    EXPECT_FALSE(m_detail->bill()->isCancelled());
    EXPECT_FALSE(m_detail->isBusy());

    // "Keep bill": nothing sent, nothing said.
    m_server.clearRequests();
    m_nav->messages()->clear();
    spawn(m_detail, m_detail->cancel());
    ASSERT_TRUE(waitUntil([this] { return topPage()->objectName() == QStringLiteral("cancelDialog"); }));
    testsupport::clickThroughWindow(topPage()->findChild<QPushButton*>(QStringLiteral("keepBill")));
    ASSERT_TRUE(testsupport::waitForAnswer(
        [this] { return topPage()->objectName() != QStringLiteral("cancelDialog"); }));
    // No exchange is left open, so keeping the bill starts no request at all.
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_TRUE(m_server.requestsTo("POST", "/bills/bill-1/cancel").empty());
    EXPECT_TRUE(barText().isEmpty());
}

// "Cancel this bill?" opens on "Keep bill", marked, also when asked for with the mouse: Return keeps
// the bill and sends nothing.
TEST_F(BillDetailScreenTest, CancelThisBillOpensOnKeepBillAndReturnKeepsIt) {
    showJson(creditBill());
    // A click on the screen first makes the dialog open after mouse input, which must still put
    // the focus ring on "Keep bill".
    testsupport::clickThroughWindow(m_detail);
    spawn(m_detail, m_detail->cancel());
    ASSERT_TRUE(waitUntil([this] { return topPage()->objectName() == QStringLiteral("cancelDialog"); }));
    auto* keep = topPage()->findChild<QPushButton*>(QStringLiteral("keepBill"));
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), keep);
    EXPECT_TRUE(FocusRing::shows(keep));
    // Return presses the focused "Keep bill", closing the dialog without a request.
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitForAnswer(
        [this] { return topPage()->objectName() != QStringLiteral("cancelDialog"); }));
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_TRUE(m_server.requestsTo("POST", "/bills/bill-1/cancel").empty());
    EXPECT_FALSE(m_detail->bill()->isCancelled());
}

TEST_F(BillDetailScreenTest, MarkAsPaidFetchesTheBillAgainHoweverThePaymentScreenCloses) {
    // The party's open documents list bill-1 with 17800 outstanding, which fills the payment
    // amount.
    m_server.on(
        "GET", "/parties/party-7",
        FakeReply::json(200, {{"party", {{"id", "party-7"}, {"type", "customer"}, {"name", "Meena Rao"}}},
                              {"open_documents",
                               {{{"type", "bill"},
                                 {"id", "bill-1"},
                                 {"number", "24-25/0011"},
                                 {"outstanding_paise", 17800}}}}}));
    m_server.on("GET", "/bills/bill-1", FakeReply::json(200, {{"bill", creditBill()}}));
    // The payment reply echoes the posted body with the party id added.
    m_server.on("POST", "/payments", [](const RecordedRequest& r) {
        Json payment = r.json();
        payment["party_id"] = "party-7";
        return FakeReply::json(201, {{"payment", payment}});
    });
    showJson(creditBill());
    // The first pass closes the payment screen unsaved and the second saves it; either way exactly
    // one refetch of the bill is expected, since requests are cleared on each pass.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        m_server.clearRequests();
        m_nav->messages()->clear();
        spawn(m_detail, m_detail->markPaid());
        ASSERT_TRUE(waitUntil([this] { return topPage()->objectName() == QStringLiteral("paymentScreen"); }));
        QApplication::processEvents();
        // Money received against this bill, its balance filled in.
        EXPECT_EQ(topPage()->findChild<QLineEdit*>(QStringLiteral("paymentAmount"))->text(),
                  QStringLiteral("178.00"));
        if (saved)
            testsupport::clickThroughWindow(topPage()->findChild<QWidget*>(QStringLiteral("savePayment")));
        else
            m_nav->popRoute(topPage());
        ASSERT_TRUE(waitUntil([this] { return m_server.requestsTo("GET", "/bills/bill-1").size() == 1; }));
        ASSERT_TRUE(waitUntil([this] { return !m_detail->isLoading(); }));
        EXPECT_EQ(barText() == QStringLiteral("Payment recorded."), saved);
        const auto posted = m_server.requestsTo("POST", "/payments");
        ASSERT_EQ(posted.size(), saved ? 1u : 0u);
        if (saved) {
            EXPECT_EQ(posted.front().json()["bill_id"], "bill-1");
            EXPECT_EQ(posted.front().json()["amount_paise"], 17800);
        }
    }
}

} // namespace

// Printing and a cancel by the keys leave the focus on what started them, never on the back button:
// after the print dialog the window has the keys again and the Print tile the focus; after the cancel
// the ⋮ button its menu was opened from.
TEST_F(BillDetailScreenTest, AfterPrintingOrACancelTheFocusIsBackOnWhatStartedIt) {
    Json json = creditBill();
    Json cancelled = json;
    cancelled["status"] = "cancelled";
    m_server.on("POST", "/bills/bill-1/cancel",
                FakeReply::json(200, {{"bill", cancelled}, {"batches", Json::array()}}));
    showJson(json);
    // Focus counts as back only when the main window is active again, since the printer's dialog
    // takes activation while it is open.
    const auto focusIs = [this](const QWidget* w) {
        return waitUntil([this, w] {
            return QApplication::activeWindow() == m_window.get() && QApplication::focusWidget() == w;
        });
    };
    const auto focusName = [] {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("none");
    };

    // The printer fake shows a platform dialog, which takes the window's focus during printing.
    m_printer->showsDialog = true;
    auto* print = m_detail->findChild<QWidget*>(QStringLiteral("printTile"));
    ASSERT_NE(print, nullptr);
    print->setFocus(Qt::TabFocusReason);
    // Return on the focused Print tile starts printing, and the second Return picks the sheet's
    // default row.
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return topPage()->objectName() == QStringLiteral("pickChoiceSheet"); }));
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([] { return testsupport::shownPlatformDialog() != nullptr; }));
    EXPECT_NE(QApplication::activeWindow(), m_window.get());
    testsupport::shownPlatformDialog()->accept();
    // The wait covers both the finished job and the end of busy, after which focus is expected
    // back on the tile.
    ASSERT_TRUE(waitUntil([this] { return m_printer->jobs.size() == 1 && !m_detail->isBusy(); }));
    EXPECT_TRUE(focusIs(print)) << focusName();
    EXPECT_TRUE(FocusRing::shows(print));

    // "Cancel bill", chosen in the menu of the ⋮ button.
    auto* more = m_detail->findChild<QWidget*>(QStringLiteral("moreActions"));
    ASSERT_NE(more, nullptr);
    // Focus sits on the ⋮ button when the cancel starts, and must be returned there.
    more->setFocus(Qt::TabFocusReason);
    spawn(m_detail, m_detail->cancel());
    ASSERT_TRUE(waitUntil([this] { return topPage()->objectName() == QStringLiteral("cancelDialog"); }));
    testsupport::clickThroughWindow(topPage()->findChild<QPushButton*>(QStringLiteral("confirmCancel")));
    ASSERT_TRUE(waitUntil(
        [this] { return barText() == QStringLiteral("Bill cancelled. Its stock is back in inventory."); }));
    EXPECT_TRUE(focusIs(more)) << focusName();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Wherever focus lands must not be a widget FocusChoice avoids.
    EXPECT_FALSE(FocusChoice::avoided(QApplication::focusWidget()));
}

// A return by the keys: "Return", one more of the first line, "Make credit note", then Escape on the
// note that took the return's place. The focus is back on "Return" once the bill is read again, not on
// "New bill", which the next Enter would press.
TEST_F(BillDetailScreenTest, AfterAReturnTheFocusIsBackOnReturn) {
    // The refetch after the return reports one unit returned on the first line; the return post
    // answers with a note.
    Json returned = creditBill();
    returned["items"][0]["returned_qty"] = 1;
    m_server.on("GET", "/bills/bill-1", FakeReply::json(200, {{"bill", returned}}));
    m_server.on("POST", "/sale-returns",
                FakeReply::json(200, Json{{"sale_return", accountsfixtures::noteJson()}}));
    showJson(creditBill(), true);
    // The window must be active for the helper's key clicks to land.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_NO_FATAL_FAILURE(testsupport::returnOneByTheKeys(
        m_detail->findChild<QWidget*>(QStringLiteral("returnTile")), [this] { return topPage(); }));
    // The check waits for the detail screen back on top, one refetch done and the returned
    // quantity read from it, since focus is restored only after the bill is read again.
    ASSERT_TRUE(waitUntil([this] {
        return topPage() == m_detail && m_server.requestsTo("GET", "/bills/bill-1").size() == 1 &&
               !m_detail->isLoading() && m_detail->bill()->items.at(0).returnedQty == 1;
    }));
    QWidget* focused = testsupport::waitForTheKeys();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("returnTile"));
    EXPECT_TRUE(FocusRing::shows(focused));
}
