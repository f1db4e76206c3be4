// End to end on the trial server, through the screens: a customer added from the checkout's picker,
// a credit bill for them, "Mark as paid" on that bill, and the bill paid; a purchase paid in part
// through "Pay supplier", returned to the supplier in part, or cancelled.
#include "AccountsFixture.h"

#include "domain/BalanceText.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/GstReportsScreen.h"
#include "presentation/screens/accounts/LedgerRows.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/PartiesScreen.h"
#include "presentation/screens/accounts/PartyDetailScreen.h"
#include "presentation/screens/accounts/PartyFormScreen.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/screens/accounts/PaymentScreen.h"
#include "presentation/screens/accounts/PurchaseDetailScreen.h"
#include "presentation/screens/accounts/ReturnScreen.h"
#include "presentation/screens/billing/BillDetailScreen.h"
#include "presentation/screens/billing/NewBillScreen.h"
#include "presentation/widgets/StatusPill.h"
#include "state/BillCart.h"
#include "support/AwaitTask.h"
#include "support/ManualTimers.h"
#include "support/PlatformFakes.h"
#include "support/WindowClicks.h"
#include "support/trial/TrialServer.h"
#include "sync/SyncEngine.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using testsupport::awaitTask;
using testsupport::clickThroughWindow;

namespace {

// Runs the accounts screens against an in-process trial server. Each test starts signed in to a
// new account whose shop has a GSTIN, with bill creation opening the real bill detail screen.
class AccountsTrialTest : public AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        trial::ServerOptions options;
        // The trial server shares the fixture's clock, so the dates it stamps follow the test
        // clock.
        options.clock = &m_clock;
        m_trial = std::make_unique<trial::TrialServer>(options);
        // The clients are pointed at the trial server before signing in and registering, so the
        // account is created there.
        useServer(m_trial->baseUrl());
        signIn(false);
        const QString email = QStringLiteral("meera@") + QStringLiteral("shop.in");
        // An empty optional from registerUser means registration raised no error.
        ASSERT_EQ(awaitTask(m_auth->registerUser({.email = email,
                                                  .name = QStringLiteral("Meera"),
                                                  .password = QStringLiteral("secret-pass-1")})),
                  std::nullopt);
        // A shop that bills as a tax invoice.
        const QString gstin = validGstin(QStringLiteral("27AAKFS4821M1Z"));
        // default_gst_rate_bp is in basis points: 1200 is 12 %.
        const Json shop{{"name", "Meera Medicals"},
                        {"gstin", gstin.toStdString()},
                        {"address", "Laxmi Road, Pune"},
                        {"default_gst_rate_bp", 1200}};
        ASSERT_TRUE(awaitTask(m_billing->updateShop(shop)).ok());
        // Without this factory, creating a bill would not open a BillDetailScreen, and every
        // waitUntil on that screen below would time out.
        m_registry->set(ScreenId::BillDetail, [this](AppServices& s, const QVariant& request) {
            return new BillDetailScreen(s, request.value<BillDetailRequest>(), m_db.helper(),
                                        PlatformSeams{});
        });
    }

    void TearDown() override {
        // The fixture is torn down before the trial server goes, so the screens and clients stop
        // before the server they talk to.
        AccountsFixture::TearDown();
        m_trial.reset();
    }

    // A medicine in the local stock, pushed to the trial server as the sync engine does.
    void stockOnTheServer() {
        // Thirty units in batch DL2407; the later tests compare the local and server counts of
        // that batch against this number.
        addStock(QStringLiteral("Dolo 650"), QStringLiteral("Micro Labs"), 30, kLater, 33.40,
                 QStringLiteral("Tablets"), 15, {}, QStringLiteral("DL2407"));
        // The stock is flushed to the local store first, because the sync engine reads from there.
        flushStock();
        SyncEngineOptions options;
        options.api = m_api;
        SyncEngine sync([]() -> QCoro::Task<QString> { co_return QStringLiteral("dev-1"); },
                        [this] { return m_auth->token(); }, [this] { return m_auth->email(); },
                        [this] { return m_auth->userId(); }, m_db.helper(), options, m_clock);
        // A pending count of 0 after the sync shows every local change reached the server. The
        // stock view is then reloaded from the store.
        awaitTask(sync.syncNow());
        EXPECT_EQ(sync.pendingCount(), 0);
        awaitTask(m_stock->load());
    }

    [[nodiscard]] Json serverBill() const {
        // Reads the first account's bills from the server snapshot. A null Json means no bill
        // exists yet; otherwise the first bill is returned, which is the only one these tests
        // create.
        const Json accounts = m_trial->snapshot()["accounts"];
        const Json& bills = accounts.at(0)["bills"];
        return bills.empty() ? Json() : bills.begin().value();
    }

    // The sync engine the screens ask for a sync, bound to the trial server as the app's is.
    std::unique_ptr<SyncEngine> runningSync() {
        SyncEngineOptions options;
        options.api = m_api;
        auto sync = std::make_unique<SyncEngine>(
            []() -> QCoro::Task<QString> { co_return QStringLiteral("dev-1"); },
            [this] { return m_auth->token(); }, [this] { return m_auth->email(); },
            [this] { return m_auth->userId(); }, m_db.helper(), options, m_clock);
        // As start-up wires it: applied server rows reload the stock view.
        sync->setOnDataChanged([this] { spawn(m_stock.get(), m_stock->load()); });
        m_services.sync = sync.get();
        return sync;
    }

    [[nodiscard]] qint64 localUnits(const QString& batchNo) const {
        // Sums quantity over every medicine in the given batch; the result is 0 when none matches.
        qint64 units = 0;
        for (const Medicine& m : m_stock->medicines())
            units += m.batchNo == batchNo ? m.quantity : 0;
        return units;
    }

    [[nodiscard]] qint64 serverUnits(const QString& batchNo) const {
        const Json tables = m_trial->snapshot()["accounts"][0]["stock"]["tables"];
        qint64 units = 0;
        // Sums qty_units over the server's batch rows in this batch. A row without batch_no reads
        // as null, never matches and adds 0.
        for (const Json& entry : tables.value("batches", Json::array()))
            units += entry["row"].value("batch_no", Json()) == batchNo.toStdString()
                         ? entry["row"].value("qty_units", qint64(0))
                         : 0;
        return units;
    }

    DocResult<Purchase> purchaseFromANewSupplier(const QString& n, const QString& batchNo);

    std::unique_ptr<trial::TrialServer> m_trial;
};

