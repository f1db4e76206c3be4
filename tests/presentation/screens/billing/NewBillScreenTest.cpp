/*
 * Widget tests of the new-bill screen, driven through the real window with typed text, keys,
 * clicks, resizes and theme changes. Stock is seeded through the fixture, and the shop read and
 * bill posts are answered by the fake server. The subclass adds helpers that list the visible
 * result tiles in on-screen order, read a card's labels and batch lines, and answer the question
 * on top of the navigator. The tests cover the gate states and their notices, the back and clear
 * questions, search and Enter, card steps and typed quantities, the batch and discount dialogs,
 * the one- and two-column layouts with their focus and Tab order, and what Return and Enter press.
 */
#include "NewBillFixture.h"

#include "presentation/screens/billing/BillingOfflineNotice.h"
#include "presentation/screens/billing/CartItemCard.h"
#include "presentation/screens/billing/NewBillScreen.h"
#include "presentation/screens/billing/PaymentSection.h"
#include "presentation/screens/billing/SaleResultTile.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/TapTarget.h"
#include "state/BillCart.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include "support/Contrast.h"
#include "support/KeysLanding.h"
#include "support/PressKeys.h"
#include "support/TabWalk.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

using testsupport::clickThroughWindow;
using testsupport::kPressKeys;
using testsupport::PressKey;

namespace {

class NewBillScreenTest : public NewBillFixture {
protected:
    // Only tiles visible relative to the screen count.
    QList<SaleResultTile*> tiles() const {
        QList<SaleResultTile*> out;
        for (SaleResultTile* tile : m_screen->findChildren<SaleResultTile*>()) {
            if (tile->isVisibleTo(m_screen))
                out << tile;
        }
        // Tiles are sorted by their top edge in window coordinates, so the list follows the order
        // on screen rather than child order.
        std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
            return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
        });
        return out;
    }
    QString cardText(CartItemCard* c, const QString& name) const {
        auto* label = c->findChild<PlainLabel*>(name);
        // A missing label and a hidden one both give an empty string, so tests compare them alike.
        return label && label->isVisibleTo(c) ? label->text() : QString();
    }
    QStringList batchLines(CartItemCard* c) const {
        QStringList out;
        // Every batch line is read, visible or not, in child order.
        for (PlainLabel* label : c->findChildren<PlainLabel*>(QStringLiteral("batchLineText")))
            out << label->text();
        return out;
    }
    // Answers the question on top of the navigator with its confirming button or its other one.
    void answer(bool confirm) {
        // The question is whatever page is on top of the navigator; a missing page or confirming
        // button fails the calling test.
        QWidget* dialog = topPage();
        ASSERT_NE(dialog, nullptr);
        QPushButton* yes = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"));
        ASSERT_NE(yes, nullptr);
        QPushButton* button = yes;
        if (!confirm) {
            // Declining clicks the last button found that is not the confirming one.
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b != yes)
                    button = b;
            }
        }
        clickThroughWindow(button);
        QApplication::processEvents();
    }
};

TEST_F(NewBillScreenTest, GateStates) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        NewBillScreen::Gate gate;
        QString title;
        QString text;
    };
    // Each case changes one thing before open(): no token, a 503 from the shop read, or a server
    // address nothing answers on. The first two end in the failed gate, each with its own text,
    // and the third ends in the offline gate.
    const Case cases[] = {
        {"signed out", [this] { signIn(false); }, NewBillScreen::Gate::failed, "Couldn't reach Quillora",
         "Please log in again."},
        {"server refuses", [this] { answerShop(503); }, NewBillScreen::Gate::failed,
         "Couldn't reach Quillora", "The billing service is down for maintenance."},
        {"no answer", [this] { useServer(QStringLiteral("http://127.0.0.1:9/api/v1")); },
         NewBillScreen::Gate::offline, "Billing needs internet",
         "Bills are numbered and checked on the server, so they can only be made online. Inventory keeps "
         "working "
         "offline."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        open();
        EXPECT_EQ(m_screen->gate(), c.gate);
        auto* notice = m_screen->findChild<BillingOfflineNotice*>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->title()->text(), c.title);
        EXPECT_EQ(notice->text()->text(), c.text);

        // The screen is popped and sign-in, the shop answer and the server are restored, so each
        // case starts from the default.
        m_nav->popRoute(m_screen);
        signIn(true);
        answerShop(200);
        useServer();
    }
}

// After a failed read, the retry button must read the shop again. Once ready, the cart holds the
// shop's state code and the search has the focus.
TEST_F(NewBillScreenTest, TryAgainReadsTheShopAgain) {
    answerShop(503);
    open();
    ASSERT_EQ(m_screen->gate(), NewBillScreen::Gate::failed);
    answerShop(200);
    clickThroughWindow(m_screen->findChild<BillingOfflineNotice*>()->retryButton());
    ASSERT_TRUE(waitUntil([&] { return m_screen->gate() == NewBillScreen::Gate::ready; }));
    EXPECT_EQ(m_screen->cart().shop()->stateCode, QStringLiteral("27"));
    EXPECT_TRUE(m_screen->searchField()->hasFocus());
}

