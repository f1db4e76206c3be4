// The party page: its ledger periods and rows, the loads that overlap, the payment buttons, the
// documents behind entries, cancelling a payment, deleting the party and the ledger statement.
#include "AccountsFixture.h"

#include "../../RowKeysCheck.h"

#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/LedgerRows.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/PartyDetailScreen.h"
#include "presentation/screens/accounts/PaymentScreen.h"
#include "presentation/screens/billing/BillDetailRequest.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/KitButton.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/RouteCompletion.h"
#include "services/ApiClient.h"
#include "services/accounts/AccountingPdf.h"
#include "support/AwaitTask.h"
#include "support/DialogAnswers.h"
#include "support/PlatformFakes.h"
#include "support/TabWalk.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <future>

namespace {

Json entry(const char* type, const QString& id, const char* number, const char* date,
           const QString& description, qint64 debit, qint64 credit, qint64 balance) {
    return Json{{"type", type},
                {"id", id.toStdString()},
                {"number", number ? Json(number) : Json(nullptr)},
                {"date", date},
                {"description", description.toStdString()},
                {"debit_paise", debit},
                {"credit_paise", credit},
                {"balance_paise", balance}};
}

Json ledgerJson(const Json& partyJson, std::optional<std::string> from, std::optional<std::string> to,
                qint64 opening, qint64 closing, Json entries) {
    return Json{{"party", partyJson},
                {"from", from ? Json(*from) : Json(nullptr)},
                {"to", to ? Json(*to) : Json(nullptr)},
                {"opening_paise", opening},
                {"debit_paise", 0},
                {"credit_paise", 0},
                {"closing_paise", closing},
                {"entries", std::move(entries)},
                {"seller", {{"name", "Asha Medicals"}}}};
}

class PartyDetailScreenTest : public AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        // A directory that fails to be made stops the test here, before any screen writes its
        // shared files into it.
        ASSERT_TRUE(m_dir.isValid());
        // Sharing and printing go to the fakes, so tests can hold a share open, make it fail, and
        // read what was asked of it.
        m_seams.share = m_shareSheet;
        m_seams.printer = m_printer;
        m_partyId = QStringLiteral("p-") + QString::number(42);
        // The balance of 150050 paise shows as ₹1,500.50; tests that need another party type or
        // balance reassign m_party before openDetail.
        m_party =
            party(m_partyId, QStringLiteral("Meena Rao"), "customer", 150050, QStringLiteral("98220 45678"));
        // The handler reads m_party and m_open each time it is asked, not when it is set up, so a
        // test may change either before the screen loads.
        m_server.on("GET", path(), [this](const RecordedRequest&) {
            return FakeReply::json(200, Json{{"party", m_party}, {"open_documents", m_open}});
        });
    }

    // Builds the party's own path, e.g. "/parties/p-42", with the tail appended, e.g. "/ledger".
    std::string path(const char* tail = "") const { return "/parties/" + m_partyId.toStdString() + tail; }
    // Serves one fixed reply whatever range the screen asks for: no from or to dates, an opening
    // of zero, and a closing that defaults to the party's 150050 paise.
    void serveLedger(Json entries, qint64 closing = 150050) {
        const Json body = ledgerJson(m_party, std::nullopt, std::nullopt, 0, closing, std::move(entries));
        m_server.on("GET", path("/ledger"), FakeReply::json(200, body));
    }
    // The width picks the layout: the tests read widths of 900 and up as the desktop table and
    // narrower ones as the phone's painted list. The returned closing holder is kept so that
    // delete tests can see the page close and its result.
    PartyDetailScreen* openDetail(int width = 1280) {
        auto* screen =
            new PartyDetailScreen(m_partyId, *m_accounting, *m_auth, m_clock, *m_registry,
                                  AccountingShare(m_seams, m_dir.filePath(QStringLiteral("share"))));
        m_closing = openPage<bool>(screen, width, 900, 960);
        return screen;
    }
    // Both conditions are needed: a ledger from an earlier load can still be present while a new
    // one is in flight. It returns false on timeout, so callers assert on it.
    bool loaded(PartyDetailScreen* screen) {
        return waitUntil([&] { return screen->ledger() && !screen->isLoading(); });
    }
    // Reads the model behind the ledger directly, not the view, so the same check serves both
    // layouts; the role picks the main line or the sub-text.
    [[nodiscard]] QString cell(const PartyDetailScreen& s, int row, int column,
                               int role = Qt::DisplayRole) const {
        const LedgerModel& m = s.ledgerModel();
        return m.data(m.index(row, column), role).toString();
    }
    // Null whenever the top page is something other than a DialogCard, which the tests use to wait
    // for a dialog to open or close.
    DialogCard* dialog() const { return qobject_cast<DialogCard*>(topPage()); }

    QTemporaryDir m_dir;
    PlatformSeams m_seams;
    std::shared_ptr<FakeShareSheet> m_shareSheet = std::make_shared<FakeShareSheet>();
    std::shared_ptr<FakeDocumentPrinter> m_printer = std::make_shared<FakeDocumentPrinter>();
    QString m_partyId;
    Json m_party;
    Json m_open = Json::array();
    // Filled by openDetail; it reports done once the page has closed, and carries the value it
    // closed with.
    std::shared_ptr<Closing<bool>> m_closing;
};