TEST_F(AccountsTrialTest, ACustomerAddedAtTheCounterBuysOnCreditAndPaysTheBill) {
    stockOnTheServer();
    open();
    addBySearch(QStringLiteral("dolo"));
    QApplication::processEvents();
    // On a wide window the payment section has a pill per mode.
    click(QStringLiteral("pill-credit"));
    ASSERT_EQ(m_screen->cart().fields().paymentMode, PaymentMode::Credit);

    click(QStringLiteral("chooseParty"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyPicker*>(topPage()) != nullptr; }));
    auto* picker = qobject_cast<PartyPicker*>(topPage());
    picker->searchField()->setFocus();
    QTest::keyClicks(picker->searchField(), QStringLiteral("Ravi Traders"));
    // The first manual timer is the picker's search delay, and firing it runs the search. No party
    // has this name yet, so the list stays empty.
    m_pickerTimers.at(0).fire();
    ASSERT_TRUE(waitUntil([&] { return !picker->isLoading(); }));
    EXPECT_EQ(picker->model().rowCount(), 0);
    // The new-party form opens with the search text as its name, as the next check shows.
    click(QStringLiteral("addNewParty"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyFormScreen*>(topPage()) != nullptr; }));
    EXPECT_EQ(topPage()->findChild<QLineEdit*>(QStringLiteral("partyName"))->text(),
              QStringLiteral("Ravi Traders"));
    QTest::keyClicks(topPage()->findChild<QLineEdit*>(QStringLiteral("partyPhone")),
                     QStringLiteral("98220 55555"));
    click(QStringLiteral("saveParty"));
    // The cart gets a party only after the form has saved and the picker has handed the new party
    // back.
    ASSERT_TRUE(waitUntil([&] { return m_screen->cart().party().has_value(); }));
    EXPECT_EQ(topPage(), m_screen) << "the form and the picker closed";
    EXPECT_EQ(m_screen->cart().party()->name, QStringLiteral("Ravi Traders"));
    EXPECT_EQ(m_screen->cart().fields().paymentMode, PaymentMode::Credit);
    const QString partyId = m_screen->cart().party()->id;

    QApplication::processEvents();
    // The create button is scrolled into view so the click through the window lands on it. Which
    // scroll area holds it depends on whether the screen is in its wide layout.
    if (auto* scroll = m_screen->findChild<QScrollArea*>(m_screen->isWide() ? "rightScroll" : "leftScroll"))
        scroll->ensureWidgetVisible(m_screen->createButton());
    clickThroughWindow(m_screen->createButton());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BillDetailScreen*>(topPage()) != nullptr; }));
    auto* detail = qobject_cast<BillDetailScreen*>(topPage());
    const Json credit = serverBill();
    ASSERT_FALSE(credit.is_null());
    const qint64 total = credit["total_paise"].get<qint64>();
    EXPECT_GT(total, 0);
    // An unpaid credit bill has its whole total outstanding, and the customer's balance equals
    // that total.
    EXPECT_EQ(credit["balance_paise"], total);
    EXPECT_EQ(credit["party_id"], partyId.toStdString());
    // value_or gives a default detail when the fetch fails, so the comparison fails instead of
    // reading an empty optional.
    EXPECT_EQ(awaitTask(m_accounting->party(partyId)).value.value_or(PartyDetail{}).party.balancePaise,
              total);

    click(QStringLiteral("markPaidButton"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PaymentScreen*>(topPage()) != nullptr; }));
    auto* payment = qobject_cast<PaymentScreen*>(topPage());
    ASSERT_TRUE(payment->doc().has_value()) << "the bill is preselected";
    EXPECT_EQ(payment->doc()->outstandingPaise, total);
    // The amount is left as it is, and the whole outstanding balance clears below, so the full
    // payment is what gets recorded.
    click(QStringLiteral("savePayment"));
    ASSERT_TRUE(waitUntil([&] { return topPage() == detail; }));
    // The waits go in order: back on the detail screen, then reloaded with the bar message, then
    // the pill reads "Paid". The pill changes only after the reload.
    ASSERT_TRUE(
        waitUntil([&] { return !detail->isLoading() && barText() == QStringLiteral("Payment recorded."); }));
    ASSERT_TRUE(waitUntil([&] {
        auto* pill = detail->findChild<StatusPill*>(QStringLiteral("statePill"));
        return pill && pill->text() == QStringLiteral("Paid");
    }));
    EXPECT_EQ(serverBill()["balance_paise"], 0);
    EXPECT_EQ(serverBill()["paid_paise"], total);
    // Once the bill is paid, the mark-paid button is removed from the page.
    EXPECT_EQ(detail->findChild<QWidget*>(QStringLiteral("markPaidButton")), nullptr);
    const ApiOutcome<PartyDetail> settled = awaitTask(m_accounting->party(partyId));
    ASSERT_TRUE(settled.ok());
    EXPECT_EQ(settled.value->party.balancePaise, 0);
    EXPECT_TRUE(settled.value->openDocuments.isEmpty());
}