// The clear button stays hidden on an empty cart and shows once a medicine is added.
TEST_F(NewBillScreenTest, NewBillTitleClearButtonAndBack) {
    addStock("Paracetamol 500", "GSK", 100, kLater);
    open();
    auto* clear = m_screen->findChild<IconButton*>(QStringLiteral("clearBill"));
    EXPECT_EQ(m_screen->findChild<AppBar*>()->title(), QStringLiteral("New bill"));
    EXPECT_FALSE(clear->isVisible());

    addBySearch("paracetamol");
    ASSERT_EQ(m_screen->cart().items().size(), 1u);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Clear bill"));

    // Back with medicines asks; "Keep" stays, "Discard" empties and closes.
    EXPECT_FALSE(m_nav->maybePop());
    ASSERT_TRUE(waitUntil([&] { return topPage() != m_screen; }));
    EXPECT_TRUE(textsOn(topPage()).contains("Discard this bill?"));
    EXPECT_TRUE(textsOn(topPage()).contains("The medicines added to it will be removed."));
    answer(false);
    EXPECT_EQ(topPage(), m_screen.data());
    EXPECT_EQ(m_screen->cart().items().size(), 1u);
    m_nav->maybePop();
    ASSERT_TRUE(waitUntil([&] { return topPage() != m_screen; }));
    answer(true);
    EXPECT_TRUE(waitUntil([&] { return m_screen.isNull(); }));
}

// With nothing in the cart, maybePop returns true and the screen is deleted without any question.
TEST_F(NewBillScreenTest, BackWithAnEmptyCartClosesAtOnce) {
    open();
    EXPECT_TRUE(m_nav->maybePop());
    EXPECT_TRUE(waitUntil([&] { return m_screen.isNull(); }));
}

TEST_F(NewBillScreenTest, EditingLoadsTheBillOnlyWhenReady) {
    // The batch has no stock left, yet the bill being edited sold 6 units of it, two packs of 3.
    addStock("Azithral 500", "Alembic", 0, kLater, 120.0, "Tablets", 3);
    flushStock();
    const QString productId = m_stock->products().front().productId();
    const QString batchId = m_stock->products().front().batches().front().id;
    Bill bill;
    bill.id = "bill-9";
    bill.invoiceNo = "SM/25-26/0042";
    bill.paymentMode = PaymentMode::Cash;
    bill.totalPaise = 24000;
    bill.receivedPaise = 24000;
    bill.customerName = "Ravi Kumar";
    BillItem line;
    line.productId = productId;
    line.batchId = batchId;
    line.name = "Azithral 500";
    line.unit = "Tablets";
    line.packSize = 3;
    line.qtyUnits = 6;
    bill.items = {line};

    // The shop read fails first, so the bill must not be loaded into the cart until the gate is
    // ready.
    m_server.on("GET", "/shops/current", FakeReply::json(503, {{"message", "Down"}}));
    open(bill);
    EXPECT_EQ(m_screen->findChild<AppBar*>()->title(), QStringLiteral("Edit SM/25-26/0042"));
    EXPECT_TRUE(m_screen->cart().isEmpty()) << "nothing is loaded before the shop answered";

    answerShop(200);
    (void)m_screen->checkOnline();
    ASSERT_TRUE(waitUntil([&] { return m_screen->gate() == NewBillScreen::Gate::ready; }));
    ASSERT_EQ(m_screen->cart().items().size(), 1u);
    EXPECT_EQ(item(0)->qty, 6);
    // All 6 units count as available, since the bill's own sale is added back to the batch's empty
    // stock.
    EXPECT_EQ(m_screen->cart().available(item(0)), 6) << "the bill's own units count again";
    EXPECT_EQ(m_screen->findChild<QLineEdit*>(QStringLiteral("customerName"))->text(),
              QStringLiteral("Ravi Kumar"));
    // When editing, the clear button stays hidden even with a line in the cart.
    EXPECT_FALSE(m_screen->findChild<IconButton*>(QStringLiteral("clearBill"))->isVisible());

    (void)m_screen->checkOnline(); // a second run does not load the bill again
    ASSERT_TRUE(waitUntil([&] { return m_screen->gate() == NewBillScreen::Gate::ready; }));
    EXPECT_EQ(item(0)->qty, 6);

    m_nav->maybePop();
    ASSERT_TRUE(waitUntil([&] { return topPage() != m_screen; }));
    // Backing out of an edit asks its own question, which says the saved bill stays unchanged.
    EXPECT_TRUE(textsOn(topPage()).contains("Discard your changes?"));
    EXPECT_TRUE(textsOn(topPage()).contains("The bill stays as it was."));
    answer(false);
}

TEST_F(NewBillScreenTest, SearchShowsAtMostEightTilesInStockOrder) {
    // Numbers are zero-padded to two digits, giving "Paracip 01" to "Paracip 10" in order.
    for (int i = 1; i <= 10; ++i)
        addStock(QStringLiteral("Paracip %1").arg(i, 2, 10, QLatin1Char('0')), "Cipla", 20, kLater);
    addStock("Dolo 650", "Micro Labs", 30, kLater, 30.5, "Tablets", 15, "8901234567890");
    // The last product matches "par" only through its maker's name.
    addStock("Crocin", "Apar Healthcare", 30, kLater);
    open();

    // "par" matches eleven products but only eight tiles show: the product matched by its maker
    // comes first in the stock order, then the first seven numbered names.
    type("par");
    QStringList titles;
    for (SaleResultTile* tile : tiles())
        titles << tile->title();
    EXPECT_EQ(titles, QStringList({"Crocin", "Paracip 01", "Paracip 02", "Paracip 03", "Paracip 04",
                                   "Paracip 05", "Paracip 06", "Paracip 07"}));
    m_screen->searchField()->clear();
    // A full barcode finds only the product that carries it.
    type("8901234567890");
    ASSERT_EQ(tiles().size(), 1);
    EXPECT_EQ(tiles().front()->title(), QStringLiteral("Dolo 650"));
    m_screen->searchField()->clear();
    type("zzz");
    EXPECT_TRUE(tiles().isEmpty());
    // No match gives an empty list and a message instead of tiles.
    EXPECT_TRUE(textsOn(m_screen).contains("No medicine matches."));
}

