// The checkout of the new-bill screen: totals, payment, the create button and saving the bill
// through each answer of the (fake) server, with the outbox wait driven by manual timers.
#include "NewBillFixture.h"

#include "BillDetailPlaceholder.h"
#include "data/db/SqliteConnection.h"
#include "presentation/screens/billing/CartItemCard.h"
#include "presentation/screens/billing/CustomerSection.h"
#include "presentation/screens/billing/NewBillScreen.h"
#include "presentation/screens/billing/PaySwitch.h"
#include "presentation/screens/billing/PaymentSection.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/KitButton.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/TapTarget.h"
#include "state/BillCart.h"
#include "support/AwaitTask.h"
#include "support/ManualTimers.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QCoroSignal>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using testsupport::clickThroughWindow;
using testsupport::RecordedRequest;

namespace {

// A saved bill as the server answers it.
Json savedBill(const std::string& id, qint64 total, const Json& batches, bool replayed = false) {
    // Builds the server's answer to a save: a bill with a fixed invoice number and date, cash
    // payment, the given total in paise and no items, plus the `batches` list. The tests read back
    // each entry's `qty_units` as the batch's new local quantity.
    Json answer{{"bill",
                 {{"id", id},
                  {"invoice_no", "SM/25-26/000007"},
                  {"bill_date", "2026-03-10T06:30:00.000Z"},
                  {"payment_mode", "cash"},
                  {"total_paise", total},
                  {"items", Json::array()}}},
                {"batches", batches}};
    // The key is added only for a replay, so an ordinary answer has no `replayed` field at all.
    // The replay test passes true to get the "already been saved" sentence.
    if (replayed)
        answer["replayed"] = true;
    return answer;
}

// The outbox as the tests want it: a count, and a run that ends when the test says so.
class FakeSync {
public:
    // Hands the screen three callables: the pending count, a run, and whether a run is in
    // progress. Each one captures `this`, so the `FakeSync` must outlive every use the screen
    // makes of them. As the fixture's member it lasts the whole test, and `TearDown` releases it
    // before the services go.
    OutboxFlush::Sync hooks() {
        return {[this] { return count(this); }, [this] { return run(this); },
                [this] {
                    // Read at each call, so a poll during a hanging run sees true until `release`
                    // lets the run finish.
                    return syncing;
                }};
    }

    // What `count` reports. With 0, as in most tests, a save goes straight to the server with no
    // timers.
    qint64 pending = 0;
    // When set, `run` waits on the gate until `release`; when clear, `run` returns at once.
    bool hangs = false;
    bool syncing = false;
    // Counts calls to `run`, so a test can check that one press started exactly one run.
    int runs = 0;

    // Ends a hanging run.
    void release() {
        // `TearDown` calls this even when nothing hangs. A run waiting for the gate's timeout
        // resumes once it fires and then clears `syncing`.
        m_gate.start();
        m_gate.fire();
    }

private:
    // Coroutines of their own, so that nothing they use lives in a closure that may be gone.
    static QCoro::Task<qint64> count(FakeSync* self) { co_return self->pending; }
    // `syncing` stays true across the wait. That is what makes a poll in the middle of a hanging
    // run see "still syncing".
    static QCoro::Task<> run(FakeSync* self) {
        ++self->runs;
        self->syncing = true;
        if (self->hangs)
            co_await qCoro(&self->m_gate, &Timer::timeout);
        self->syncing = false;
    }

    // One gate shared by every hanging run, so a single `release` ends all of them.
    testsupport::ManualTimer m_gate;
};

class CheckoutTest : public NewBillFixture {
protected:
    void TearDown() override {
        // A save still on its way ends before the services go.
        EXPECT_TRUE(waitUntil([&] { return m_screen.isNull() || !m_screen->isSaving(); }));
        // Runs only after the save has ended or the screen is gone. It lets any run still waiting
        // on the gate finish before the fixture tears down.
        m_sync.release();
        NewBillFixture::TearDown();
    }