TEST_F(AccountsTrialTest, ACreditSaleAndAPartPaymentRunThroughTheLedgerStatementAndTheMonthsReturns) {
    stockOnTheServer();
    // The fake share sheet records share requests so the statement's PDF can be checked later.
    auto sheet = std::make_shared<FakeShareSheet>();
    PlatformSeams seams;
    seams.share = sheet;
    m_services.plugins = nullptr;

    // The customer, added from the parties screen.
    testsupport::ManualTimers timers;
    // The parties screen's timers are manual, so no timer runs unless the test fires it.
    auto* parties = new PartiesScreen(m_services, timers.factory());
    openPage<bool>(parties, 1280, 900, 1200);
    ASSERT_TRUE(waitUntil([&] { return !parties->isLoading(); }));
    click(QStringLiteral("addParty"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyFormScreen*>(topPage()) != nullptr; }));
    QTest::keyClicks(topPage()->findChild<QLineEdit*>(QStringLiteral("partyName")),
                     QStringLiteral("Ravi Traders"));
    click(QStringLiteral("saveParty"));
    // The wait also requires the list to hold one row and be done loading, so the saved party has
    // been fetched back from the server.
    ASSERT_TRUE(waitUntil(
        [&] { return topPage() == parties && parties->model().rowCount() == 1 && !parties->isLoading(); }));
    const Party ravi = parties->model().at(0);
    EXPECT_EQ(ravi.name, QStringLiteral("Ravi Traders"));

    // A credit sale to them at the counter.
    open();
    addBySearch(QStringLiteral("dolo"));
    QApplication::processEvents();
    click(QStringLiteral("pill-credit"));
    // The party is set on the cart directly; choosing through the picker is covered by the first
    // test.
    m_screen->cart().setParty(ravi);
    QApplication::processEvents();
    if (auto* scroll = m_screen->findChild<QScrollArea*>(m_screen->isWide() ? "rightScroll" : "leftScroll"))
        scroll->ensureWidgetVisible(m_screen->createButton());
    clickThroughWindow(m_screen->createButton());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BillDetailScreen*>(topPage()) != nullptr; }));
    const qint64 total = serverBill()["total_paise"].get<qint64>();
    // Pops routes until the parties screen is on top. maybePop returning false ends the loop, and
    // the assert then catches a stack that never reached it.
    while (topPage() != parties && m_nav->maybePop())
        QApplication::processEvents();
    ASSERT_EQ(topPage(), parties);
    // The parties screen is reloaded so that its to-collect sum includes the new credit bill.
    awaitTask(parties->load());
    EXPECT_EQ(parties->toCollectPaise(), total);

    // Their page: the sale in the ledger, then a part payment and the running balance after it.
    auto* detail = new PartyDetailScreen(ravi.id, *m_accounting, *m_auth, m_clock, *m_registry,
                                         AccountingShare(seams, m_db.filePath(QStringLiteral("share"))));
    openPage<bool>(detail, 1280, 900, 960);
    ASSERT_TRUE(waitUntil([&] { return detail->ledger() && !detail->isLoading(); }));
    ASSERT_EQ(detail->ledger()->entries.size(), 1);
    EXPECT_EQ(detail->ledger()->entries[0].type, QStringLiteral("sale"));
    EXPECT_EQ(detail->ledger()->closingPaise, total);
    click(QStringLiteral("paymentReceived"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PaymentScreen*>(topPage()) != nullptr; }));
    // part is half the total in paise, but it is typed as whole rupees (part / 100), so part / 100
    // * 100 paise is recorded. For example, a total of 3741 gives a part of 1870, "18" is typed,
    // 1800 is credited and 1941 stays due.
    const qint64 part = total / 2;
    auto* amount = topPage()->findChild<QLineEdit*>(QStringLiteral("paymentAmount"));
    amount->clear();
    QTest::keyClicks(amount, QString::number(part / 100));
    click(QStringLiteral("savePayment"));
    ASSERT_TRUE(waitUntil([&] {
        return topPage() == detail && !detail->isLoading() && detail->ledger()->entries.size() == 2;
    }));
    const LedgerEntry& paid = detail->ledger()->entries[1];
    EXPECT_EQ(paid.creditPaise, part / 100 * 100);
    EXPECT_EQ(paid.balancePaise, total - part / 100 * 100);
    const LedgerModel& rows = detail->ledgerModel();
    // The ledger model's row 2 must show the payment's running balance exactly as
    // BalanceText::drCr formats it.
    EXPECT_EQ(rows.data(rows.index(2, LedgerModel::BalanceColumn)).toString(),
              BalanceText::drCr(paid.balancePaise));
    EXPECT_EQ(detail->detail()->party.balancePaise, paid.balancePaise);

    // The statement, shared.
    awaitTask(detail->pdf(false));
    ASSERT_EQ(sheet->requests.size(), 1);
    EXPECT_TRUE(sheet->requests[0].files.value(0).endsWith(QStringLiteral(".pdf")));
    m_nav->popRoute(detail);

    // The month's returns count the sale.
    auto* gst = new GstReportsScreen(*m_accounting, *m_auth, m_clock, AccountingShare(seams));
    openPage<bool>(gst, 1280, 900, 960);
    ASSERT_TRUE(waitUntil([&] { return gst->report() && !gst->isLoading(); }));
    EXPECT_EQ((*gst->report())["summary"]["bills"]["count"], 1);
    // The shop has a GSTIN, so the report reads as registered. chooseReturn(false) then switches
    // to the other return, which must show a positive outward taxable value.
    EXPECT_EQ((*gst->report())["registered"], true);
    gst->chooseReturn(false);
    ASSERT_TRUE(waitUntil([&] { return gst->report() && !gst->isLoading(); }));
    EXPECT_GT((*gst->report())["outward_taxable"]["taxable_paise"].get<qint64>(), 0);
}