TEST_F(NewBillScreenTest, EnterAddsByBarcodeOrASingleMatchAndKeepsTheFocus) {
    addStock("Dolo 650", "Micro Labs", 30, kLater, 30.5, "Tablets", 15, "8901234567890");
    addStock("Paracip 500", "Cipla", 20, kLater);
    addStock("Paracetamol 650", "GSK", 20, kLater);
    open();

    // A barcode Enter adds the product, empties the field and keeps the focus there for the next
    // scan.
    addBySearch("8901234567890");
    ASSERT_EQ(m_screen->cart().items().size(), 1u);
    EXPECT_EQ(item(0)->name, QStringLiteral("Dolo 650"));
    EXPECT_EQ(m_screen->searchField()->text(), QString());
    EXPECT_TRUE(m_screen->searchField()->hasFocus());
    addBySearch("8901234567890"); // the next scan follows at once
    // The second scan adds one more 15-unit pack: 15 becomes 30 on the same line.
    EXPECT_EQ(item(0)->qty, 30);

    // "parac" matches two products, so Enter adds nothing and both tiles stay.
    type("parac");
    QTest::keyClick(m_screen->searchField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m_screen->cart().items().size(), 1u) << "two matches: nothing added";
    EXPECT_EQ(tiles().size(), 2);

    m_screen->searchField()->clear();
    // The message names the query trimmed of its spaces.
    type("  Aspirin ");
    QTest::keyClick(m_screen->searchField(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return barText() == QStringLiteral("No medicine matches \"Aspirin\"."); }));
    EXPECT_TRUE(m_screen->searchField()->hasFocus());
}

TEST_F(NewBillScreenTest, ResultTilesTellWhatCanBeSold) {
    // Two batches of the same product, one expired the day before the fixture's day.
    addStock("Azee 500", "Cipla", 25, kLater, 45.0, "Tablets", 10);
    addStock("Azee 500", "Cipla", 40, QDate(2026, 3, 9), 44.0, "Tablets", 10); // expired yesterday
    addStock("Old Syrup", "Abbott", 5, QDate(2025, 12, 31), 80.0, "Bottles", 1);
    addStock("Nil Cream", "", 0, kLater, 99.0, "Tubes", 1);
    open();
    const std::pair<QString, QString> cases[] = {
        {"azee", "Cipla · 25 Tablets (2 strips + 5 tablets) · MRP ₹45.00/strip"},
        {"old syrup", "Abbott · Only expired stock"},
        {"nil cream", "Out of stock"},
    };
    for (const auto& [query, subtitle] : cases) {
        SCOPED_TRACE(query.toStdString());
        m_screen->searchField()->clear();
        type(query);
        ASSERT_EQ(tiles().size(), 1);
        EXPECT_EQ(tiles().front()->subtitle(), subtitle);
        // Only the product with sellable stock gets an enabled tile; expired-only and out-of-stock
        // tiles are disabled.
        EXPECT_EQ(tiles().front()->isEnabled(), query == "azee");
    }
    // After the loop the single tile is the out-of-stock one, so this checks that a disabled tile
    // adds nothing.
    clickThroughWindow(tiles().front()); // disabled: nothing happens
    EXPECT_TRUE(m_screen->cart().isEmpty());
}

TEST_F(NewBillScreenTest, CardStepsTooltipsAndArrowKeys) {
    addStock("Azee 500", "Cipla", 35, kLater, 45.0, "Tablets", 10);
    addStock("Pain Balm", "Zandu", 3, kLater, 50.0, "Tubes", 1);
    open();
    addBySearch("azee");
    addBySearch("balm");
    CartItemCard* strips = card(0);
    CartItemCard* tubes = card(1);
    ASSERT_NE(strips, nullptr);
    ASSERT_NE(tubes, nullptr);
    // A pack of 10 steps by whole strips, and its tooltips say so; a pack of 1 uses plain wording
    // and hides the breakdown.
    EXPECT_EQ(strips->lessButton()->toolTip(), QStringLiteral("One strip less"));
    EXPECT_EQ(strips->moreButton()->toolTip(), QStringLiteral("One strip more"));
    EXPECT_EQ(tubes->lessButton()->toolTip(), QStringLiteral("One less"));
    EXPECT_EQ(tubes->moreButton()->toolTip(), QStringLiteral("One more"));
    EXPECT_EQ(tubes->findChild<PlainLabel*>("breakdown")->isVisibleTo(tubes), false);
    // The step button must be at least 48 pixels wide.
    EXPECT_GE(strips->moreButton()->width(), 48);
    EXPECT_EQ(strips->qtyField()->accessibleName(), QStringLiteral("Quantity in tablets"));

    // 10: minus disabled; steps to 20, 30; 35 available, so 40 is not offered.
    EXPECT_FALSE(strips->lessButton()->isEnabled());
    clickThroughWindow(strips->moreButton());
    EXPECT_EQ(item(0)->qty, 20);
    strips->qtyField()->setFocus();
    // Up in the quantity field does what the "+" button does: 20 becomes 30.
    QTest::keyClick(strips->qtyField(), Qt::Key_Up);
    EXPECT_EQ(item(0)->qty, 30);
    EXPECT_EQ(strips->qtyField()->text(), QStringLiteral("30"));
    // 30 of 35 in stock leaves no room for another strip of 10, so "+" is disabled.
    EXPECT_FALSE(strips->moreButton()->isEnabled());
    QTest::keyClick(strips->qtyField(), Qt::Key_Up);
    EXPECT_EQ(item(0)->qty, 30) << "a disabled step's key does nothing";

    // Typed 25: breakdown, minus to 20, Arrow Down held repeats down to 10.
    strips->qtyField()->selectAll();
    QTest::keyClicks(strips->qtyField(), "25");
    EXPECT_EQ(item(0)->qty, 25);
    EXPECT_EQ(cardText(strips, "breakdown"), QStringLiteral("= 2 strips + 5 tablets"));
    // Down from 25 lands on 20, the whole strip below, not 15.
    QTest::keyClick(strips->qtyField(), Qt::Key_Down);
    EXPECT_EQ(item(0)->qty, 20);
    // A press then an auto-repeat of Down: the press takes 20 to 10, and the repeat is refused
    // because "−" is disabled at one strip.
    QTest::keyEvent(QTest::Press, strips->qtyField(), Qt::Key_Down, Qt::NoModifier, 0);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(strips->qtyField(), &repeat);
    EXPECT_EQ(item(0)->qty, 10);
    EXPECT_FALSE(strips->lessButton()->isEnabled());
}

