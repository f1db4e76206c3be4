// The return screen: refund modes, quantities on the painted rows, the estimate and the save.
#include "AccountsFixture.h"

#include "../../RowKeysCheck.h"
#include "AccountsFixtures.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/ReturnLineDelegate.h"
#include "presentation/screens/accounts/ReturnScreen.h"
#include "presentation/screens/billing/AmountRow.h"
#include "presentation/widgets/KitButton.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/Contrast.h"
#include "support/KeyHold.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QTest>

namespace {

// A sale line sold by the strip: pack_size 10 makes mrp_paise the price of ten tablets. What can
// still be returned is qtyUnits less returned.
Json saleItem(qint64 id, qint64 qtyUnits, qint64 mrpPaise, qint64 returned = 0) {
    return Json{{"id", id},
                {"name", "Dolo 650 no. " + std::to_string(id)},
                {"unit", "Tablets"},
                {"pack_size", 10},
                {"batch_no", "DL" + std::to_string(id)},
                {"qty_units", qtyUnits},
                {"mrp_paise", mrpPaise},
                {"discount_bp", 0},
                {"gst_rate_bp", 1200},
                {"returned_qty", returned}};
}

// The id is "bill-" plus the item count, so a one-item bill is "bill-1", as the saved body in the
// outage test expects. The customer name carries markup to check that it is shown as plain text.
Json billJson(const char* mode, bool party, bool customer, Json items) {
    return Json{{"id", "bill-" + std::to_string(items.size())},
                {"invoice_no", "INV/25-26/000042"},
                {"payment_mode", mode},
                {"party_id", party ? Json("party-1") : Json(nullptr)},
                {"customer_name", customer ? Json("Meena <i>Rao</i>") : Json(nullptr)},
                {"is_inter_state", false},
                {"items", std::move(items)}};
}

// An inter-state purchase, so the estimate uses IGST. With qty 5, free 1 and nothing returned, the
// line's limit is 5: the free pack is left out.
Json purchaseJson() {
    return Json{{"id", "pur-" + std::to_string(5)},
                {"party_id", "sup-1"},
                {"supplier_name", "Kumar Pharma"},
                {"supplier_invoice_no", "KPD/2291"},
                {"is_inter_state", true},
                {"items", Json::array({Json{{"id", 3},
                                            {"name", "Azee 500"},
                                            {"batch_no", nullptr},
                                            {"qty", 5},
                                            {"free_qty", 1},
                                            {"units_per_pack", 3},
                                            {"rate_paise", 4550},
                                            {"discount_bp", 500},
                                            {"gst_rate_bp", 1200},
                                            {"returned_qty", 0}}})}};
}

class ReturnScreenTest : public AccountsFixture {
protected:
    // Each call builds a fresh screen and overwrites m_return, so later helpers act on the latest
    // one. The optional api lets a test route the save through another server, and m_closing lets
    // a test check that the opener's route ends.
    ReturnScreen* openReturn(std::optional<Purchase> purchase, std::optional<Bill> bill,
                             AccountingApi* api = nullptr) {
        m_return = new ReturnScreen(std::move(purchase), std::move(bill), api ? *api : *m_accounting, *m_auth,
                                    *m_registry, nullptr, m_stock.get());
        m_closing = openPage<bool>(m_return, 1280, 900, 960);
        return m_return;
    }
    ReturnScreen* openSale(const Json& json, AccountingApi* api = nullptr) {
        return openReturn(std::nullopt, *Bill::fromJson(json, m_clock), api);
    }

    // Labels in the order findChildren returns them, with " *" on the selected pill, so a test can
    // check both the options and the preselection in one list.
    [[nodiscard]] QStringList pills() const {
        QStringList out;
        for (AccountsPill* pill : m_return->findChildren<AccountsPill*>())
            out << pill->label() + (pill->isSelected() ? QStringLiteral(" *") : QString());
        return out;
    }
    // Gives "(hidden)" both when the row is missing and when it is not visible, so either case
    // reads the same in a test.
    [[nodiscard]] QString amount(const QString& name) const {
        auto* row = m_return->findChild<AmountRow*>(QStringLiteral("amount ") + name);
        return row && row->isVisible() ? row->valueView()->text() : QStringLiteral("(hidden)");
    }
    [[nodiscard]] KitButton* saveButton() const {
        return m_return->findChild<KitButton*>(QStringLiteral("makeNote"));
    }

