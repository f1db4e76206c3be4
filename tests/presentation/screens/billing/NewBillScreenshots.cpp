#include "NewBillFixture.h"

#include "presentation/screens/billing/NewBillScreen.h"
#include "state/BillCart.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

// Grabs of the new-bill screen for review: wide with two medicines (one split over two batches),
// narrow, the batch sheet and the offline notice. They go to $QUILLORA_SCREENSHOT_DIR when it is
// set, else to the test's temporary folder.
TEST_F(NewBillFixture, Screenshots) {
    const QString target = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots"));
    QDir dir(target);
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    addStock("Azithral 500", "Alembic", 6, QDate(2026, 5, 31), 119.5, "Tablets", 3, {}, "AZ2291");
    addStock("Azithral 500", "Alembic", 30, QDate(2027, 2, 28), 124.0, "Tablets", 3, {}, "AZ2417");
    addStock("Azithral 500", "Alembic", 12, QDate(2025, 11, 30), 110.0, "Tablets", 3, {}, "AZ1980");
    addStock("Benadryl Cough Syrup", "Johnson & Johnson", 4, QDate(2027, 1, 31), 128.0, "Bottles", 1, {},
             "BN5521");
    addStock("Dolo 650", "Micro Labs", 45, QDate(2027, 8, 31), 30.91, "Tablets", 15, "8901234567890",
             "DL8812");

    open(std::nullopt, 1200, 820);
    addBySearch("azithral");
    addBySearch("benadryl");
    m_screen->cart().setQty(item(0), 9);
    m_screen->cart().setDiscount(item(0), 1000);
    QTest::keyClicks(m_screen->findChild<QLineEdit*>("customerName"), "Ravi Kumar");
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
    m_nav->popRoute(m_nav->topPage());
    m_nav->popRoute(m_screen);
    QApplication::processEvents();

    useServer(QStringLiteral("http://127.0.0.1:9/api/v1"));
    open(std::nullopt, 1200, 820);
    EXPECT_EQ(m_screen->gate(), NewBillScreen::Gate::offline);
    EXPECT_TRUE(m_window->grab().save(dir.filePath("newbill-offline.png")));
}