// One strip of strips of ten: "−" is disabled and drawn so, faint beside the enabled "+", in both themes.
TEST_F(NewBillScreenTest, ADisabledStepIsDrawnFaintBesideTheEnabledOne) {
    // One strip of a 10-unit pack sits at the floor, so "−" is disabled while "+" is enabled.
    addStock("Azee 500", "Cipla", 35, kLater, 45.0, "Tablets", 10);
    open();
    addBySearch("azee");
    CartItemCard* strips = card(0);
    ASSERT_NE(strips, nullptr);
    ASSERT_FALSE(strips->lessButton()->isEnabled());
    ASSERT_TRUE(strips->moreButton()->isEnabled());
    // Restores the light theme when the test leaves, even after a failed assertion, so later tests
    // start in light.
    const auto lightAgain = qScopeGuard([] { AppTheme::apply(AppTheme::light()); });
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        QApplication::processEvents();
        // What the window shows of the button, glyph against the card it stands on.
        const auto glyph = [](QWidget* button) {
            QWidget* window = button->window();
            const QImage shot =
                window->grab(QRect(button->mapTo(window, QPoint()), button->size())).toImage();
            return testsupport::strongestMark(shot, shot.rect().adjusted(1, 1, -1, -1));
        };
        const double plus = glyph(strips->moreButton());
        const double minus = glyph(strips->lessButton());
        // The enabled "+" must reach 7, and the disabled "−" must be at most a third of that but
        // at least 1.5; in light and in dark alike.
        EXPECT_GE(plus, 7.0);
        EXPECT_LE(minus, plus / 3) << "the disabled minus beside the enabled plus at " << plus;
        EXPECT_GE(minus, 1.5) << "still seen";
    }
}

TEST_F(NewBillScreenTest, TypedQuantitiesZerosAndFocusLoss) {
    addStock("Azee 500", "Cipla", 30, kLater, 45.0, "Tablets", 10);
    addStock("Pain Balm", "Zandu", 3, kLater, 50.0, "Tubes", 1);
    open();
    addBySearch("azee");
    CartItemCard* c = card(0);
    QLineEdit* qty = c->qtyField();
    qty->setFocus();

    struct Case {
        const char* typed;
        qint64 cartQty;
        const char* shownAfterFocusLoss;
    };
    // "0" and an empty field leave the cart at 10 and the field shows 10 again after focus leaves;
    // "007" gives 7; "40" is accepted above the 30 in stock; six digits are cut to five, 12345.
    const Case cases[] = {
        {"0", 10, "10"},
        {"", 10, "10"},
        {"007", 7, "7"},
        {"40", 40, "40"},
        {"123456", 12345, "12345"}, // five digits at most
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.typed);
        // Each case starts from 10 and an emptied field, so the typed text alone decides the
        // result.
        m_screen->cart().setQty(item(0), 10);
        qty->setFocus();
        qty->selectAll();
        QTest::keyClick(qty, Qt::Key_Backspace);
        QTest::keyClicks(qty, cs.typed);
        EXPECT_EQ(item(0)->qty, cs.cartQty);
        m_screen->searchField()->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(qty->text(), QString::fromLatin1(cs.shownAfterFocusLoss));
    }

    // Above the stock: accepted, with the sentence; with no stock at all, the other sentence.
    m_screen->cart().setQty(item(0), 40);
    // 40 are wanted and 30 are in stock: the sentence names the 30, and the only batch line
    // supplies all 30.
    EXPECT_EQ(cardText(c, "shortfall"), QStringLiteral("Only 30 Tablets in stock - reduce the quantity."));
    EXPECT_EQ(batchLines(c), QStringList({"B1 · Exp 06/27 · MRP ₹45.00/strip × 30"}));
    // Dropping the only batch leaves nothing to sell: the other sentence, no batch lines, a zero
    // total, and the meta shows only the unit, without GST.
    m_screen->cart().dropBatches({m_screen->cart().batchesOf(item(0)).front().id});
    EXPECT_EQ(cardText(c, "shortfall"), QStringLiteral("No stock left that can be sold."));
    EXPECT_TRUE(batchLines(c).isEmpty());
    EXPECT_EQ(cardText(c, "itemTotal"), QStringLiteral("₹0.00"));
    EXPECT_EQ(cardText(c, "itemMeta"), QStringLiteral("Tablets"));
}

