/*
 * Screenshot tests that drive the new-bill screen through NewBillFixture's helpers and save window
 * grabs as PNG files for review. Each test applies a theme, opens the screen at a given window
 * size and fills the cart through BillCart or by typing into named fields. Each test then lets
 * events settle and grabs the window. Sheets and dialogs opened by screen actions are awaited
 * through the navigator's top page, grabbed, then popped top first and the bill screen after. A
 * grab is checked only for a successful save, never for what it shows.
 */
#include "NewBillFixture.h"

#include "core/Spawn.h"
#include "domain/Gstin.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/screens/billing/CustomerSection.h"
#include "presentation/screens/billing/NewBillScreen.h"
#include "presentation/screens/billing/PaymentSection.h"
#include "presentation/screens/billing/ShopSettingsScreen.h"
#include "state/BillCart.h"
#include "support/ShotTheme.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

// Adds only helpers, no state, on top of what NewBillFixture already holds.
class NewBillShots : public NewBillFixture {
protected:
    // Where the grabs go: $QUILLORA_SCREENSHOT_DIR when it is set, else the test's temporary folder.
    QDir shotsDir() {
        QDir dir(qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots")));
        // mkpath creates any missing parents; callers assert exists() afterwards instead of
        // reading this return value.
        dir.mkpath(QStringLiteral("."));
        return dir;
    }
    // Layouts inside the scroll areas settle over a few rounds of posted events, each round's
    // answers posting the next.
    static void settleLayouts() {
        // A fixed six rounds, not a loop until idle: a layout needing more rounds would be grabbed
        // before it settles.
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // One batch of each medicine; the syrup's price differs from the one stocked in Screenshots.
    void stockTwoMedicines() {
        addStock("Azithral 500", "Alembic", 30, QDate(2027, 2, 28), 124.0, "Tablets", 3, {}, "AZ2417");
        addStock("Benadryl Cough Syrup", "Johnson & Johnson", 4, QDate(2027, 1, 31), 128.5, "Bottles", 1, {},
                 "BN5521");
    }
};

// Grabs of the new-bill screen for review: wide with two medicines (one split over two batches),
// narrow, the batch sheet and the offline notice. They go to $QUILLORA_SCREENSHOT_DIR when it is
// set, else to the test's temporary folder.
TEST_F(NewBillShots, Screenshots) {
    testsupport::applyShotTheme();
    const QDir dir = shotsDir();
    ASSERT_TRUE(dir.exists());
    // Three batches of the same medicine with different expiries and quantities give the cart more
    // than one batch to draw from, which the split shown in the wide grab relies on.
    addStock("Azithral 500", "Alembic", 6, QDate(2026, 5, 31), 119.5, "Tablets", 3, {}, "AZ2291");
    addStock("Azithral 500", "Alembic", 30, QDate(2027, 2, 28), 124.0, "Tablets", 3, {}, "AZ2417");
    addStock("Azithral 500", "Alembic", 12, QDate(2025, 11, 30), 110.0, "Tablets", 3, {}, "AZ1980");
    addStock("Benadryl Cough Syrup", "Johnson & Johnson", 4, QDate(2027, 1, 31), 128.0, "Bottles", 1, {},
             "BN5521");
    // Only matched by the partial search typed later; it is never added to the cart.
    addStock("Dolo 650", "Micro Labs", 45, QDate(2027, 8, 31), 30.91, "Tablets", 15, "8901234567890",
             "DL8812");

    open(std::nullopt, 1200, 820);
    addBySearch("azithral");
    addBySearch("benadryl");
    // Cart edits go straight to BillCart rather than through the row widgets, so the grab shows
    // how the screen reflects cart state.
    m_screen->cart().setQty(item(0), 9);
    m_screen->cart().setDiscount(item(0), 1000);
    QTest::keyClicks(m_screen->findChild<QLineEdit*>("customerName"), "Ravi Kumar");
    // Typed after the cart edits, so the wide grab shows the search's open results over the filled
    // cart.
    type("dol");
    QApplication::processEvents();
    EXPECT_TRUE(m_window->grab().save(dir.filePath("newbill-wide.png")));

    resize(420, 860);
    EXPECT_TRUE(m_window->grab().save(dir.filePath("newbill-narrow.png")));

    resize(1200, 820);
    (void)m_screen->changeBatch(item(0));
    ASSERT_TRUE(waitUntil([&] { return m_nav->topPage() != m_screen; }));
    QApplication::processEvents();
    EXPECT_TRUE(m_window->grab().save(dir.filePath("newbill-batch-sheet.png")));
    // The sheet is popped before the bill screen, ahead of the offline open() below.
    m_nav->popRoute(m_nav->topPage());
    m_nav->popRoute(m_screen);
    QApplication::processEvents();

    // Nothing answers at this address, so the reopened screen must land in the offline gate, which
    // is checked before the grab.
    useServer(QStringLiteral("http://127.0.0.1:9/api/v1"));
    open(std::nullopt, 1200, 820);
    EXPECT_EQ(m_screen->gate(), NewBillScreen::Gate::offline);
    EXPECT_TRUE(m_window->grab().save(dir.filePath("newbill-offline.png")));
}

// Grabs of the checkout: intra- and inter-state with a discount and a round-off, narrow on credit,
// the price dialog and the shop settings.
TEST_F(NewBillShots, CheckoutScreenshots) {
    testsupport::applyShotTheme();
    const QDir dir = shotsDir();
    ASSERT_TRUE(dir.exists());
    stockTwoMedicines();
    open(std::nullopt, 1200, 900);
    addBySearch("azithral");
    addBySearch("benadryl");
    m_screen->cart().setQty(item(0), 5);
    m_screen->cart().setDiscount(item(0), 1000);
    m_screen->customerSection()->setDetailsOpen(true);
    QTest::keyClicks(m_screen->findChild<QLineEdit*>("customerName"), "Ravi Kumar");
    QTest::keyClicks(m_screen->findChild<QLineEdit*>("customerPhone"), "98220 12345");
    settleLayouts();
    EXPECT_TRUE(m_window->grab().save(dir.filePath("checkout-intra.png")));

    // The 14-character body plus Gstin::checkChar gives a GSTIN the validator accepts; together
    // with the received amount, it is the only change between the intra and inter grabs.
    QString gstin = QStringLiteral("29AAPFU0939F1Z");
    gstin += Gstin::checkChar(gstin);
    QTest::keyClicks(m_screen->findChild<QLineEdit*>("customerGstin"), gstin);
    // Typed into the payment section's own field, giving the inter-state grab a cash amount
    // against the total.
    QTest::keyClicks(m_screen->paymentSection()->receivedField(), "500");
    settleLayouts();
    EXPECT_TRUE(m_window->grab().save(dir.filePath("checkout-inter.png")));

    resize(420, 900);
    // Credit is chosen after narrowing so the grab shows the narrow layout with the credit switch
    // on.
    m_screen->setPayment(PaymentMode::Credit);
    QApplication::processEvents();
    QTest::qWait(200); // the switch's slide
    EXPECT_TRUE(m_window->grab().save(dir.filePath("checkout-narrow-credit.png")));

    resize(1200, 900);
    // The conflict reply must carry the cart's real first batch id so the screen can match the
    // changed price to that line.
    const std::string batchId = m_screen->cart().lines().front().batch.id.toStdString();
    // A 409 price_changed reply makes submit open the price dialog: the first line was sent at
    // 12400 paise and now costs 12900, while the second is unchanged at 12850.
    m_server.on("POST", "/bills",
                FakeReply::json(409, {{"error", "price_changed"},
                                      {"lines",
                                       {{{"batch_id", batchId},
                                         {"name", "Azithral 500"},
                                         {"batch_no", "AZ2417"},
                                         {"sent_mrp_paise", 12400},
                                         {"mrp_paise", 12900},
                                         {"batch_version", 3},
                                         {"price_changed", true}},
                                        {{"batch_id", "b-2"},
                                         {"name", "Benadryl Cough Syrup"},
                                         {"batch_no", "BN5521"},
                                         {"sent_mrp_paise", 12850},
                                         {"mrp_paise", 12850},
                                         {"batch_version", 2},
                                         {"price_changed", false}}}}}));
    // Undoes the credit mode and the 500 received before submitting, so the submit goes out as
    // plain cash.
    m_screen->setPayment(PaymentMode::Cash);
    m_screen->paymentSection()->receivedField()->clear();
    // submit()'s task is started with spawn against the screen; the test only waits for the dialog
    // page to appear.
    spawn(m_screen, m_screen->submit());
    ASSERT_TRUE(waitUntil([&] { return topPage() != m_screen; }));
    settleLayouts();
    EXPECT_TRUE(m_window->grab().save(dir.filePath("checkout-prices.png")));
    m_nav->popRoute(topPage());
    m_nav->popRoute(m_screen);
    QApplication::processEvents();

    m_server.on("GET", "/shops/current",
                FakeReply::json(200, {{"shop",
                                       {{"name", "Sai Medicals"},
                                        {"legal_name", "Sai Medicals LLP"},
                                        {"gstin", "27AAPFU0939F1ZV"},
                                        {"state_code", "27"},
                                        {"address", "12 MG Road, Pune 411001"},
                                        {"phone", "020 2612 3456"},
                                        {"invoice_prefix", "SM"},
                                        {"pharmacist_name", "Asha Rao"},
                                        {"pharmacist_reg_date", "2019-07-01"},
                                        {"default_gst_rate_bp", 1200}}}}));
    // Pushed straight onto the navigator, not opened from the bill screen; the GET reply is
    // registered before the push so its load is answered.
    auto* settings = new ShopSettingsScreen(*m_billing, *m_auth, m_clock);
    (void)m_nav->push({settings, RouteKind::Page, 760});
    // A tall window so the whole settings form fits in one grab.
    resize(760, 1400);
    // The grab waits for the load to finish, so the form shows the fields from the reply above.
    ASSERT_TRUE(waitUntil([&] { return !settings->isLoading(); }));
    settleLayouts();
    EXPECT_TRUE(m_window->grab().save(dir.filePath("shop-settings.png")));
}

// The "Choose customer" sheet over a new bill on a sub-page of a 1400 x 900 window, with more customers
// than it shows.
TEST_F(NewBillShots, CustomerSheetScreenshot) {
    testsupport::applyShotTheme();
    const QDir dir = shotsDir();
    ASSERT_TRUE(dir.exists());
    // 40 customers; the wait below checks the picker's model holds all 40 rows while the sheet
    // shows fewer.
    answerCustomers(40);
    open(std::nullopt, 1400, 900, RouteKind::SubPage);
    m_screen->customerSection()->setDetailsOpen(true);
    settleLayouts();
    auto* choose = m_screen->findChild<QWidget*>(QStringLiteral("chooseParty"));
    ASSERT_NE(choose, nullptr);
    // Clicked through the window as a pointer would be, so the real click path opens the picker.
    testsupport::clickThroughWindow(choose);
    ASSERT_TRUE(waitUntil([&] {
        auto* picker = qobject_cast<PartyPicker*>(topPage());
        return picker && picker->model().rowCount() == 40;
    }));
    settleLayouts();
    EXPECT_TRUE(m_window->grab().save(dir.filePath("customer-sheet-1400x900.png")));
    m_nav->popRoute(topPage());
    m_nav->popRoute(m_screen);
    QApplication::processEvents();
}

// A walk with Tab through a bill of two medicines, in the light and the dark theme: one grab per step,
// named after the step and the control that has the focus, to see the focus mark on every control.
TEST_F(NewBillShots, TabWalkScreenshots) {
    const QDir dir = shotsDir();
    ASSERT_TRUE(dir.exists());
    stockTwoMedicines();
    // Both passes share the stock from above; each opens a fresh screen under the theme just
    // applied.
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        open(std::nullopt, 1200, 860);
        addBySearch("azithral");
        addBySearch("benadryl");
        m_screen->customerSection()->setDetailsOpen(true);
        settleLayouts();
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Each step grabs before pressing Tab, so step 00 shows the initial focus; unnamed widgets
        // fall back to their class name, and "none" is used when nothing has focus.
        for (int step = 0; step < 40; ++step) {
            QWidget* focused = QApplication::focusWidget();
            const QString name = focused ? (focused->objectName().isEmpty()
                                                ? QString::fromLatin1(focused->metaObject()->className())
                                                : focused->objectName())
                                         : QStringLiteral("none");
            QApplication::processEvents();
            EXPECT_TRUE(m_window->grab().save(dir.filePath(
                QStringLiteral("tab-%1-%2-%3.png").arg(theme).arg(step, 2, 10, QLatin1Char('0')).arg(name))));
            // Sent to the window handle so Qt routes it to the focus widget as a real Tab key
            // would be.
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
            settleLayouts();
        }
        // Emptying the cart and popping the screen before the next theme makes the dark pass build
        // its bill from scratch.
        m_screen->cart().reset();
        m_nav->popRoute(m_screen);
        QApplication::processEvents();
    }
    // Restores the light theme so tests that follow do not inherit the dark one.
    AppTheme::apply(AppTheme::light());
}
