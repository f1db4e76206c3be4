// Grabs of the parties list, a long party ledger (and the keyboard on its last row), a ledger of a picked
// range and both GST returns, each at 600 x 900, 1280 x 900 and 1400 x 900, over the seeded trial server
// with a month of credit sales and payments.
// They go to $QUILLORA_SCREENSHOT_DIR when it is set, else to the test's temporary folder.
#include "AccountsFixture.h"

#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/GstReportsScreen.h"
#include "presentation/screens/accounts/PartiesScreen.h"
#include "presentation/screens/accounts/PartyDetailScreen.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/widgets/DateRangeDialog.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"
#include "services/ApiClient.h"
#include "support/AwaitTask.h"
#include "support/ManualTimers.h"
#include "support/ShotTheme.h"
#include "support/trial/TrialAccountsBook.h"
#include "support/trial/TrialServer.h"

#include <QAbstractItemView>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Fixture whose trial server runs on the fixture's own m_clock, so the seeded bills and payments
// are dated from the same day the screens treat as today.
class PartyScreenshots : public AccountsFixture {
protected:
    // The base SetUp runs first, then the seeded trial server is built and the fixture is pointed
    // at its URL. Logging in with the seed account must return no error (nullopt), or the test
    // stops here.
    void SetUp() override {
        AccountsFixture::SetUp();
        trial::ServerOptions options;
        options.clock = &m_clock;
        options.seed = true;
        m_trial = std::make_unique<trial::TrialServer>(options);
        useServer(m_trial->baseUrl());
        signIn(false);
        const QString email = QString::fromStdString(trial::TrialServer::seedEmail());
        const QString password = QString::fromStdString(trial::TrialServer::seedPassword());
        ASSERT_EQ(testsupport::awaitTask(m_auth->login(email, password)), std::nullopt);
    }
    // The trial server is released only after the base fixture's teardown has run.
    void TearDown() override {
        AccountsFixture::TearDown();
        m_trial.reset();
    }
    // Credit sales to the party every other day of the last two months, and a payment after every third.
    void busyMonths(const std::string& partyId) {
        const ApiClient client({m_trial->baseUrl(), 0.25});
        // Days 0, 2, …, 58 give 30 credit bills, dated 60 days ago through 2 days ago. The taxable
        // amount grows by 1375 a day, so day 10 gives 40000 + 13750 = 53750.
        for (int day = 0; day < 60; day += 2) {
            const QDate date = m_clock.today().addDays(-60 + day);
            const qint64 taxable = 40000 + day * 1375;
            // The id carries the day, so each put adds a distinct bill rather than replacing one.
            const std::string id = "shot-" + std::to_string(day);
            const Json bill = trial::sampleCreditBill(id, partyId, date, taxable, 0);
            ASSERT_TRUE(m_trial->putBill(trial::TrialServer::seedEmail(), bill));
            // Only days with day % 6 == 4 get a payment: 4, 10, 16, …, 58, which is ten payments.
            // Each is dated the day after its bill, for 50000 + day * 100 paise; day 10 gives
            // 51000.
            if (day % 6 != 4)
                continue;
            const Json payment{{"id", "pay-" + id},
                               {"device_id", "dev-1"},
                               {"party_id", partyId},
                               {"direction", "in"},
                               {"amount_paise", 50000 + day * 100},
                               {"mode", day % 12 ? "upi" : "cash"},
                               {"payment_date", date.addDays(1).toString(Qt::ISODate).toStdString()}};
            // The payment goes through the HTTP API with the signed-in token, and anything but 201
            // fails the test.
            ASSERT_EQ(testsupport::awaitTask(
                          client.postResult(QStringLiteral("/payments"), payment, *m_auth->token()))
                          .status,
                      201);
        }
    }

    std::unique_ptr<trial::TrialServer> m_trial;
    // Supplies the timer factory handed to PartiesScreen.
    testsupport::ManualTimers m_timers;
};