TEST_F(NewBillScreenTest, BatchSheetRowsAndChoosingAutomaticAgain) {
    // Four batches: a later one with 20, a sooner one with 10, an expired one and an empty one.
    addStock("Azee 500", "Cipla", 20, kLater, 45.0, "Tablets", 10, {}, "LATE1");
    addStock("Azee 500", "Cipla", 10, QDate(2026, 8, 31), 44.0, "Tablets", 10, {}, "EARLY");
    addStock("Azee 500", "Cipla", 50, QDate(2024, 3, 12), 40.0, "Tablets", 10, {}, "OLD");
    addStock("Azee 500", "Cipla", 0, QDate(2026, 12, 31), 45.0, "Tablets", 10, {}, "EMPTY");
    // Opened 700 wide, so the chooser opens as a sheet no taller than 70% of the 800-pixel window
    // (560) plus a pixel.
    open(std::nullopt, 700, 800);
    addBySearch("azee");
    CartItemCard* c = card(0);
    // Rows are named "batchRow_" plus the batch id, so the id is first looked up by batch number.
    const auto rowFor = [&](const QString& batchNo) -> TapTarget* {
        for (const SaleBatch& b : m_screen->cart().batchesOf(item(0))) {
            if (b.batchNo == batchNo)
                return topPage()->findChild<TapTarget*>(QStringLiteral("batchRow_") + b.id);
        }
        return nullptr;
    };

    (void)m_screen->changeBatch(item(0));
    ASSERT_TRUE(waitUntil([&] { return topPage() != m_screen; }));
    EXPECT_LE(topPage()->height(), 800 * 7 / 10 + 1);
    const QStringList texts = textsOn(topPage());
    EXPECT_TRUE(texts.contains("Sell Azee 500 from"));
    EXPECT_TRUE(texts.contains("Expired 12 Mar 2024 - can't be sold"));
    EXPECT_TRUE(texts.contains("Exp 31 Dec 2026 · MRP ₹45.00 · no stock"));
    EXPECT_TRUE(texts.contains("Exp 31 Aug 2026 · MRP ₹44.00 · 10 in stock"));
    // The expired and empty rows are disabled, and clicking one leaves the sheet open.
    EXPECT_FALSE(rowFor("OLD")->isEnabled());
    EXPECT_FALSE(rowFor("EMPTY")->isEnabled());
    clickThroughWindow(rowFor("OLD"));
    EXPECT_NE(topPage(), m_screen.data()) << "a disabled row does nothing";
    clickThroughWindow(rowFor("LATE1"));
    ASSERT_TRUE(waitUntil([&] { return topPage() == m_screen; }));
    EXPECT_TRUE(item(0)->pinnedBatchId.has_value());
    EXPECT_EQ(c->findChild<QPushButton*>("changeBatch")->text(), QStringLiteral("Batch chosen · change"));
    // Pinned, the line takes all of its 10 units from LATE1.
    EXPECT_EQ(batchLines(c), QStringList({"LATE1 · Exp 06/27 · MRP ₹45.00/strip × 10"}));

    (void)m_screen->changeBatch(item(0));
    ASSERT_TRUE(waitUntil([&] { return topPage() != m_screen; }));
    // The automatic row clears the pin, and the batch button goes back to its plain label.
    clickThroughWindow(topPage()->findChild<TapTarget*>("batchRowAuto"));
    ASSERT_TRUE(waitUntil([&] { return topPage() == m_screen; }));
    EXPECT_FALSE(item(0)->pinnedBatchId.has_value());
    EXPECT_EQ(c->findChild<QPushButton*>("changeBatch")->text(), QStringLiteral("Change batch"));
}

TEST_F(NewBillScreenTest, DiscountDialogRefusesABadText) {
    addStock("Azee 500", "Cipla", 30, kLater, 45.0, "Tablets", 10);
    open();
    addBySearch("azee");
    CartItemCard* c = card(0);
    auto* discount = c->findChild<QPushButton*>("discountButton");
    EXPECT_EQ(discount->text(), QStringLiteral("Discount"));
    clickThroughWindow(discount);
    ASSERT_TRUE(waitUntil([&] { return topPage() != m_screen; }));
    auto* field = topPage()->findChild<QLineEdit*>("numberField");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    // 150 is out of range: Enter shows the error and the discount stays 0.
    QTest::keyClicks(field, "150");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(topPage()->findChild<PlainLabel*>("numberError")->text(), QStringLiteral("Enter 0 to 100"));
    EXPECT_EQ(item(0)->discountBp, 0);
    field->clear();
    QTest::keyClicks(field, "12.5");
    clickThroughWindow(topPage()->findChild<QPushButton*>("okButton"));
    // 12.5 is stored as 1250 basis points, and both the button and the meta show "12.5%".
    ASSERT_TRUE(waitUntil([&] { return item(0)->discountBp == 1250; }));
    EXPECT_EQ(discount->text(), QStringLiteral("12.5%"));
    EXPECT_EQ(cardText(c, "itemMeta"), QStringLiteral("Tablets · GST 12% · 12.5% off"));
}