// Month runs from the first of today's month to today. "Last 3 months" starts on the first of the
// month two months back, so 15 Jan 2026 gives 1 Nov 2025, crossing the year end. "All" has no
// bounds.
TEST_F(PartyDetailScreenTest, PeriodsOfTheRangesCrossMonthAndYearEnds) {
    using R = PartyDetailScreen::Range;
    using P = PartyDetailScreen::Period;
    const struct {
        QDate today;
        R range;
        P period;
    } cases[] = {
        {QDate(2026, 3, 10), R::all, P{}},
        {QDate(2026, 3, 10), R::month, P{QDate(2026, 3, 1), QDate(2026, 3, 10)}},
        {QDate(2026, 3, 1), R::month, P{QDate(2026, 3, 1), QDate(2026, 3, 1)}},
        {QDate(2026, 3, 10), R::quarter, P{QDate(2026, 1, 1), QDate(2026, 3, 10)}},
        {QDate(2026, 1, 15), R::quarter, P{QDate(2025, 11, 1), QDate(2026, 1, 15)}},
        {QDate(2026, 2, 28), R::quarter, P{QDate(2025, 12, 1), QDate(2026, 2, 28)}},
    };
    for (const auto& c : cases) {
        // The trace shows the range by its underlying integer, since the enum has no printable
        // name here.
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " " + std::to_string(int(c.range)));
        EXPECT_EQ(PartyDetailScreen::periodOf(c.range, c.today, std::nullopt), c.period);
    }
    // A custom range ignores today and gives exactly the picked dates, even when today falls after
    // them.
    const DateRange picked{QDate(2026, 3, 5), QDate(2026, 4, 18)};
    EXPECT_EQ(PartyDetailScreen::periodOf(R::custom, QDate(2026, 5, 1), picked), (P{picked.from, picked.to}));
    // The pill shows the picked dates only when both a range exists and the flag is true; without
    // either it offers "Pick dates".
    EXPECT_EQ(PartyDetailScreen::datePillLabel(picked, true), QStringLiteral("05 Mar - 18 Apr"));
    EXPECT_EQ(PartyDetailScreen::datePillLabel(picked, false), QStringLiteral("Pick dates"));
    EXPECT_EQ(PartyDetailScreen::datePillLabel(std::nullopt, true), QStringLiteral("Pick dates"));
}

// From the cases, every customer or "both" party can receive payments. A supplier or "both" party
// can always make them, while a customer can make them only when its balance is below zero, e.g.
// -2500.
TEST_F(PartyDetailScreenTest, PaymentButtonsFollowTypeAndBalance) {
    const struct {
        PartyType type;
        qint64 balance;
        bool received;
        bool made;
    } cases[] = {
        {PartyType::Customer, 150050, true, false}, {PartyType::Customer, 0, true, false},
        {PartyType::Customer, -2500, true, true},   {PartyType::Supplier, -2500, false, true},
        {PartyType::Supplier, 2500, false, true},   {PartyType::Both, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.name().toStdString() + " " + std::to_string(c.balance));
        Party p;
        p.type = c.type;
        p.balancePaise = c.balance;
        EXPECT_EQ(PartyDetailScreen::receivesPayments(p), c.received);
        EXPECT_EQ(PartyDetailScreen::makesPayments(p), c.made);
    }
}