TEST_F(AccountsTrialTest, ASaleReturnFromBillDetailBringsTheStockBackWithItsCreditNote) {
    stockOnTheServer();
    // With a live sync in the services, saving the return starts a sync, and its data hook reloads
    // the stock.
    const auto sync = runningSync();
    open();
    addBySearch(QStringLiteral("dolo"));
    QApplication::processEvents();
    if (auto* scroll = m_screen->findChild<QScrollArea*>(m_screen->isWide() ? "rightScroll" : "leftScroll"))
        scroll->ensureWidgetVisible(m_screen->createButton());
    clickThroughWindow(m_screen->createButton());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<BillDetailScreen*>(topPage()) != nullptr; }));
    auto* detail = qobject_cast<BillDetailScreen*>(topPage());
    ASSERT_TRUE(waitUntil([&] { return detail->bill().has_value() && !detail->isLoading(); }));
    // This sync sends the sale and brings the lower quantity back, so the local batch drops below
    // 30.
    awaitTask(sync->syncNow());
    awaitTask(m_stock->load());
    const qint64 sold = localUnits(QStringLiteral("DL2407"));
    EXPECT_LT(sold, 30);

    click(QStringLiteral("returnTile"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ReturnScreen*>(topPage()) != nullptr; }));
    auto* back = qobject_cast<ReturnScreen*>(topPage());
    // Every line is set to its full returnable quantity before the note is made.
    back->returnAll();
    click(QStringLiteral("makeNote"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<NoteDetailScreen*>(topPage()) != nullptr; }));
    auto* note = qobject_cast<NoteDetailScreen*>(topPage());
    ASSERT_TRUE(note->note().has_value());
    EXPECT_TRUE(note->note()->noteNo.startsWith(QStringLiteral("CN/")));
    // Getting back to exactly 30 shows each sold unit returned once and none counted twice.
    EXPECT_EQ(serverUnits(QStringLiteral("DL2407")), 30) << "the server took every unit back once";
    // The sync and the stock reload after the save bring the units onto the device.
    ASSERT_TRUE(waitUntil([&] { return localUnits(QStringLiteral("DL2407")) == 30; }));
    // The bill detail screen stays under the return and note screens, and it picks up the return
    // on its own reload.
    ASSERT_TRUE(waitUntil([&] { return detail->bill() && !detail->bill()->returns.isEmpty(); }))
        << "bill detail reloads once the return screen is gone";
    EXPECT_EQ(detail->bill()->returns.front().noteNo, note->note()->noteNo);
    // With everything already returned, the bill offers no further return.
    EXPECT_FALSE(detail->bill()->canReturn());
}