    // A click on the minus or plus of row `row` through the window.
    void tap(int row, bool plus) {
        // The button rectangle comes from the delegate's own geometry for this row, so the click
        // lands where the minus or plus is painted.
        QListView* view = m_return->linesView();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        const QRect button = plus ? ReturnLineDelegate::plusRect(rect) : ReturnLineDelegate::minusRect(rect);
        testsupport::clickThroughWindow(view->viewport(), Qt::LeftButton, button.center());
        QApplication::processEvents();
    }

    // A QPointer turns null if the screen is deleted, for instance once the note screen replaces
    // it.
    QPointer<ReturnScreen> m_return;
    std::shared_ptr<Closing<bool>> m_closing;
};

} // namespace

// Three bills in turn: UPI with a party and customer, card with neither, and credit.
TEST_F(ReturnScreenTest, RefundModesFollowTheBillsPaymentAndItsParty) {
    const Json items = Json::array({saleItem(1, 20, 10000)});
    openSale(billJson("upi", true, true, items));
    EXPECT_EQ(pills(), (QStringList{QStringLiteral("Cash refund"), QStringLiteral("UPI refund *"),
                                    QStringLiteral("Card refund"), QStringLiteral("Bank refund"),
                                    QStringLiteral("Adjust in account")}));
    auto* intro = m_return->findChild<PlainLabel*>(QStringLiteral("returnIntro"));
    EXPECT_EQ(intro->text(),
              QStringLiteral("Items returned against INV/25-26/000042 (Meena <i>Rao</i>). They go back "
                             "into stock and a credit note reverses the GST."));
    EXPECT_EQ(intro->textFormat(), Qt::PlainText);
    // The bank pill is found by its object name and clicked through the window; the chosen refund
    // follows it.
    testsupport::clickThroughWindow(m_return->findChild<QWidget*>(QStringLiteral("refund bank")));
    EXPECT_EQ(m_return->refund(), QStringLiteral("bank"));

    // Without a party or customer there is one pill fewer, card is preselected, and the intro
    // drops the bracketed name.
    openSale(billJson("card", false, false, items));
    EXPECT_EQ(pills().size(), 4);
    EXPECT_EQ(m_return->refund(), QStringLiteral("card"));
    EXPECT_EQ(
        m_return->findChild<PlainLabel*>(QStringLiteral("returnIntro"))->text(),
        QStringLiteral("Items returned against INV/25-26/000042. They go back into stock and a credit note "
                       "reverses the GST."));

    // A credit bill offers no refund pills at all and explains instead that the amount comes off
    // the account.
    openSale(billJson("credit", true, true, items));
    EXPECT_TRUE(pills().isEmpty());
    EXPECT_EQ(m_return->refund(), QStringLiteral("credit"));
    EXPECT_EQ(m_return->findChild<PlainLabel*>(QStringLiteral("creditBill"))->text(),
              QStringLiteral("A credit bill: the amount comes off the customer’s account."));
    // Nothing chosen yet: a zero estimate and no way to save.
    EXPECT_EQ(amount(QStringLiteral("Taxable value")), QStringLiteral("₹0.00"));
    EXPECT_EQ(amount(QStringLiteral("GST reversed")), QStringLiteral("₹0.00"));
    EXPECT_EQ(amount(QStringLiteral("Round off")), QStringLiteral("(hidden)"));
    EXPECT_EQ(amount(QStringLiteral("Credit note total")), QStringLiteral("₹0.00"));
    EXPECT_EQ(saveButton()->text(), QStringLiteral("Make credit note"));
    EXPECT_FALSE(saveButton()->isEnabled());
}