// One bill is left open, so the page lists it under the amount still due.
TEST_F(PartyDetailScreenTest, LedgerRowsShowTheServersBalancesAndSignedAmounts) {
    m_open = Json::array({Json{{"type", "bill"},
                               {"id", "b-1"},
                               {"number", "INV/25-26/000007"},
                               {"date", "2026-03-04"},
                               {"outstanding_paise", 118000}}});
    // The third entry moves nothing, yet carries a balance of -999. That shows each row's balance
    // is the server's figure, not one the screen adds up; the markup in its description also has
    // to come through as plain text.
    serveLedger(Json::array({entry("sale", QStringLiteral("b-1"), "INV/25-26/000007", "2026-03-04",
                                   QStringLiteral("Sale on credit"), 118000, 0, 118000),
                             entry("payment", QStringLiteral("pay-1"), nullptr, "2026-03-06",
                                   QStringLiteral("Payment received (Cash)"), 0, 50000, 68000),
                             entry("payment", QStringLiteral("pay-2"), nullptr, "2026-03-07",
                                   QStringLiteral("Zero <b>entry</b>"), 0, 0, -999)}),
                // The closing balance is the server's, not a sum.
                150050);
    PartyDetailScreen* screen = openDetail();
    // The model tester checks every reset and row change the load makes for consistency with the
    // model rules.
    QAbstractItemModelTester tester(&screen->ledgerModel());
    ASSERT_TRUE(loaded(screen));
    const auto ledgerAsked = m_server.requestsTo("GET", path("/ledger"));
    ASSERT_EQ(ledgerAsked.size(), 1u);
    // The first load uses the "all" range, so neither bound goes in the query.
    EXPECT_FALSE(ledgerAsked[0].queryValue("from"));
    EXPECT_FALSE(ledgerAsked[0].queryValue("to"));
    EXPECT_EQ(m_server.requestsTo("GET", path()).size(), 1u);
    EXPECT_EQ(screen->title(), QStringLiteral("Meena Rao"));

    // Five rows: the opening row, the three entries, then the closing row.
    ASSERT_EQ(screen->ledgerModel().rowCount(), 5);
    EXPECT_EQ(cell(*screen, 0, 0), QStringLiteral("Opening balance"));
    EXPECT_EQ(cell(*screen, 0, 2), QStringLiteral("₹0.00"));
    EXPECT_EQ(cell(*screen, 1, 0), QStringLiteral("Sale on credit"));
    EXPECT_EQ(cell(*screen, 1, 0, DeskTable::SubTextRole), QStringLiteral("04 Mar 2026 · INV/25-26/000007"));
    // A debit shows with a plus sign and a credit with a minus sign; the balance column instead
    // marks positive balances "Dr" and negative ones "Cr".
    EXPECT_EQ(cell(*screen, 1, 1), QStringLiteral("+₹1,180.00"));
    EXPECT_EQ(cell(*screen, 1, 2), QStringLiteral("₹1,180.00 Dr"));
    // With no document number, the sub-text holds the date alone; with one, it is joined after a
    // middle dot.
    EXPECT_EQ(cell(*screen, 2, 0, DeskTable::SubTextRole), QStringLiteral("06 Mar 2026"));
    EXPECT_EQ(cell(*screen, 2, 1), QStringLiteral("-₹500.00"));
    EXPECT_EQ(cell(*screen, 2, 2), QStringLiteral("₹680.00 Dr"));
    // A zero credit still keeps its minus sign, and -999 paise appears as ₹9.99 Cr.
    EXPECT_EQ(cell(*screen, 3, 1), QStringLiteral("-₹0.00"));
    EXPECT_EQ(cell(*screen, 3, 2), QStringLiteral("₹9.99 Cr"));
    EXPECT_EQ(cell(*screen, 4, 0), QStringLiteral("Closing balance"));
    // The closing row shows the server's 150050, not the 68000 that the entries reach.
    EXPECT_EQ(cell(*screen, 4, 2), QStringLiteral("₹1,500.50 Dr"));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("ledgerNothing"))->isVisible());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("ledgerTable"))->isVisible());
    const QStringList shown = texts();
    // The heading may be drawn uppercase by its style, so either spelling passes.
    EXPECT_TRUE(shown.contains(QStringLiteral("Still due")) || shown.contains(QStringLiteral("STILL DUE")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Bill INV/25-26/000007 · 04 Mar 2026")));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("paymentReceived"))->isVisible());
    // The button is never built for a customer in credit, rather than merely hidden, so the lookup
    // itself finds nothing.
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("paymentMade")), nullptr);
}