    // A screen with one bottle of ₹120.00 on the bill (GST 12% inside).
    void openWithSyrup(int width = 1200) {
        // Four units at ₹120.00 in batch BN5521. The later tests rely on this count of 4: a
        // quantity of 9 is "more than the 4 in stock", and a quantity of 4 is the whole stock.
        addStock("Benadryl", "J&J", 4, kLater, 120.0, "Bottles", 1, {}, "BN5521");
        flushStock();
        // Done before opening, so the outbox is empty and `pending` stays 0. A press then posts at
        // once, which is why the saved-bill test expects no timers.
        markSynced();
        open(std::nullopt, width);
        // Needs the screen that `open` just made, and must come before any press so that a save
        // uses the fake outbox and the manual timers.
        m_screen->setOutboxSeams(m_sync.hooks(), m_timers.factory());
        addBySearch("benadryl");
    }

    // As if the stock had been synced: the server holds every batch and movement.
    void markSynced() {
        // Batches are updated before the movements are marked synced. The subquery sums only
        // unsynced movements, so doing it the other way round would add nothing. `IFNULL` turns
        // "no movements" into 0 rather than NULL.
        m_db.run([](SqliteConnection& conn) {
            conn.execute(
                "UPDATE batches SET version = 1, server_qty_units = server_qty_units + "
                "IFNULL((SELECT SUM(m.delta_units) FROM inv_movements m WHERE m.batch_id = batches.id "
                "AND m.synced = 0), 0)");
            conn.execute("UPDATE inv_movements SET synced = 1");
            conn.execute("DELETE FROM outbox");
        });
        // Reloads the in-memory stock from the rewritten rows, so later reads of `quantity` and
        // `batchId` match the database.
        testsupport::awaitTask(m_stock->load());
    }

    void press() {
        // The user scrolls the checkout down to the button first; the layouts settle meanwhile.
        QApplication::processEvents();
        // Picks `rightScroll` on a wide screen and `leftScroll` otherwise. If neither exists, the
        // click goes ahead without scrolling.
        if (auto* scroll =
                m_screen->findChild<QScrollArea*>(m_screen->isWide() ? "rightScroll" : "leftScroll"))
            scroll->ensureWidgetVisible(m_screen->createButton());
        QApplication::processEvents();
        clickThroughWindow(m_screen->createButton());
        QApplication::processEvents();
    }

    // Queried anew on each call, so a `waitUntil` on its size sees requests as they arrive.
    std::vector<RecordedRequest> posts() const { return m_server.requestsTo("POST", "/bills"); }

    QLineEdit* received() const { return m_screen->paymentSection()->receivedField(); }

    QString receivedLine() const { return m_screen->findChild<PlainLabel*>("receivedLine")->text(); }

    // The dialog on top, once it is there.
    DialogCard* dialog() {
        // Takes the top page itself if it is a dialog card, otherwise a dialog card inside it. It
        // yields null when there is no top page.
        const auto card = [&]() -> DialogCard* {
            QWidget* top = topPage();
            if (auto* own = qobject_cast<DialogCard*>(top))
                return own;
            return top ? top->findChild<DialogCard*>() : nullptr;
        };
        // A timeout records a failure but still returns, possibly with null, which is why each
        // caller asserts on the result.
        EXPECT_TRUE(waitUntil([&] { return card() != nullptr; }));
        return card();
    }

    void pressDialogButton(const QString& label) {
        DialogCard* card = dialog();
        ASSERT_NE(card, nullptr);
        // Matches the label exactly and clicks the first button that has it. If none matches, the
        // loop falls through to `FAIL`, which ends the test.
        for (QPushButton* button : card->findChildren<QPushButton*>()) {
            if (button->text() == label) {
                clickThroughWindow(button);
                QApplication::processEvents();
                return;
            }
        }
        FAIL() << "no button " << label.toStdString();
    }

    // First batch of the first product. These tests stock one product with one batch, so this is
    // BN5521.
    QString batchId() const { return m_stock->products().front().batches().front().id; }