TEST_F(NewBillScreenTest, ResizingAcross900KeepsTheCartAndTypedText) {
    addStock("Azee 500", "Cipla", 30, kLater, 45.0, "Tablets", 10);
    open(std::nullopt, 1200);
    EXPECT_TRUE(m_screen->isWide());
    // Wide, the checkout column has exactly kCheckoutWidth.
    EXPECT_EQ(m_screen->findChild<QScrollArea*>("rightScroll")->width(), NewBillScreen::kCheckoutWidth);
    addBySearch("azee");
    auto* name = m_screen->findChild<QLineEdit*>("customerName");
    QTest::keyClicks(name, "Ravi");
    type("dol");
    CartItemCard* before = card(0);

    // Crossing 900 pixels (1200 to 700 to 1000) swaps the checkout column for the bottom bar and
    // back. The same card widget, the customer name and the search text are kept throughout.
    resize(700);
    EXPECT_FALSE(m_screen->isWide());
    EXPECT_TRUE(m_screen->findChild<QWidget*>("bottomBar")->isVisible());
    EXPECT_FALSE(m_screen->findChild<QScrollArea*>("rightScroll")->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("Ravi"));
    EXPECT_EQ(m_screen->searchField()->text(), QStringLiteral("dol"));
    EXPECT_EQ(card(0), before);
    resize(1000);
    EXPECT_TRUE(m_screen->isWide());
    EXPECT_FALSE(m_screen->findChild<QWidget*>("bottomBar")->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("Ravi"));
    // The typed name also reached the cart's fields, not only the field widget.
    EXPECT_EQ(m_screen->cart().fields().customerName, QStringLiteral("Ravi"));
}

// The bill opened from a 900-pixel window lays out in one column; widened, in two. The focus stays on
// the control it was on, marked, though the customer section moved into the other column: Return then
// does what that control does, never closes the bill.
TEST_F(NewBillScreenTest, AResizeFromOneColumnToTwoKeepsTheFocusOnChooseCustomerAccount) {
    open(std::nullopt, 900, 620, RouteKind::SubPage);
    ASSERT_FALSE(m_screen->isWide());
    EXPECT_TRUE(m_screen->searchField()->hasFocus());
    EXPECT_TRUE(FocusRing::shows(m_screen->searchField()));
    const auto focused = [] {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    };
    // Backtab at most 20 times until "chooseParty" has the focus, so the loop ends even if it is
    // never reached; the ASSERT below then fails.
    for (int i = 0; i < 20 && focused() != QLatin1String("chooseParty"); ++i)
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Backtab);
    QWidget* choose = QApplication::focusWidget();
    ASSERT_EQ(focused(), QStringLiteral("chooseParty"));

    resize(1400, 900);
    ASSERT_TRUE(m_screen->isWide());
    // After the widening the same widget keeps the focus and its ring, although it now sits in the
    // other column.
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == choose; })) << focused().toStdString();
    EXPECT_TRUE(FocusRing::shows(choose));
    // And back to one column.
    resize(900, 620);
    ASSERT_FALSE(m_screen->isWide());
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == choose; }));
    EXPECT_TRUE(FocusRing::shows(choose));
}

TEST_F(NewBillScreenTest, RemovingACardLeavesAnotherCardsTypingAlone) {
    addStock("Azee 500", "Cipla", 30, kLater, 45.0, "Tablets", 10);
    addStock("Pain Balm", "Zandu", 30, kLater, 50.0, "Tubes", 1);
    open();
    addBySearch("azee");
    addBySearch("balm");
    CartItemCard* second = card(1);
    second->qtyField()->setFocus();
    second->qtyField()->selectAll();
    // The second card's field is left empty mid-edit.
    QTest::keyClick(second->qtyField(), Qt::Key_Backspace); // half-typed: empty for now
    EXPECT_EQ(second->qtyField()->text(), QString());
    auto* remove = card(0)->findChild<IconButton*>("removeItem");
    EXPECT_EQ(remove->toolTip(), QStringLiteral("Remove Azee 500"));
    clickThroughWindow(remove);
    QApplication::processEvents();
    ASSERT_EQ(m_screen->cart().items().size(), 1u);
    // Removing the first card keeps the second card's widget rather than building a new one, so
    // its empty text and focus survive and typing 4 sets 4.
    EXPECT_EQ(card(0), second);
    EXPECT_EQ(second->qtyField()->text(), QString());
    EXPECT_TRUE(second->qtyField()->hasFocus());
    QTest::keyClicks(second->qtyField(), "4");
    EXPECT_EQ(item(0)->qty, 4);
}