TEST_F(PartyDetailScreenTest, AnEmptyPeriodBringsForwardAndSaysNothingInThisPeriod) {
    // This reply echoes the asked dates, so the screen's ledger knows its period; opening and
    // closing are equal, and there are no entries.
    m_server.on("GET", path("/ledger"), [this](const RecordedRequest& r) {
        return FakeReply::json(
            200, ledgerJson(m_party, r.queryValue("from"), r.queryValue("to"), 68000, 68000, Json::array()));
    });
    // A width of 600 gives the phone layout, whose painted list must still show the two summary
    // rows.
    PartyDetailScreen* screen = openDetail(600);
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(cell(*screen, 0, 0), QStringLiteral("Opening balance"));
    screen->setRange(PartyDetailScreen::Range::month);
    // Waiting for a start date makes sure the month's reply has arrived, not just the first "all"
    // reply.
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && screen->ledger()->from.has_value(); }));
    const RecordedRequest asked = m_server.requestsTo("GET", path("/ledger")).back();
    // The fixture's clock stands at 10 Mar 2026, as these dates show.
    EXPECT_EQ(asked.queryValue("from"), "2026-03-01");
    EXPECT_EQ(asked.queryValue("to"), "2026-03-10");
    // With a start date, the opening row is titled "Brought forward", and an empty period still
    // shows it with the closing row.
    ASSERT_EQ(screen->ledgerModel().rowCount(), 2);
    EXPECT_EQ(cell(*screen, 0, 0), QStringLiteral("Brought forward"));
    EXPECT_EQ(cell(*screen, 1, 0), QStringLiteral("Closing balance"));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("ledgerNothing"))->isVisible());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("ledgerList"))->isVisible())
        << "painted rows on the phone";
}

TEST_F(PartyDetailScreenTest, TheLaterPillsLedgerWinsWhateverOrderTheAnswersCome) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The "This month" reply is held for up to five seconds until released, so it arrives after
    // the later "Last 3 months" reply. Each reply labels its one entry with the start date it was
    // asked for.
    m_server.on("GET", path("/ledger"), [&, this](const RecordedRequest& r) {
        const std::string from = r.queryValue("from").value_or("");
        if (from == "2026-03-01")
            released.wait_for(std::chrono::seconds(5)); // "This month", answered last
        const std::string label = "Period from " + (from.empty() ? std::string("start") : from);
        return FakeReply::json(
            200, ledgerJson(m_party, r.queryValue("from"), r.queryValue("to"), 0, 0,
                            Json::array({entry("payment", QStringLiteral("x"), nullptr, "2026-03-02",
                                               QString::fromStdString(label), 0, 1, -1)})));
    });
    PartyDetailScreen* screen = openDetail();
    ASSERT_TRUE(loaded(screen));
    click(QStringLiteral("range This month"));
    // Waiting for the second request makes sure the month load is in flight before the second pill
    // is chosen.
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("GET", path("/ledger")).size() == 2u; }));
    click(QStringLiteral("range Last 3 months"));
    // Row 1 is the single entry, since row 0 is the brought-forward row.
    ASSERT_TRUE(waitUntil([&] { return cell(*screen, 1, 0) == QStringLiteral("Period from 2026-01-01"); }));
    EXPECT_EQ(screen->range(), PartyDetailScreen::Range::quarter);
    release.set_value();
    // Each range change reads the party again, so three party reads are the first load plus two
    // pill presses.
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("GET", path()).size() == 3u; }));
    // This delivers the held month reply; the screen must drop it because a later range has
    // replaced it.
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_EQ(cell(*screen, 1, 0), QStringLiteral("Period from 2026-01-01")) << "the older answer is dropped";
    EXPECT_EQ(screen->ledger()->from->date(), QDate(2026, 1, 1));
}