// A purchase from a new supplier: four strips of Dolo 650 (and one free) at ₹24 a strip with 12 % GST on
// top, in batch `batchNo`: taxable 9600, CGST and SGST 576 each, 10752 rounded to ₹108.00.
DocResult<Purchase> AccountsTrialTest::purchaseFromANewSupplier(const QString& n, const QString& batchNo) {
    // The first local medicine gives the product, so stockOnTheServer must run first or front()
    // has no element.
    const QString productId = m_stock->medicines().front().productId;
    Json supplier{{"type", "supplier"},         {"name", "Apex Pharma"}, {"phone", nullptr},
                  {"gstin", nullptr},           {"state_code", nullptr}, {"address", nullptr},
                  {"opening_balance_paise", 0}, {"notes", nullptr}};
    // The supplier and purchase ids, and the invoice number, come from n, so each call makes
    // distinct records.
    supplier["id"] = QStringLiteral("sup-%1").arg(n).toStdString();
    // EXPECT is used rather than ASSERT because a fatal assertion cannot return from a function
    // that returns a value.
    EXPECT_TRUE(awaitTask(m_accounting->saveParty(supplier, std::nullopt)).ok());
    const Json purchase{{"id", QStringLiteral("pur-%1").arg(n).toStdString()},
                        {"party_id", supplier["id"]},
                        {"supplier_invoice_no", QStringLiteral("APX/%1").arg(n).toStdString()},
                        {"invoice_date", "2026-03-09"},
                        {"lines", Json::array({Json{{"product_id", productId.toStdString()},
                                                    {"batch_no", batchNo.toStdString()},
                                                    {"expiry_date", "2028-01-31"},
                                                    {"qty", 4},
                                                    {"free_qty", 1},
                                                    {"units_per_pack", 15},
                                                    {"rate_paise", 2400},
                                                    {"mrp_paise", 3340},
                                                    {"gst_rate_bp", 1200}}})}};
    return awaitTask(m_accounting->createPurchase(purchase));
}