// A card removed by its × from the keys: the × of the card that took its place has the keys, ringed,
// else that of the card before; the last card gone, the search.
TEST_F(NewBillScreenTest, AMedicineRemovedByTheKeysHandsThemToTheNextCardsRemove) {
    addStock("Azee 500", "Cipla", 30, kLater);
    addStock("Crocin", "GSK", 30, kLater);
    addStock("Dolo 650", "Micro Labs", 30, kLater);
    open();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    addBySearch("azee");
    addBySearch("crocin");
    addBySearch("dolo");
    const auto removeOf = [this](size_t index) {
        return card(index)->findChild<QWidget*>(QStringLiteral("removeItem"));
    };
    // Enter on the focused ×; where the keys went once its card is gone.
    const auto removeByTheKeys = [this](size_t left) -> QWidget* {
        const QPointer<QWidget> remove = QApplication::focusWidget();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        if (!waitUntil([&] { return m_screen->cart().items().size() == left; }))
            return nullptr;
        return testsupport::waitForTheKeys(remove);
    };

    // Each removal starts from where the one before left the keys.
    removeOf(1)->setFocus(Qt::TabFocusReason);
    QWidget* focused = removeByTheKeys(2);
    ASSERT_EQ(item(1)->name, QStringLiteral("Dolo 650"));
    ASSERT_EQ(focused, removeOf(1)) << "the card that took its place";
    EXPECT_TRUE(FocusRing::shows(removeOf(1)));
    // Removing the last card hands the keys to the card before; removing the only one hands them
    // to the search.
    focused = removeByTheKeys(1);
    ASSERT_EQ(focused, removeOf(0)) << "the last gone: the card before";
    EXPECT_TRUE(FocusRing::shows(removeOf(0)));
    focused = removeByTheKeys(0);
    EXPECT_EQ(focused, m_screen->searchField());
    EXPECT_TRUE(FocusRing::shows(m_screen->searchField()));
}

// Down in the search goes onto the first medicine it found that can be sold, ringed, and on through the
// others; Up from the first goes back to the search, its text as typed.
TEST_F(NewBillScreenTest, DownGoesFromTheSearchIntoItsResultsAndUpComesBack) {
    // The first product has no stock, so its tile, first on screen, is disabled and Down skips it.
    addStock("Para Drops", "Cipla", 0, kLater);
    addStock("Paracetamol 650", "GSK", 20, kLater);
    addStock("Paracip Plus", "Cipla", 20, kLater);
    open();
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    QWindow* window = m_window->windowHandle();
    type("para");
    ASSERT_EQ(tiles().size(), 3);
    ASSERT_FALSE(tiles().at(0)->isEnabled()) << "out of stock";

    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), tiles().at(1));
    EXPECT_TRUE(FocusRing::shows(tiles().at(1)));
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), tiles().at(2));
    QTest::keyClick(window, Qt::Key_Down);
    // Down on the last tile keeps the focus there.
    EXPECT_EQ(QApplication::focusWidget(), tiles().at(2)) << "the last stays";
    // Two Ups from the third tile go to the second and then back to the search, with its text as
    // typed and nothing selected.
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), m_screen->searchField());
    EXPECT_TRUE(FocusRing::shows(m_screen->searchField()));
    EXPECT_EQ(m_screen->searchField()->text(), QStringLiteral("para"));
    EXPECT_FALSE(m_screen->searchField()->hasSelectedText());

    m_screen->searchField()->clear();
    // With the search emptied there are no tiles, and Down leaves the focus in the search.
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), m_screen->searchField()) << "no results: nothing";
}

// Tab goes from the search through its results and the medicines on the bill to the customer, and
// every control it reaches is scrolled into view, also in the checkout's own column.
TEST_F(NewBillScreenTest, TabGoesFromTheSearchThroughTheMedicinesToTheCheckoutAndShowsEachControl) {
    addStock("Azee 500", "Cipla", 30, kLater, 120.0, "Tablets", 3);
    addStock("Azithral 500", "Alembic", 30, kLater, 124.0, "Tablets", 3);
    // Only 520 pixels tall, so not everything fits and each Tab must scroll its target into view.
    open(std::nullopt, 1200, 520);
    addBySearch("azee");
    addBySearch("azithral");
    // Back from the search over the app bar's buttons to "Create bill", at the foot of the other column.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Backtab);
    // Three Backtabs from the search, over the app bar's buttons, reach "Create bill", which must
    // also be scrolled into view.
    ASSERT_EQ(QApplication::focusWidget(), m_screen->createButton());
    EXPECT_FALSE(m_screen->createButton()->visibleRegion().isEmpty()) << "out of view";

    type("azi");
    ASSERT_EQ(tiles().size(), 1);
    QStringList walk;
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        walk << (focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                 : focused->objectName());
        EXPECT_FALSE(focused->visibleRegion().isEmpty()) << walk.last().toStdString() << " is out of view";
    }
    // Each card gives five stops and its "−" is not among them, since it is disabled at one strip.
    // Fourteen Tabs: one tile, two cards of five, then three checkout controls.
    const QStringList card{QStringLiteral("removeItem"), QStringLiteral("qtyField"),
                           QStringLiteral("stepMore"), QStringLiteral("discountButton"),
                           QStringLiteral("changeBatch")};
    QStringList expected{QStringLiteral("resultTile")};
    expected << card << card << QStringLiteral("customerToggle") << QStringLiteral("chooseParty")
             << QStringLiteral("pillTarget");
    EXPECT_EQ(walk, expected);
}