    FakeSync m_sync;
    testsupport::ManualTimers m_timers;
};

TEST_F(CheckoutTest, TotalsPaymentAndTheAmountReceived) {
    openWithSyrup();
    const QStringList texts = textsOn(m_screen->findChild<QWidget*>("totalsCard"));
    EXPECT_TRUE(texts.contains("MRP value (1 unit)")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Taxable value"));
    EXPECT_TRUE(texts.contains("CGST"));
    EXPECT_FALSE(texts.contains("IGST"));
    EXPECT_TRUE(texts.contains("₹120.00"));
    // The placeholder shows the full total, and an empty field means paid in full, so the body
    // carries 12000 paise (₹120.00) as received.
    EXPECT_EQ(received()->placeholderText(), QStringLiteral("120.00"));
    EXPECT_EQ(receivedLine(), QStringLiteral("Leave empty when paid in full"));
    EXPECT_EQ(m_screen->cart().requestBody("dev-1")["received_paise"], 12000);
    EXPECT_FALSE(m_screen->customerSection()->detailsOpen());

    received()->setFocus();
    // The minus sign and the letter are dropped as they are typed, leaving "100". Then 120.00 −
    // 100 = ₹20.00 goes to the customer's account, and the customer details open for it.
    QTest::keyClicks(received(), "-1a00");
    EXPECT_EQ(received()->text(), QStringLiteral("100")) << "only digits, points and commas";
    EXPECT_EQ(receivedLine(), QStringLiteral("₹20.00 goes on the customer’s account"));
    EXPECT_TRUE(m_screen->customerSection()->detailsOpen());
    press();
    // `value_or("(none)")` makes the check pass only if the cart reports a problem and the bar
    // shows that same text. Nothing is posted.
    EXPECT_EQ(barText(), m_screen->cart().problem().value_or("(none)"));
    EXPECT_TRUE(posts().empty());

    received()->clear();
    // Every character passes the field's filter, but "1.2.3" is not a valid amount. The press
    // stops with the prompt instead of posting.
    QTest::keyClicks(received(), "1.2.3");
    press();
    EXPECT_EQ(barText(), QStringLiteral("Enter the amount received, or leave it empty if paid in full."));
    EXPECT_TRUE(posts().empty());
}

TEST_F(CheckoutTest, CreditOnANarrowWindowHidesTheAmountAndOpensTheCustomer) {
    // A width of 420 gives the narrow layout, where the payment switch and its label are shown in
    // the left column.
    openWithSyrup(420);
    PaySwitch* paySwitch = m_screen->paySwitch();
    ASSERT_TRUE(paySwitch->isVisible());
    EXPECT_TRUE(m_screen->findChild<QWidget*>("paymentLabel")->isVisible());
    // Choosing credit hides the amount received and opens the customer section. The choose button
    // then says an account is needed.
    clickThroughWindow(paySwitch->segment(PaymentMode::Credit));
    QApplication::processEvents();
    EXPECT_EQ(m_screen->cart().fields().paymentMode, PaymentMode::Credit);
    EXPECT_EQ(paySwitch->selected(), PaymentMode::Credit);
    EXPECT_TRUE(paySwitch->segment(PaymentMode::Credit)->isChecked());
    EXPECT_FALSE(m_screen->findChild<QWidget*>("paymentLabel")->isVisible());
    EXPECT_FALSE(received()->isVisible());
    EXPECT_TRUE(m_screen->customerSection()->detailsOpen());
    EXPECT_EQ(m_screen->findChild<QPushButton*>("chooseParty")->text(),
              QStringLiteral("Choose customer account (needed for credit)"));
    EXPECT_EQ(m_screen->findChild<PlainLabel*>("bottomCount")->text(), QStringLiteral("1 medicine"));
    // GST is inside the price at 12%: 120.00 − 120.00 / 1.12 = 120.00 − 107.14 = ₹12.86.
    EXPECT_EQ(m_screen->findChild<PlainLabel*>("bottomGst")->text(), QStringLiteral("incl. GST ₹12.86"));
}

TEST_F(CheckoutTest, ASavedBillWritesTheStockAndOpensTheDetail) {
    openWithSyrup();
    const QString firstId = m_screen->cart().requestId();
    m_server.on("POST", "/bills",
                FakeReply::json(201, savedBill("bill-1", 12000,
                                               {{{"batch_id", batchId().toStdString()}, {"qty_units", 3}}})));
    // The quantity was looked at last: its card goes with the saved bill.
    clickThroughWindow(card(0)->qtyField());
    ASSERT_TRUE(card(0)->qtyField()->hasFocus());
    // The payment was scrolled into view on a short window.
    QScrollBar* checkout = m_screen->findChild<QScrollArea*>("rightScroll")->verticalScrollBar();
    // Guards the scroll check below: at this window size the checkout column must actually scroll,
    // or moving to the bottom would prove nothing.
    ASSERT_GT(checkout->maximum(), 0);
    checkout->setValue(checkout->maximum());
    press();
    ASSERT_TRUE(waitUntil([&] { return topPage()->objectName() == "billDetailPlaceholder"; }));
    ASSERT_EQ(posts().size(), 1u);
    const Json body = posts().front().json();
    EXPECT_EQ(body["id"], firstId.toStdString());
    // The body carries the id the cart had when opened, and the quantity as typed (1).
    EXPECT_EQ(body["lines"][0]["qty_units"], 1);
    EXPECT_EQ(m_timers.count(), 0u) << "nothing was queued: no wait";
    // Shows 3 rather than 4 − 1: the quantity comes from the answer's `batches` entry.
    EXPECT_EQ(m_stock->products().front().batches().front().quantity, 3) << "the server's stock, reloaded";
    EXPECT_TRUE(m_screen->cart().isEmpty());
    // A saved bill empties the cart and gives it a fresh request id, so the next bill is not taken
    // for a retry of this one.
    EXPECT_NE(m_screen->cart().requestId(), firstId);
    EXPECT_TRUE(textsOn(topPage()).contains("Bill saved. Stock updated on all devices."));

    clickThroughWindow(topPage()->findChild<QWidget*>("newBillAgain"));
    ASSERT_TRUE(waitUntil([&] { return topPage() == m_screen; }));
    EXPECT_TRUE(m_screen->cart().isEmpty());
    EXPECT_EQ(checkout->value(), 0) << "the next bill starts with the customer in sight";
    // What the chemist types next goes into the search.
    for (const char key : {'b', 'e', 'n'})
        QTest::keyClick(m_window->windowHandle(), key);
    EXPECT_EQ(m_screen->searchField()->text(), QStringLiteral("ben"));
    m_screen->searchField()->clear();

    addBySearch("benadryl");
    // An empty `batches` list, so this save changes no stock.
    m_server.on("POST", "/bills", FakeReply::json(201, savedBill("bill-2", 12000, Json::array())));
    press();
    ASSERT_TRUE(waitUntil([&] { return topPage()->objectName() == "billDetailPlaceholder"; }));
    // Popping the detail also removes the bill screen under it, which the wait on a null
    // `m_screen` confirms.
    m_nav->maybePop();
    ASSERT_TRUE(waitUntil([&] { return m_screen.isNull(); })) << "closing the detail closes both";
    EXPECT_EQ(topPage()->objectName(), QStringLiteral("firstPage"));
}

TEST_F(CheckoutTest, OfflineThenAgainSendsTheSameIdAndAReplayIsASavedBill) {
    openWithSyrup();
    const QString requestId = m_screen->cart().requestId();
    // Only the request that reaches the fake server is recorded. This failed attempt therefore
    // leaves no post, and the later count of 1 is the retry alone.
    useServer(QStringLiteral("http://127.0.0.1:9/api/v1")); // nobody answers
    press();
    ASSERT_TRUE(waitUntil([&] { return !m_screen->isSaving(); }));
    useServer();
    EXPECT_EQ(barText(),
              QStringLiteral("Couldn't reach the server, so the bill is not confirmed. Check the internet "
                             "and tap Create bill again - it will not be made twice."));
    EXPECT_FALSE(m_screen->cart().isEmpty());
    EXPECT_EQ(m_screen->createButton()->text(), QStringLiteral("Create bill"));

    // The retry still sends the original id. The server answers with its stored bill marked
    // `replayed`, and the screen treats that as saved.
    m_screen->cart().setQty(item(0), 2); // changed before the second press: the server has the first
    m_nav->messages()->clear();
    m_server.on("POST", "/bills", FakeReply::json(200, savedBill("bill-1", 12000, Json::array(), true)));
    press();
    ASSERT_TRUE(waitUntil([&] { return topPage()->objectName() == "billDetailPlaceholder"; }));
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_EQ(posts()[0].json()["id"], requestId.toStdString()) << "the same request again";
    EXPECT_TRUE(waitUntil([&] {
        return barText() == QStringLiteral("This bill had already been saved - no second bill was made.");
    }));
    EXPECT_TRUE(m_screen->cart().isEmpty());
}

TEST_F(CheckoutTest, ChangedPricesAskAndTheNextBodyCarriesTheServersPrices) {
    openWithSyrup();
    const std::string id = batchId().toStdString();
    m_server.on("POST", "/bills",
                FakeReply::json(409, {{"error", "price_changed"},
                                      {"lines",
                                       {{{"index", 0},
                                         {"batch_id", id},
                                         {"name", "Benadryl"},
                                         {"batch_no", "BN5521"},
                                         {"sent_mrp_paise", 12000},
                                         {"mrp_paise", 12500},
                                         {"batch_version", 4},
                                         {"price_changed", true}},
                                        {{"index", 1},
                                         {"batch_id", "other"},
                                         {"name", "Azee"},
                                         {"batch_no", ""},
                                         {"sent_mrp_paise", 4500},
                                         {"mrp_paise", 4500},
                                         {"batch_version", 2},
                                         {"price_changed", false}}}}}));
    press();
    DialogCard* card = dialog();
    ASSERT_NE(card, nullptr);
    const QStringList texts = textsOn(card);
    EXPECT_TRUE(texts.contains("Prices changed"));
    EXPECT_TRUE(texts.contains("Benadryl (BN5521): ₹120.00 is now ₹125.00")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Azee: batch details were updated (price still ₹45.00)"));
    pressDialogButton("Use new prices");
    EXPECT_EQ(barText(), QStringLiteral("Prices updated. Check the total, then tap Create bill."));

    m_server.on("POST", "/bills", FakeReply::json(201, savedBill("bill-1", 12500, Json::array())));
    press();
    ASSERT_TRUE(waitUntil([&] { return posts().size() == 2u; }));
    const Json line = posts()[1].json()["lines"][0];
    EXPECT_EQ(line["mrp_paise"], 12500);
    EXPECT_EQ(line["batch_version"], 4);
    EXPECT_EQ(posts()[1].json()["id"], posts()[0].json()["id"]);
}

TEST_F(CheckoutTest, ShortStockAndUnavailableBatchesCorrectTheCart) {
    openWithSyrup();
    // Asks for all 4 units. The server then says only 1 is available, and the cart keeps that
    // figure, so 4 becomes a problem.
    m_screen->cart().setQty(item(0), 4);
    const std::string id = batchId().toStdString();
    m_server.on("POST", "/bills",
                FakeReply::json(422, {{"error", "insufficient_stock"},
                                      {"lines",
                                       {{{"batch_id", id},
                                         {"name", "Cough %2 Syrup"},
                                         {"batch_no", "BN5521"},
                                         {"requested_units", 4},
                                         {"available_units", 1}}}}}));
    press();
    DialogCard* card = dialog();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(textsOn(card).contains("Not enough stock"));
    // The name as sent, its "%2" untouched by the figures after it.
    EXPECT_TRUE(textsOn(card).contains("Cough %2 Syrup (BN5521): only 1 left (bill needs 4)"))
        << textsOn(card).join('|').toStdString();
    pressDialogButton("OK");
    EXPECT_EQ(m_screen->cart().available(item(0)), 1);
    EXPECT_TRUE(m_screen->cart().problem().has_value());

    // Each reason code maps to its sentence; `not_found` and `archived` share the same wording.
    const struct {
        const char* reason;
        const char* words;
    } reasons[] = {{"expired", "expired"},
                   {"deleted", "deleted on another device"},
                   {"not_found", "no longer in your inventory"},
                   {"archived", "no longer in your inventory"}};
    for (const auto& r : reasons) {
        SCOPED_TRACE(r.reason);
        // "gone-batch" is not on this cart, so these answers leave the cart's own batch in place
        // and the loop can repeat.
        m_server.on("POST", "/bills",
                    FakeReply::json(422, {{"error", "batch_unavailable"},
                                          {"lines",
                                           {{{"batch_id", "gone-batch"},
                                             {"name", "Azee"},
                                             {"batch_no", "AZ1"},
                                             {"reason", r.reason}}}}}));
        // Brings the quantity back to the 1 available. Otherwise the cart's own problem would stop
        // the press before it reached the server.
        m_screen->cart().setQty(item(0), 1);
        press();
        card = dialog();
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(textsOn(card).contains("Some batches can't be sold"));
        EXPECT_TRUE(textsOn(card).contains(QStringLiteral("Azee (AZ1): ") + r.words));
        EXPECT_TRUE(textsOn(card).contains("They were taken off this bill. Check it and try again."));
        pressDialogButton("OK");
    }
    // This time the refused batch is the cart's own, so after OK the item is left with no batches.
    m_server.on(
        "POST", "/bills",
        FakeReply::json(422, {{"error", "batch_unavailable"},
                              {"lines", {{{"batch_id", id}, {"name", "Benadryl"}, {"reason", "deleted"}}}}}));
    press();
    pressDialogButton("OK");
    EXPECT_TRUE(m_screen->cart().batchesOf(item(0)).empty()) << "the batch is gone from the item";
}

TEST_F(CheckoutTest, RefusalsShowTheServersSentenceAnd401SignsOut) {
    openWithSyrup();
    // The bar shows the phone number's sentence rather than the answer's `message`. The cart is
    // kept for another try.
    m_server.on("POST", "/bills",
                FakeReply::json(500, {{"message", "Server error"},
                                      {"errors",
                                       {{"customer_phone", {"The phone number is not valid."}},
                                        {"customer_name", {"Too long."}}}}}));
    press();
    ASSERT_TRUE(waitUntil([&] { return !m_screen->isSaving(); }));
    EXPECT_EQ(barText(), QStringLiteral("The phone number is not valid."));
    EXPECT_FALSE(m_screen->cart().isEmpty());

    m_server.on("POST", "/bills", FakeReply::json(401, {{"message", "Unauthenticated."}}));
    press();
    // A 401 signs the user out. A press after that is refused with "Please log in again."
    ASSERT_TRUE(waitUntil([&] { return !m_auth->isLoggedIn(); }));
    ASSERT_TRUE(waitUntil([&] { return !m_screen->isSaving(); }));
    press();
    EXPECT_EQ(barText(), QStringLiteral("Please log in again."));
}

TEST_F(CheckoutTest, AnEditIsSentByPatchWithoutItsIdAndClosesWithTheBill) {
    addStock("Benadryl", "J&J", 4, kLater, 120.0, "Bottles", 1, {}, "BN5521");
    flushStock();
    markSynced();
    Bill bill;
    bill.id = "bill-9";
    bill.invoiceNo = "SM/25-26/000042";
    bill.paymentMode = PaymentMode::Cash;
    BillItem line;
    line.productId = m_stock->products().front().productId();
    line.batchId = batchId();
    line.name = "Benadryl";
    line.unit = "Bottles";
    line.qtyUnits = 1;
    bill.items = {line};
    m_server.on("PATCH", "/bills/bill-9",
                FakeReply::json(200, savedBill("bill-9", 24000,
                                               {{{"batch_id", batchId().toStdString()}, {"qty_units", 2}}})));

    // An existing bill with an id makes the screen an edit. The button reads "Save changes", and
    // the save goes by PATCH to that bill's path.
    m_screen = new NewBillScreen(m_services, bill, m_db.helper());
    std::optional<Bill> closedWith;
    bool closed = false;
    // The navigator hands back the bill the page closed with. The coroutine writes it to
    // `closedWith` and then sets `closed`. The task is kept in `pushed` so it outlives the wait
    // below.
    auto pushed = [](Navigator* nav, NewBillScreen* screen, std::optional<Bill>* out,
                     bool* done) -> QCoro::Task<> {
        *out = co_await nav->open<Bill>({screen, RouteKind::Page, 1200});
        *done = true;
    }(m_nav, m_screen, &closedWith, &closed);
    resize(1200);
    m_window->show();
    ASSERT_TRUE(waitUntil([&] { return m_screen->gate() == NewBillScreen::Gate::ready; }));
    m_screen->cart().setQty(item(0), 2);
    EXPECT_EQ(m_screen->createButton()->text(), QStringLiteral("Save changes"));
    press();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    const auto patches = m_server.requestsTo("PATCH", "/bills/bill-9");
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_FALSE(patches.front().json().contains("id"));
    EXPECT_EQ(patches.front().json()["lines"][0]["qty_units"], 2);
    ASSERT_TRUE(closedWith.has_value());
    EXPECT_EQ(closedWith->id, QStringLiteral("bill-9"));
    // Total and stock come from the PATCH answer: 24000 paise, and 2 units from its `batches`
    // entry.
    EXPECT_EQ(closedWith->totalPaise, 24000);
    EXPECT_EQ(m_stock->products().front().batches().front().quantity, 2);
}

TEST_F(CheckoutTest, TheOutboxWaitEndsAtItsDeadlineAndSendsTheCartAsItIsThen) {
    openWithSyrup();
    // A pending count and a run that never ends on its own: the press must wait on the deadline
    // timer (index 0) and the poll timer (index 1).
    m_sync.pending = 2;
    m_sync.hangs = true;
    m_server.on("POST", "/bills", FakeReply::json(201, savedBill("bill-1", 24000, Json::array())));
    press();
    ASSERT_TRUE(waitUntil([&] { return m_timers.count() == 2u; }));
    EXPECT_EQ(m_sync.runs, 1);
    EXPECT_TRUE(m_screen->isSaving());
    EXPECT_EQ(m_screen->createButton()->text(), QStringLiteral("Creating bill…"));
    EXPECT_FALSE(m_screen->createButton()->isEnabled());
    // While saving, the button is disabled and shows progress, and the page refuses to be popped.
    EXPECT_FALSE(m_nav->maybePop()) << "leaving is held back while saving";
    EXPECT_EQ(m_timers.at(0).interval(), OutboxFlush::kDeadline);
    EXPECT_EQ(m_timers.at(1).interval(), OutboxFlush::kPoll);

    m_screen->cart().setQty(item(0), 2); // the cart stays editable during the wait
    // A poll while `syncing` is still true sends nothing.
    m_timers.at(1).fire();
    QApplication::processEvents();
    EXPECT_TRUE(posts().empty()) << "still syncing";
    // The deadline fires first, then a poll. The post then carries quantity 2, as set during the
    // wait, not the 1 at the press.
    m_timers.at(0).fire();
    m_timers.at(1).fire();
    ASSERT_TRUE(waitUntil([&] { return posts().size() == 1u; }));
    EXPECT_EQ(posts().front().json()["lines"][0]["qty_units"], 2);
    ASSERT_TRUE(waitUntil([&] { return topPage()->objectName() == "billDetailPlaceholder"; }));
}

TEST_F(CheckoutTest, ARunThatEndsLetsTheBillGoAndACartMadeInvalidMeanwhileSendsNothing) {
    openWithSyrup();
    // No answer is set for POST, but none is needed: the cart becomes invalid before the wait
    // ends, and nothing may be posted.
    m_sync.pending = 1;
    m_sync.hangs = true;
    press();
    ASSERT_TRUE(waitUntil([&] { return m_timers.count() == 2u; }));
    // 9 is more than the 4 in stock. When the run ends and the poll fires, the screen checks the
    // cart again, shows its problem on the bar and enables the button once more.
    m_screen->cart().setQty(item(0), 9); // more than the 4 in stock
    m_sync.release();
    m_timers.at(1).fire();
    ASSERT_TRUE(waitUntil([&] { return !m_screen->isSaving(); }));
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(barText(), m_screen->cart().problem().value_or("(none)"));
    EXPECT_TRUE(m_screen->createButton()->isEnabled());
}

TEST_F(CheckoutTest, AStockWriteThatFailsAfterASaveStillOpensTheDetail) {
    openWithSyrup();
    m_server.on("POST", "/bills",
                FakeReply::json(201, savedBill("bill-1", 12000,
                                               {{{"batch_id", batchId().toStdString()}, {"qty_units", 3}}}))
                    .after(std::chrono::milliseconds(300)));
    press();
    // The local tables go away while the answer is on its way.
    m_db.run([](SqliteConnection& conn) { conn.execute("ALTER TABLE batches RENAME TO gone"); });
    // Even with the stock write failing, the bill counts as saved: the detail opens and the cart
    // is emptied.
    ASSERT_TRUE(waitUntil([&] { return topPage()->objectName() == "billDetailPlaceholder"; }));
    EXPECT_TRUE(m_screen->cart().isEmpty());
}

} // namespace