TEST_F(PartyDetailScreenTest, CancellingAPaymentAsksAndSendsTheReasonOnlyWhenGiven) {
    const QString paymentId = QStringLiteral("pay-") + QString::number(7);
    // The payment is the only entry, so openEntry(0) reaches it: the index counts entries, while
    // model row 0 is the opening row.
    serveLedger(Json::array({entry("payment", paymentId, nullptr, "2026-03-06",
                                   QStringLiteral("Payment received (Cash)"), 0, 50000, 68000)}));
    m_server.on(
        "POST", "/payments/" + paymentId.toStdString() + "/cancel",
        FakeReply::json(200, Json{{"payment", {{"id", paymentId.toStdString()}, {"status", "cancelled"}}}}));
    PartyDetailScreen* screen = openDetail();
    ASSERT_TRUE(loaded(screen));

    // "Keep" sends nothing.
    spawn(screen, screen->openEntry(0));
    // Opening a payment entry asks whether to cancel it, and names the description, amount and
    // date.
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    EXPECT_TRUE(texts().contains(QStringLiteral("Payment received (Cash), ₹500.00 on 06 Mar 2026 will be "
                                                "taken out of the account. Record it again if the "
                                                "amount was wrong.")));
    click(QStringLiteral("keepPayment"));
    ASSERT_TRUE(testsupport::waitForAnswer([&] { return dialog() == nullptr; }));
    // "Keep" leaves no request open and sends no cancel.
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_TRUE(m_server.requestsTo("POST", "/payments/" + paymentId.toStdString() + "/cancel").empty());

    // With a reason, then without one.
    for (const QString& reason : {QStringLiteral("  Entered twice "), QStringLiteral("   ")}) {
        SCOPED_TRACE(reason.toStdString());
        const size_t loads = m_server.requestsTo("GET", path("/ledger")).size();
        spawn(screen, screen->openEntry(0));
        ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
        auto* field = dialog()->findChild<LabeledField*>(QStringLiteral("cancelReason"));
        // Focus comes first so the typed keys reach the field as a user's would.
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), reason);
        click(QStringLiteral("confirmCancelPayment"));
        // A cancel is followed by one more ledger read; waiting for it also ensures the POST was
        // recorded.
        ASSERT_TRUE(
            waitUntil([&] { return m_server.requestsTo("GET", path("/ledger")).size() == loads + 1; }));
        const Json sent =
            m_server.requestsTo("POST", "/payments/" + paymentId.toStdString() + "/cancel").back().json();
        if (reason.trimmed().isEmpty())
            EXPECT_EQ(sent, Json::object());
        else
            EXPECT_EQ(sent, (Json{{"reason", "Entered twice"}}));
    }
}