TEST_F(ReturnScreenTest, TapsOnTheRowsStepWithinWhatIsLeftAndReTotal) {
    openSale(
        billJson("cash", false, true, Json::array({saleItem(1, 7, 10000, 2), saleItem(2, 4, 10000, 4)})));
    ASSERT_EQ(m_return->draft().lines().size(), 1) << "a fully returned item is left out";
    tap(0, false);
    EXPECT_EQ(m_return->draft().lines().at(0).qty, 0) << "minus does nothing at 0";
    // Quick taps each count, though Qt makes every second press a double click.
    QListView* view = m_return->linesView();
    const QRect row = view->visualRect(view->model()->index(0, 0));
    testsupport::quickTapsThroughWindow(view->viewport(), 3, ReturnLineDelegate::plusRect(row).center());
    EXPECT_EQ(m_return->draft().lines().at(0).qty, 3);
    for (int i = 0; i < 2; ++i)
        tap(0, true);
    EXPECT_EQ(m_return->draft().lines().at(0).qty, 5);
    // ₹100.00 a strip of 10, five tablets at 12 %.
    EXPECT_EQ(amount(QStringLiteral("Taxable value")), QStringLiteral("₹44.64"));
    EXPECT_EQ(amount(QStringLiteral("GST reversed")), QStringLiteral("₹5.36"));
    // 4464 + 536 is exactly 5000, so there is no round off and its row stays hidden.
    EXPECT_EQ(amount(QStringLiteral("Round off")), QStringLiteral("(hidden)"));
    EXPECT_EQ(amount(QStringLiteral("Credit note total")), QStringLiteral("₹50.00"));
    tap(0, true);
    EXPECT_EQ(m_return->draft().lines().at(0).qty, 5) << "plus does nothing at what is left";
    tap(0, false);
    EXPECT_EQ(m_return->draft().lines().at(0).qty, 4);
    EXPECT_TRUE(saveButton()->isEnabled());

    // Every unit on this bill has been returned, so "nothingLeft" is shown, and Return all selects
    // nothing, so saving stays disabled.
    openSale(billJson("cash", false, true, Json::array({saleItem(1, 4, 100, 4)})));
    EXPECT_NE(m_return->findChild<QWidget*>(QStringLiteral("nothingLeft")), nullptr);
    testsupport::clickThroughWindow(m_return->findChild<QWidget*>(QStringLiteral("returnAll")));
    EXPECT_FALSE(saveButton()->isEnabled());
}

// At 0 a line's minus cannot be pressed and is drawn faded beside its plus, in both themes; a lighter
// fill alone read as a pressed button in the dark theme.
TEST_F(ReturnScreenTest, AMinusThatCannotBePressedIsDrawnFadedInBothThemes) {
    openSale(billJson("cash", false, true, Json::array({saleItem(1, 7, 10000)})));
    QListView* view = m_return->linesView();
    ASSERT_EQ(m_return->draft().lines().at(0).qty, 0);
    // The guard puts the light theme back even if an assertion fails, so later tests never start
    // in the dark theme.
    const auto lightAgain = qScopeGuard([] { AppTheme::apply(AppTheme::light()); });
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        QApplication::processEvents();
        // The viewport is grabbed again after each theme is applied, so both buttons are measured
        // as painted in that theme.
        const QImage shot = view->viewport()->grab().toImage();
        const QRect row = view->visualRect(view->model()->index(0, 0));
        // The corner of a round button's box is the card it stands on.
        const auto mark = [&shot](const QRect& button) {
            return testsupport::strongestMark(shot, button);
        };
        const double plus = mark(ReturnLineDelegate::plusRect(row));
        const double minus = mark(ReturnLineDelegate::minusRect(row));
        // The plus must stand out by at least 7 in strongestMark's measure. The minus must reach
        // at most a third of that, yet at least 1.5, so it stays faded but visible.
        EXPECT_GE(plus, 7.0);
        EXPECT_LE(minus, plus / 3) << "the minus beside the plus at " << plus;
        EXPECT_GE(minus, 1.5) << "still seen";
    }
}