TEST_F(AccountsTrialTest, ASupplierReturnKeepsThePurchaseAndACancelTakesAnotherOutOnce) {
    stockOnTheServer();
    const auto sync = runningSync();
    const DocResult<Purchase> made = purchaseFromANewSupplier(QStringLiteral("77"), QStringLiteral("APX77"));
    ASSERT_TRUE(made.ok());
    const DocResult<Purchase> mistake =
        purchaseFromANewSupplier(QStringLiteral("78"), QStringLiteral("APX78"));
    ASSERT_TRUE(mistake.ok());
    awaitTask(sync->syncNow());
    awaitTask(m_stock->load());
    // (4 packs + 1 free) × 15 units per pack = 75 units in each batch.
    ASSERT_EQ(localUnits(QStringLiteral("APX77")), 75);
    ASSERT_EQ(localUnits(QStringLiteral("APX78")), 75);

    // The registry builds the purchase detail screen from the purchase id, as the app opens it.
    auto* detail =
        qobject_cast<PurchaseDetailScreen*>(m_registry->create(ScreenId::PurchaseDetail, made.value->id));
    ASSERT_NE(detail, nullptr);
    openPage<bool>(detail, 1280, 900, 960);
    ASSERT_TRUE(waitUntil([&] { return detail->purchase().has_value(); }));
    click(QStringLiteral("returnToSupplier"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ReturnScreen*>(topPage()) != nullptr; }));
    auto* back = qobject_cast<ReturnScreen*>(topPage());
    ASSERT_EQ(back->draft().lines().front().maxQty, 4) << "the free pack is not returnable";
    // The first line is raised by one pack, which sends 15 units back: 75 - 15 = 60.
    back->step(0, 1);
    click(QStringLiteral("makeNote"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<NoteDetailScreen*>(topPage()) != nullptr; }));
    EXPECT_EQ(serverUnits(QStringLiteral("APX77")), 60);
    ASSERT_TRUE(waitUntil([&] { return localUnits(QStringLiteral("APX77")) == 60; }));
    // Popping the note screen leaves the purchase detail on top, and that screen must reload to
    // show the pack returned.
    m_nav->popRoute(topPage());
    ASSERT_TRUE(waitUntil([&] {
        return topPage() == detail && detail->purchase() &&
               detail->purchase()->items.front().returnedQty == 1;
    }));

    // Its debit note stands, so the purchase does too.
    spawn(detail, detail->cancel());
    ASSERT_TRUE(waitUntil(
        [&] { return topPage()->findChild<QWidget*>(QStringLiteral("confirmCancel")) != nullptr; }));
    click(QStringLiteral("confirmCancel"));
    ASSERT_TRUE(waitUntil([&] {
        return barText() == QStringLiteral("This purchase can't be cancelled: goods from it went back to the "
                                           "supplier on a debit note. Return the rest of its goods instead.");
    }));
    EXPECT_FALSE(detail->purchase()->cancelled);
    // The refused cancel leaves the server's stock at 60.
    EXPECT_EQ(serverUnits(QStringLiteral("APX77")), 60);
    m_nav->popRoute(detail);

    // The other, entered by mistake, is cancelled: its stock leaves once.
    auto* wrong =
        qobject_cast<PurchaseDetailScreen*>(m_registry->create(ScreenId::PurchaseDetail, mistake.value->id));
    ASSERT_NE(wrong, nullptr);
    openPage<bool>(wrong, 1280, 900, 960);
    ASSERT_TRUE(waitUntil([&] { return wrong->purchase().has_value(); }));
    spawn(wrong, wrong->cancel());
    ASSERT_TRUE(waitUntil(
        [&] { return topPage()->findChild<QWidget*>(QStringLiteral("confirmCancel")) != nullptr; }));
    click(QStringLiteral("confirmCancel"));
    // Cancelling this purchase removes all 75 of its units on the server.
    ASSERT_TRUE(waitUntil([&] { return wrong->purchase() && wrong->purchase()->cancelled; }));
    EXPECT_EQ(serverUnits(QStringLiteral("APX78")), 0);
    // The sync the cancel started brings the batch's new quantity onto the device.
    ASSERT_TRUE(waitUntil([&] { return localUnits(QStringLiteral("APX78")) == 0; }));
    // Another sync and reload must leave the batch at 0, showing the units were taken out only
    // once.
    awaitTask(sync->syncNow());
    awaitTask(m_stock->load());
    EXPECT_EQ(localUnits(QStringLiteral("APX78")), 0) << "taken out once";
    EXPECT_EQ(localUnits(QStringLiteral("APX77")), 60);
    // The first batch keeps its 30 units, since no sale was made in this test.
    EXPECT_EQ(localUnits(QStringLiteral("DL2407")), 30) << "other stock untouched";
}