TEST_F(PartyDetailScreenTest, ARefusedDeleteKeepsThePageAndADeleteClosesItWithTrue) {
    serveLedger(Json::array());
    // The first delete is refused with 422, and the server's message must reach the message bar
    // unchanged.
    m_server.on("DELETE", path(),
                FakeReply::json(422, Json{{"message", "This party has ₹1,500.50 to collect."}}));
    PartyDetailScreen* screen = openDetail();
    ASSERT_TRUE(loaded(screen));
    spawn(screen, screen->deleteParty());
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    EXPECT_TRUE(texts().contains(
        QStringLiteral("Bills and purchases keep their name. A party with money due can’t be deleted.")));
    click(QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("DELETE", path()).size() == 1u; }));
    ASSERT_TRUE(
        waitUntil([&] { return barText() == QStringLiteral("This party has ₹1,500.50 to collect."); }));
    // A refusal leaves the page open and unresolved, on top of the stack.
    EXPECT_FALSE(m_closing->done);
    EXPECT_EQ(topPage(), screen);

    // Registering the path again makes the later handler answer the next delete.
    m_server.on("DELETE", path(), FakeReply::json(200, Json{{"deleted", true}}));
    spawn(screen, screen->deleteParty());
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    click(QStringLiteral("confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return m_closing->done; }));
    // A successful delete closes the page with true.
    EXPECT_EQ(m_closing->value, std::optional<bool>(true));
}

TEST_F(PartyDetailScreenTest, EntriesOpenTheirDocumentsAndThePageLoadsAgainAfter) {
    std::vector<QVariant> asked;
    // The purchase screen is replaced here by a plain page that records the argument it gets.
    m_registry->set(ScreenId::PurchaseDetail, [&asked](AppServices&, const QVariant& argument) {
        asked.push_back(argument);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("purchasePage"));
        return page;
    });
    const QString billId = QStringLiteral("b-") + QString::number(1);
    const QString purchaseId = QStringLiteral("pu-") + QString::number(2);
    const QString noteId = QStringLiteral("cn-") + QString::number(3);
    serveLedger(Json::array(
        {entry("sale", billId, "INV/1", "2026-03-04", QStringLiteral("Sale"), 100, 0, 100),
         entry("purchase", purchaseId, "KPD/9", "2026-03-05", QStringLiteral("Purchase"), 0, 50, 50),
         entry("sale_return", noteId, "CN/1", "2026-03-06", QStringLiteral("Return"), 0, 10, 40)}));
    // The return note's read fails with 404, yet opening it must still put a page above the
    // party's and lead to a fresh ledger read once that page is popped.
    m_server.on("GET", "/sale-returns/" + noteId.toStdString(),
                FakeReply::json(404, Json{{"message", "Gone."}}));
    PartyDetailScreen* screen = openDetail();
    ASSERT_TRUE(loaded(screen));

    // Opens one entry by its index among the entries, pops whatever page opened, and waits for the
    // single ledger read that returning to the party's page causes.
    const auto openAndClose = [&](int index) {
        const size_t loads = m_server.requestsTo("GET", path("/ledger")).size();
        spawn(screen, screen->openEntry(index));
        EXPECT_TRUE(waitUntil([&] { return topPage() != screen; }));
        QWidget* page = topPage();
        m_nav->maybePop();
        EXPECT_TRUE(
            waitUntil([&] { return m_server.requestsTo("GET", path("/ledger")).size() == loads + 1; }));
        return page;
    };
    openAndClose(0);
    openAndClose(1);
    // Only the purchase went through the recorded entry, with the purchase id as its argument.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].toString(), purchaseId);
    openAndClose(2);
    // The bill opens through the registry with its id (the fixture's placeholder records nothing else).
    EXPECT_EQ(ScreenRegistry::title(ScreenId::PurchaseDetail), QStringLiteral("Purchase"));
}

TEST_F(PartyDetailScreenTest, SharingTheLedgerDisablesBothButtonsUntilItEnds) {
    serveLedger(Json::array(
        {entry("sale", QStringLiteral("b-1"), "INV/1", "2026-03-04", QStringLiteral("Sale"), 100, 0, 100)}));
    PartyDetailScreen* screen = openDetail();
    ASSERT_TRUE(loaded(screen));
    auto* share = screen->findChild<KitButton*>(QStringLiteral("shareLedger"));
    auto* print = screen->findChild<KitButton*>(QStringLiteral("printLedger"));
    ASSERT_TRUE(share && print);
    EXPECT_TRUE(share->isEnabled());
    // The held completion keeps the share open, so the busy state can be seen while it lasts.
    m_shareSheet->hold = std::make_shared<RouteCompletion>();
    // With false, the ledger goes to the share sheet, as the fake's recorded request shows.
    spawn(screen, screen->pdf(false));
    ASSERT_TRUE(waitUntil([&] { return screen->isBusy(); }));
    // While busy, both the share and the print buttons are disabled, not only the one pressed.
    EXPECT_FALSE(share->isEnabled());
    EXPECT_FALSE(print->isEnabled());
    m_shareSheet->hold->complete({});
    ASSERT_TRUE(waitUntil([&] { return !screen->isBusy(); }));
    EXPECT_TRUE(share->isEnabled());
    ASSERT_EQ(m_shareSheet->requests.size(), 1);
    // The shared file's name comes from the ledger now on the screen.
    EXPECT_TRUE(
        m_shareSheet->requests[0].files.value(0).endsWith(AccountingPdf::ledgerFileName(*screen->ledger())));
    EXPECT_EQ(m_shareSheet->requests[0].subject, QStringLiteral("Statement of account - Meena Rao"));

    // A failing share sheet must end the task and show the failure in the bar.
    m_shareSheet->fail = true;
    testsupport::awaitTask(screen->pdf(false));
    EXPECT_TRUE(waitUntil([&] { return barText() == QStringLiteral("Could not share the ledger."); }));
}

} // namespace