// A partial return by the keyboard alone: Tab brings it onto the first line's plus (its minus does
// nothing yet), Enter and Space step there, up to what is left and no further, Left and Right go
// between minus and plus, Down keeps to plus on the next line, a held Enter steps once, and Tab goes on
// to the refund, the reason and the save.
TEST_F(ReturnScreenTest, APartialReturnIsMadeByTheKeysAlone) {
    openSale(billJson("cash", false, true, Json::array({saleItem(1, 7, 10000, 2), saleItem(2, 4, 10000)})));
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QWindow* window = m_window->windowHandle();
    QListView* view = m_return->linesView();
    const auto qty = [this](int line) {
        return m_return->draft().lines().at(line).qty;
    };
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        testsupport::tapKey(window, key, modifiers);
        QApplication::processEvents();
    };
    // Starting on Return all makes the next Tab land in the lines list.
    m_return->findChild<QWidget*>(QStringLiteral("returnAll"))->setFocus(Qt::TabFocusReason);

    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_EQ(testsupport::ringedStop(*view), ReturnLineDelegate::more);
    // Return and Space each step once, taking the line from 0 to 2.
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    EXPECT_EQ(qty(0), 2);
    EXPECT_EQ(testsupport::ringedStop(*view), ReturnLineDelegate::more);
    press(Qt::Key_Left);
    EXPECT_EQ(testsupport::ringedStop(*view), ReturnLineDelegate::less);
    press(Qt::Key_Return);
    EXPECT_EQ(qty(0), 1);
    press(Qt::Key_Right);
    // From 1, six presses would reach 7, but only four count, stopping at the 5 left.
    for (int i = 0; i < 6; ++i)
        press(Qt::Key_Return);
    EXPECT_EQ(qty(0), 5) << "up to what is left, then nothing";
    EXPECT_EQ(testsupport::ringedStop(*view), ReturnLineDelegate::more);
    press(Qt::Key_Left);
    press(Qt::Key_Return);
    EXPECT_EQ(qty(0), 4);

    press(Qt::Key_Right);
    press(Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(testsupport::ringedStop(*view), ReturnLineDelegate::more);
    // Enter is held for 12 auto-repeats, some not marked as repeats; only the first press adds a
    // unit.
    testsupport::holdKey(window, Qt::Key_Return, 12, testsupport::Repeats::SomeUnmarked,
                         [] { QApplication::processEvents(); });
    EXPECT_EQ(qty(1), 1) << "a held Enter steps once";
    // ₹100.00 a strip of 10, five tablets at 12 %.
    EXPECT_EQ(amount(QStringLiteral("Credit note total")), QStringLiteral("₹50.00"));

    press(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), QStringLiteral("refund cash"));
    QWidget* focus = nullptr;
    // At most ten Tabs are pressed, so a broken focus chain fails the test instead of looping. The
    // reason is typed when focus passes its field.
    for (int i = 0; i < 10 && focus != saveButton(); ++i) {
        press(Qt::Key_Tab);
        focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (focus->objectName() == QStringLiteral("returnReason"))
            QTest::keyClicks(focus, QStringLiteral("Wrong strength"));
    }
    ASSERT_EQ(focus, saveButton());
    m_server.on("POST", "/sale-returns",
                FakeReply::json(200, Json{{"sale_return", accountsfixtures::noteJson()}}));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return !m_server.requestsTo("POST", "/sale-returns").empty(); }));
    const Json body = Json::parse(m_server.requestsTo("POST", "/sale-returns").front().body);
    EXPECT_EQ(body["refund_mode"], "cash");
    EXPECT_EQ(body["reason"], "Wrong strength");
    // Only lines with a quantity are sent, in bill order, keyed by bill_item_id with qty_units.
    EXPECT_EQ(body["lines"].dump(), R"([{"bill_item_id":1,"qty_units":4},{"bill_item_id":2,"qty_units":1}])");
}