TEST_F(AccountsTrialTest, PaySupplierPaysThePurchaseInPartAndTheSupplierOwesTheRest) {
    stockOnTheServer();
    const DocResult<Purchase> made = purchaseFromANewSupplier(QStringLiteral("90"), QStringLiteral("APX90"));
    ASSERT_TRUE(made.ok());
    const QString supplierId = made.value->partyId;
    auto* detail =
        qobject_cast<PurchaseDetailScreen*>(m_registry->create(ScreenId::PurchaseDetail, made.value->id));
    ASSERT_NE(detail, nullptr);
    openPage<bool>(detail, 1280, 900, 960);
    const auto pill = [&] {
        auto* state = detail->findChild<StatusPill*>(QStringLiteral("purchaseStatus"));
        return state ? state->text() : QString();
    };
    // The pill shows the ₹108.00 (10800 paise) rounded total from the helper as still to pay.
    ASSERT_TRUE(waitUntil([&] { return pill() == QStringLiteral("₹108.00 to pay"); }));

    click(QStringLiteral("paySupplier"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PaymentScreen*>(topPage()) != nullptr; }));
    auto* payment = qobject_cast<PaymentScreen*>(topPage());
    ASSERT_TRUE(payment->doc().has_value()) << "the purchase is preselected";
    EXPECT_EQ(payment->doc()->id, made.value->id);
    EXPECT_EQ(payment->doc()->outstandingPaise, 10800);
    auto* amount = topPage()->findChild<QLineEdit*>(QStringLiteral("paymentAmount"));
    amount->clear();
    // "50" is ₹50.00, which is 5000 paise, so 10800 - 5000 = 5800 stays outstanding.
    QTest::keyClicks(amount, QStringLiteral("50"));
    click(QStringLiteral("savePayment"));
    ASSERT_TRUE(waitUntil([&] { return topPage() == detail; }));
    ASSERT_TRUE(waitUntil([&] { return pill() == QStringLiteral("₹58.00 to pay"); }))
        << "₹108.00 less the ₹50.00 paid against it";
    EXPECT_EQ(detail->purchase()->outstandingPaise, 5800);
    // The purchase is only part paid, so Pay supplier is still offered.
    ASSERT_NE(detail->findChild<QWidget*>(QStringLiteral("paySupplier")), nullptr);
    m_nav->popRoute(detail);

    // The supplier's page: ₹58.00 to pay, all of it on that purchase.
    auto* supplier =
        new PartyDetailScreen(supplierId, *m_accounting, *m_auth, m_clock, *m_registry,
                              AccountingShare(PlatformSeams{}, m_db.filePath(QStringLiteral("share"))));
    openPage<bool>(supplier, 1280, 900, 960);
    ASSERT_TRUE(
        waitUntil([&] { return supplier->detail() && supplier->ledger() && !supplier->isLoading(); }));
    // A negative balance means money to pay the party. Here it is the same 5800 paise, all of it
    // on the one open purchase.
    EXPECT_EQ(supplier->detail()->party.balancePaise, -5800);
    ASSERT_EQ(supplier->detail()->openDocuments.size(), 1);
    EXPECT_FALSE(supplier->detail()->openDocuments.front().isBill());
    EXPECT_EQ(supplier->detail()->openDocuments.front().outstandingPaise, 5800);
    EXPECT_EQ(supplier->ledger()->closingPaise, -5800);
    // On failure the message lists every visible text, joined with " | ".
    const QStringList shown = texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Purchase APX/90 · 09 Mar 2026")) &&
                shown.contains(QStringLiteral("₹58.00")))
        << "still due: " << shown.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