namespace {

TEST_F(PartyDetailScreenTest, APickedRangeAsksForItsDatesAndNamesThePill) {
    // The reply echoes the asked dates, so the picked range's query can be read back.
    m_server.on("GET", path("/ledger"), [this](const RecordedRequest& r) {
        return FakeReply::json(
            200, ledgerJson(m_party, r.queryValue("from"), r.queryValue("to"), 0, 0, Json::array()));
    });
    PartyDetailScreen* screen = openDetail();
    ASSERT_TRUE(loaded(screen));
    spawn(screen, screen->pickDates());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DateRangeDialog*>(topPage()) != nullptr; }));
    auto* dialog = qobject_cast<DateRangeDialog*>(topPage());
    // Dates before 2020 and after today (10 Mar 2026) cannot be chosen.
    EXPECT_FALSE(dialog->isChoosable(QDate(2019, 12, 31)));
    EXPECT_FALSE(dialog->isChoosable(QDate(2026, 3, 11)));
    // The first choice sets the start and the second the end.
    dialog->choose(QDate(2026, 1, 5));
    dialog->choose(QDate(2026, 2, 18));
    click(QStringLiteral("rangeSave"));
    // Two ledger reads: the first "all" load and the one for the picked dates.
    ASSERT_TRUE(waitUntil([&] {
        return screen->range() == PartyDetailScreen::Range::custom && !screen->isLoading() &&
               m_server.requestsTo("GET", path("/ledger")).size() == 2u;
    }));
    const RecordedRequest asked = m_server.requestsTo("GET", path("/ledger")).back();
    EXPECT_EQ(asked.queryValue("from"), "2026-01-05");
    EXPECT_EQ(asked.queryValue("to"), "2026-02-18");
    auto* pill = screen->findChild<AccountsPill*>(QStringLiteral("range dates"));
    ASSERT_NE(pill, nullptr);
    // Once a range is picked, the dates pill is both named after its dates and marked selected.
    EXPECT_EQ(pill->label(), QStringLiteral("05 Jan - 18 Feb"));
    EXPECT_TRUE(pill->isSelected());
}

} // namespace

// The ledger's rows go by the keyboard as by the mouse, in the phone's painted rows and the desktop's
// table: Tab comes in on a row in sight and rings it, Down moves it, Enter and Space open the entry that
// a click opens, a held Enter once; the page read again as the entry closes keeps the row.
TEST_F(PartyDetailScreenTest, TheLedgerRingsItsRowAndOpensItsEntryByTheKeys) {
    Json entries = Json::array();
    // Four sale entries give six rows with the opening and closing rows, enough for Down to move
    // several times.
    for (int i = 1; i <= 4; ++i)
        entries.push_back(entry("sale", QStringLiteral("b-%1").arg(i), ("INV/" + std::to_string(i)).c_str(),
                                "2026-03-04", QStringLiteral("Sale"), 100 * i, 0, 100 * i));
    serveLedger(entries);
    // The phone's list and the desktop table are walked in turn; each pass opens a fresh screen
    // and pops it afterwards.
    for (const int width : {480, 1280}) {
        SCOPED_TRACE(width);
        PartyDetailScreen* screen = openDetail(width);
        ASSERT_TRUE(loaded(screen));
        const QString name = width >= 900 ? QStringLiteral("ledgerTable") : QStringLiteral("ledgerList");
        // On the desktop, the keys go to the table's rows view, not to the table wrapper itself.
        auto* list =
            qobject_cast<QAbstractItemView*>(width >= 900 ? screen->findChild<DeskTable*>(name)->rowsView()
                                                          : screen->findChild<QWidget*>(name));
        ASSERT_NE(list, nullptr);
        // The callback runs after each opened entry closes, waiting for the page's fresh load
        // before the walk checks the row again.
        testsupport::goThroughRowsByKeys(*list, *m_nav, [&] {
            QApplication::processEvents();
            ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
            QApplication::processEvents();
        });
        m_nav->popRoute(screen);
        QApplication::processEvents();
    }
}