// Tab reads the bill as it stands, in one column and then in two: the app bar's buttons, the search, the
// medicines on the bill, the customer and the payment, and in one column the payment chips of the bar at
// the foot just before "Create bill", never right after the clear button at the top; in two columns the
// checkout's column after the medicines'.
TEST_F(NewBillScreenTest, TabReadsTheBillFromTheTopInOneColumnAndInTwo) {
    addStock("Azee 500", "Cipla", 30, kLater, 120.0, "Tablets", 3);
    open(std::nullopt, 600, 800);
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    addBySearch("azee");
    for (const int width : {600, 1200}) {
        SCOPED_TRACE(width);
        resize(width, 800);
        QApplication::processEvents();
        // At each width the tab order must have no faults; the walk starts with back, clear and
        // search and ends at "Create bill".
        EXPECT_EQ(testsupport::tabOrderFaults(m_screen), QStringList());
        const QList<QWidget*> walk = testsupport::tabWalk(m_screen);
        ASSERT_GE(walk.size(), 4);
        QStringList top;
        for (int i = 0; i < 3; ++i)
            top << walk.at(i)->objectName();
        EXPECT_EQ(top, (QStringList{QStringLiteral("appBarBack"), QStringLiteral("clearBill"),
                                    QStringLiteral("billSearch")}));
        EXPECT_EQ(walk.last(), m_screen->createButton());
        if (width < 900) {
            auto* chips = m_screen->findChild<QWidget*>(QStringLiteral("bottomBar"));
            ASSERT_NE(chips, nullptr);
            // In one column the last stop but one lies in the bottom bar.
            EXPECT_TRUE(chips->isAncestorOf(walk.at(walk.size() - 2)))
                << "a chip of the bar comes last but one";
        }
    }
}

// At the counter Return and the keypad's Enter press what Space presses: a result reached by Tab, a
// payment chip, "Clear bill" and the answer of its question, "Create bill". In the search field Enter is
// its own submit and nothing more.
TEST_F(NewBillScreenTest, EnterPressesWhatSpacePressesAndInTheSearchOnlySubmits) {
    addStock("Cetirizine 10", "Cipla", 300, kLater, 20.0, "Tablets", 10);
    addStock("Paracip 500", "Cipla", 20, kLater);
    addStock("Paracetamol 650", "GSK", 20, kLater);
    // Bill posts are answered with 500, so creating never succeeds and the cart survives each
    // press.
    m_server.on("POST", "/bills", FakeReply::json(500, {{"message", "Server error"}}));
    open();
    QWindow* window = m_window->windowHandle();
    const auto press = [window](const PressKey& key) {
        QTest::keyClick(window, key.key, key.modifiers);
    };

    // units carries the quantity left by the previous key, so each key must raise it further.
    qint64 units = 0;
    for (const PressKey& key : kPressKeys) {
        SCOPED_TRACE(key.name);
        type("ceti");
        QTest::keyClick(window, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("resultTile"));
        press(key);
        ASSERT_TRUE(waitUntil([&] { return m_screen->cart().items().size() == 1u && item(0)->qty > units; }));
        units = item(0)->qty;
        EXPECT_TRUE(m_screen->searchField()->hasFocus());
        EXPECT_EQ(m_screen->searchField()->text(), QString());
    }

    const struct {
        PressKey key;
        const char* chip;
        PaymentMode mode;
    } chips[] = {{kPressKeys[0], "UPI", PaymentMode::Upi},
                 {kPressKeys[1], "Card", PaymentMode::Card},
                 {kPressKeys[2], "Cash", PaymentMode::Cash}};
    for (const auto& c : chips) {
        SCOPED_TRACE(c.key.name);
        TapTarget* chip = nullptr;
        for (TapTarget* target : m_screen->paymentSection()->findChildren<TapTarget*>()) {
            if (target->accessibleName() == QLatin1String(c.chip))
                chip = target;
        }
        ASSERT_NE(chip, nullptr);
        // The focus is set with the Tab reason, the same way it arrives by keyboard, before the
        // key is pressed.
        chip->setFocus(Qt::TabFocusReason);
        press(c.key);
        EXPECT_EQ(m_screen->cart().fields().paymentMode, c.mode);
    }

    // Enter in the search submits: two matches add nothing, open nothing and keep the focus there.
    type("parac");
    // The depth and the post count confirm that Enter in the search opened no page and sent no
    // bill.
    const int depth = m_nav->depth();
    QTest::keyClick(window, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m_screen->cart().items().size(), 1u);
    EXPECT_EQ(item(0)->qty, units);
    EXPECT_EQ(m_nav->depth(), depth);
    EXPECT_TRUE(m_screen->searchField()->hasFocus());
    EXPECT_TRUE(m_server.requestsTo("POST", "/bills").empty());
    m_screen->searchField()->clear();

    for (const PressKey& key : kPressKeys) {
        SCOPED_TRACE(key.name);
        // Each key on a focused "Create bill" must send exactly one more post. Waiting for saving
        // to end keeps one press from overlapping the next.
        const size_t sent = m_server.requestsTo("POST", "/bills").size();
        m_screen->createButton()->setFocus(Qt::TabFocusReason);
        press(key);
        ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("POST", "/bills").size() == sent + 1; }));
        ASSERT_TRUE(waitUntil([&] { return !m_screen->isSaving(); }));
    }

    // "Clear bill" asks first; its question opens on "Keep", marked, and Tab and Enter discard.
    auto* clear = m_screen->findChild<QWidget*>(QStringLiteral("clearBill"));
    clear->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return topPage()->objectName() == QStringLiteral("confirmDialog"); }));
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->accessibleName(), QStringLiteral("Keep"));
    EXPECT_TRUE(FocusRing::shows(focused));
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("confirmButton"));
    // The keypad's Enter on the confirming button discards, like Return.
    QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(waitUntil([&] { return m_screen->cart().isEmpty(); }));
    // The cart empties and the screen stays on top: clearing does not close the bill.
    EXPECT_EQ(topPage(), m_screen);
}

} // namespace