TEST_F(ReturnScreenTest, AnUnconfirmedSaveIsRepeatedWithTheSameIdAndTheNoteTakesTheScreensPlace) {
    auto outage = this->outage();
    openSale(billJson("upi", true, true, Json::array({saleItem(1, 20, 10000)})), outage->api.get());
    // Return all takes the whole 20 units of the one line.
    m_return->returnAll();
    m_return->findChild<QLineEdit*>(QStringLiteral("returnReason"))
        ->setText(QStringLiteral("  Wrong strength  "));
    // The reason is set with spaces around it; the saved body below carries it trimmed.
    EXPECT_EQ(m_return->findChild<QLineEdit*>(QStringLiteral("returnReason"))->maxLength(), 255);
    outage->down();
    testsupport::clickThroughWindow(saveButton());
    ASSERT_TRUE(waitUntil([this] { return !m_return->isBusy(); }));
    EXPECT_EQ(
        MessageBars::of(m_return)->currentText(),
        QStringLiteral("Couldn't reach the server, so the return is not confirmed. Tap the button again - it "
                       "won't be made twice."));
    EXPECT_EQ(saveButton()->text(), QStringLiteral("Make credit note"));

    outage->up();
    outage->server->on(
        "POST", "/sale-returns",
        FakeReply::json(200, Json{{"sale_return", accountsfixtures::noteJson()}, {"replayed", true}}));
    // The id is read before the retry; the retry must send this same id, so the server can treat
    // it as a repeat of the first save.
    const QString id = m_return->returnId();
    testsupport::clickThroughWindow(saveButton());
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<NoteDetailScreen*>(topPage()) != nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return m_closing->done; })) << "the opener's route ends";
    const auto sent = outage->server->requestsTo("POST", "/sale-returns");
    // The outage server records one request, the retry, and its id and body are checked below.
    ASSERT_EQ(sent.size(), 1u);
    const Json body = Json::parse(sent.front().body);
    EXPECT_EQ(body["id"], id.toStdString());
    // bill_id is "bill-1" because billJson names the bill by its single item, and the reason
    // arrives without its padding spaces.
    EXPECT_EQ(body.dump(),
              "{\"id\":\"" + id.toStdString() +
                  R"(","device_id":"dev-1","bill_id":"bill-1","refund_mode":"upi","reason":"Wrong strength",)"
                  R"("lines":[{"bill_item_id":1,"qty_units":20}]})");
    auto* note = qobject_cast<NoteDetailScreen*>(topPage());
    EXPECT_EQ(note->title(), QStringLiteral("CN/24-25/0007"));
    EXPECT_NE(note->findChild<QWidget*>(QStringLiteral("noteSavedBanner")), nullptr);
}

TEST_F(ReturnScreenTest, ASupplierReturnSendsNoRefundAndShowsTheServersRefusal) {
    openReturn(*Purchase::fromJson(purchaseJson(), m_clock), std::nullopt);
    // A supplier return has no refund choice, and the body below carries no refund_mode.
    EXPECT_EQ(m_return->findChild<QWidget*>(QStringLiteral("moneyBack")), nullptr);
    EXPECT_EQ(m_return->findChild<PlainLabel*>(QStringLiteral("returnIntro"))->text(),
              QStringLiteral(
                  "Goods sent back to Kumar Pharma from invoice KPD/2291. They leave stock and a debit note "
                  "reverses the input GST. Free goods are not returned here."));
    ASSERT_EQ(m_return->draft().lines().at(0).maxQty, 5);
    for (int i = 0; i < 3; ++i)
        tap(0, true);
    // 3 × ₹45.50 less 5 %, 12 % IGST on top.
    EXPECT_EQ(amount(QStringLiteral("Taxable value")), QStringLiteral("₹129.67"));
    EXPECT_EQ(amount(QStringLiteral("GST reversed")), QStringLiteral("₹15.56"));
    // 3 × 4550 = 13650 paise, less 5% is about 12967 taxable and 1556 IGST. That makes 14523,
    // which rounds off by -23 to 14500.
    EXPECT_EQ(amount(QStringLiteral("Round off")), QStringLiteral("-₹0.23"));
    EXPECT_EQ(amount(QStringLiteral("Debit note total")), QStringLiteral("₹145.00"));
    EXPECT_EQ(saveButton()->text(), QStringLiteral("Make debit note"));

    // A 422 refusal whose message should appear word for word in the message bar.
    m_server.on("POST", "/purchase-returns",
                FakeReply::json(422, Json{{"error", "return_exceeds"},
                                          {"message", "Only 2 of Azee 500 can still be returned."}}));
    testsupport::clickThroughWindow(saveButton());
    ASSERT_TRUE(waitUntil(
        [this] { return !m_server.requestsTo("POST", "/purchase-returns").empty() && !m_return->isBusy(); }));
    EXPECT_EQ(MessageBars::of(m_return)->currentText(),
              QStringLiteral("Only 2 of Azee 500 can still be returned."));
    const Json body = Json::parse(m_server.requestsTo("POST", "/purchase-returns").front().body);
    EXPECT_FALSE(body.contains("refund_mode"));
    EXPECT_EQ(body["lines"].dump(), R"([{"purchase_item_id":3,"qty":3}])");
    // After the refusal the chosen quantity of 3 is still in the draft.
    EXPECT_EQ(m_return->draft().lines().at(0).qty, 3) << "every input stays";
}