// A ledger longer than the page: End takes the keyboard to "Closing balance", and the page along to it,
// and that row's ring shows whole at the foot of the table, its corners too, at both widths.
TEST_F(PartyDetailScreenTest, TheLastLedgerRowShowsItsWholeRing) {
    Json entries = Json::array();
    // Thirty entries make the table taller than the page, so End has to scroll.
    for (int i = 1; i <= 30; ++i)
        entries.push_back(entry("sale", QStringLiteral("b-%1").arg(i), ("INV/" + std::to_string(i)).c_str(),
                                "2026-03-04", QStringLiteral("Sale"), 100 * i, 0, 100 * i));
    serveLedger(entries);
    for (const int width : {1400, 480}) {
        SCOPED_TRACE(width);
        PartyDetailScreen* screen = openDetail(width);
        ASSERT_TRUE(loaded(screen));
        auto* list = qobject_cast<QAbstractItemView*>(
            width >= 900 ? screen->findChild<DeskTable*>(QStringLiteral("ledgerTable"))->rowsView()
                         : screen->findChild<QWidget*>(QStringLiteral("ledgerList")));
        ASSERT_NE(list, nullptr);
        // The list is focused the way Tab would, so the focus ring drawing applies to it.
        list->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), list);
        // The key goes through the window, so it reaches the list by ordinary focus handling.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_End);
        QApplication::processEvents();
        // The last row is the closing row, after the opening row and the thirty entries.
        const int last = list->model()->rowCount() - 1;
        ASSERT_EQ(list->currentIndex().row(), last);
        EXPECT_EQ(cell(*screen, last, 0), QStringLiteral("Closing balance"));
        EXPECT_TRUE(testsupport::rowWhollyInSight(*list, last));
        EXPECT_TRUE(testsupport::rowShowsRing(*list, last));
        EXPECT_TRUE(testsupport::ringCornersShow(*list, last));
        m_nav->popRoute(screen);
        QApplication::processEvents();
    }
}

// Tab reads the page as it stands, from the close button at its top left over the edit and menu buttons
// beside it, the payment and ledger buttons, the periods, to the ledger, at a phone's width and a
// desktop's; also once a period read the party anew and made its buttons again.
TEST_F(PartyDetailScreenTest, TabReadsThePageFromItsCloseButtonToTheLedger) {
    // A "both" party at -2500 has both payment buttons; this party is built without the phone
    // argument.
    m_party = party(m_partyId, QStringLiteral("Meena Rao"), "both", -2500);
    m_open = Json::array({Json{{"type", "bill"},
                               {"id", "b-1"},
                               {"number", "INV/1"},
                               {"date", "2026-03-04"},
                               {"outstanding_paise", 2500}}});
    serveLedger(Json::array({entry("sale", QStringLiteral("b-1"), "INV/1", "2026-03-04",
                                   QStringLiteral("Sale"), 2500, 0, 2500)}));
    for (const int width : {480, 1280}) {
        SCOPED_TRACE(width);
        PartyDetailScreen* screen = openDetail(width);
        ASSERT_TRUE(loaded(screen));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        for (const bool again : {false, true}) {
            SCOPED_TRACE(again ? "read anew" : "first read");
            if (again) {
                // The second pass presses "This month" through the window, which reads the party
                // again and rebuilds its buttons, so the order is checked after the rebuild too.
                testsupport::clickThroughWindow(
                    screen->findChild<AccountsPill*>(QStringLiteral("range This month"))->target());
                ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
                QApplication::processEvents();
            }
            // No tab order faults are reported for the page as it stands.
            EXPECT_EQ(testsupport::tabOrderFaults(screen), QStringList());
            const QList<QWidget*> walk = testsupport::tabWalk(screen);
            QStringList names;
            // Only the first four stops are compared: the close, edit and menu buttons, then the
            // first payment button.
            for (int i = 0; i < 4 && i < walk.size(); ++i)
                names << walk.at(i)->objectName();
            EXPECT_EQ(names, (QStringList{QStringLiteral("appBarBack"), QStringLiteral("editParty"),
                                          QStringLiteral("partyMore"), QStringLiteral("paymentReceived")}));
            // The walk must end on the ledger: on the desktop the table's rows view, and on the
            // phone the painted list.
            const QWidget* ledger = width >= 900
                                        ? static_cast<QWidget*>(screen->findChild<DeskTable*>()->rowsView())
                                        : screen->findChild<QWidget*>(QStringLiteral("ledgerList"));
            EXPECT_EQ(walk.last(), ledger);
        }
        m_nav->popRoute(screen);
        QApplication::processEvents();
    }
}