// For each width the parties list, Meena's ledger, the range dialog and the GST screen are opened
// in turn, and each is popped before the next is opened.
TEST_F(PartyScreenshots, PartiesLedgerAndReturns) {
    testsupport::applyShotTheme();
    const QString target = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots"));
    QDir dir(target);
    // mkpath(".") creates the folder and any missing parents; the run stops if that fails.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    // Pending events are processed and there is an 80 ms pause, so layout and paints settle before
    // the whole window is grabbed. A failed save is recorded but does not stop the run.
    const auto grab = [&](const QString& name) {
        QApplication::processEvents();
        QTest::qWait(80);
        EXPECT_TRUE(m_window->grab().save(dir.filePath(name + QStringLiteral(".png"))));
    };
    std::string meena;
    const Json state = m_trial->snapshot();
    // Looks up the id of the seeded party named "Meena Rao" in the snapshot's first account. That
    // id is what the bills are put against and what the ledger opens.
    for (const auto& [id, party] : state["accounts"][0]["parties"].items()) {
        if (party["name"] == "Meena Rao")
            meena = id;
    }
    ASSERT_FALSE(meena.empty());
    busyMonths(meena);

    for (const int width : {600, 1280, 1400}) {
        const QString size = QString::number(width);
        auto* parties = new PartiesScreen(m_services, m_timers.factory());
        openPage<bool>(parties, width, 900, 1200);
        // Waits for at least one row and for loading to end, so the shot is not of an empty or
        // half-loaded list.
        ASSERT_TRUE(waitUntil([&] { return parties->model().rowCount() > 0 && !parties->isLoading(); }));
        grab(QStringLiteral("parties-") + size);
        m_nav->popRoute(parties);

        auto* detail = new PartyDetailScreen(QString::fromStdString(meena), *m_accounting, *m_auth, m_clock,
                                             *m_registry, AccountingShare(PlatformSeams{}));
        openPage<bool>(detail, width, 900, 960);
        ASSERT_TRUE(waitUntil([&] { return detail->ledger() && !detail->isLoading(); }));
        grab(QStringLiteral("ledger-") + size);
        // Scrolls the outer scroll area to its bottom when it exists; without it the ledger-end
        // shot matches the first ledger shot.
        if (auto* scroll = detail->findChild<QAbstractScrollArea*>(QStringLiteral("partyScroll")))
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        grab(QStringLiteral("ledger-end-") + size);
        // The keyboard on the ledger's last row, ringed at the foot of the table.
        auto* table = detail->findChild<DeskTable*>(QStringLiteral("ledgerTable"));
        // At 900 px and wider the ledger is a table whose rows view takes the focus; narrower, a
        // list named ledgerList does. So 600 uses the list, while 1280 and 1400 use the table.
        QAbstractItemView* rows = width >= 900
                                      ? static_cast<QAbstractItemView*>(table->rowsView())
                                      : detail->findChild<QAbstractItemView*>(QStringLiteral("ledgerList"));
        rows->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // End is sent through the window handle so it reaches the focused view and moves to its
        // last row.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_End);
        grab(QStringLiteral("ledger-last-row-") + size);
        // The picker runs as a spawned task; the test waits until its DateRangeDialog is the top
        // page before choosing.
        spawn(detail, detail->pickDates());
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<DateRangeDialog*>(topPage()) != nullptr; }));
        auto* range = qobject_cast<DateRangeDialog*>(topPage());
        // Two choices set the range's two ends: 20 days ago and 6 days ago.
        range->choose(m_clock.today().addDays(-20));
        range->choose(m_clock.today().addDays(-6));
        grab(QStringLiteral("range-dialog-") + size);
        click(QStringLiteral("rangeSave"));
        // Waits until the custom range is applied, the reload is done and the ledger has a from
        // date.
        ASSERT_TRUE(waitUntil([&] {
            return detail->range() == PartyDetailScreen::Range::custom && !detail->isLoading() &&
                   detail->ledger()->from;
        }));
        // Back to the top, so the shot shows the ledger's heading for the picked range.
        if (auto* scroll = detail->findChild<QAbstractScrollArea*>(QStringLiteral("partyScroll")))
            scroll->verticalScrollBar()->setValue(0);
        grab(QStringLiteral("ledger-custom-") + size);
        m_nav->popRoute(detail);

        auto* gst = new GstReportsScreen(*m_accounting, *m_auth, m_clock, AccountingShare(PlatformSeams{}));
        openPage<bool>(gst, width, 900, 960);
        ASSERT_TRUE(waitUntil([&] { return gst->report() && !gst->isLoading(); }));
        grab(QStringLiteral("gstr1-") + size);
        // The screen opens on the return grabbed as gstr1; chooseReturn(false) switches to the one
        // grabbed as gstr3b, and the wait repeats for its report.
        gst->chooseReturn(false);
        ASSERT_TRUE(waitUntil([&] { return gst->report() && !gst->isLoading(); }));
        grab(QStringLiteral("gstr3b-") + size);
        m_nav->popRoute(gst);
    }
}

} // namespace
