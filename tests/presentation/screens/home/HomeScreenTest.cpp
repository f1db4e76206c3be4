/*
 * Widget tests for the home dashboard on the shell fixture, which supplies the stock view,
 * settings, sync, navigator, database and a settable clock. showHome builds a HomeScreen at a
 * chosen width, and that width picks the layout. At 1280 the desktop layout shows a table of
 * problem rows; at 600 the phone layout shows tiles. Figures are read both from the screen's model
 * and from named child widgets. Navigation is checked through the navigator's depth and top route
 * after clicks sent through the window.
 */
#include "../shell/ShellFixture.h"

#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/home/HomeScreen.h"
#include "presentation/widgets/AlertCard.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/MedicineTile.h"
#include "presentation/widgets/PullToRefresh.h"
#include "presentation/widgets/RefreshRing.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/SyncBadge.h"

#include "core/Fmt.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/WindowClicks.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QTest>

namespace {

// Tile accessible names are used because each one contains the medicine's name, which the ranking
// checks search for.
QStringList tileTitles(const QWidget* home) {
    QStringList out;
    for (const MedicineTile* tile : home->findChildren<MedicineTile*>(QStringLiteral("problemTile")))
        out << tile->accessibleName();
    return out;
}

QString labelText(const QWidget* root, const char* name) {
    const auto* label = root->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

class HomeScreenTest : public ShellFixture {
protected:
    // rebuildNow puts the figures in place before the caller reads them.
    HomeScreen* showHome(int width) {
        auto* home = new HomeScreen(*m_stock, *m_settings, *m_sync, *m_screens, m_clock);
        showRoot(home, width, 900);
        home->rebuildNow();
        return home;
    }
    StatCard* stat(HomeScreen* home, const char* name) {
        return home->findChild<StatCard*>(QLatin1String(name));
    }
};

// With no stock every figure is zero. The all-good card replaces the attention table.
TEST_F(HomeScreenTest, EmptyStock) {
    HomeScreen* home = showHome(1280);
    EXPECT_TRUE(home->isDesktopLayout());
    EXPECT_EQ(stat(home, "stockValueCard")->value(), QStringLiteral("₹0"));
    EXPECT_EQ(stat(home, "stockValueCard")->accessibleName(), QStringLiteral("Stock value: ₹0"));
    EXPECT_EQ(home->model().units, QStringLiteral("0 units"));
    EXPECT_EQ(stat(home, "medicinesCard")->value(), QStringLiteral("0"));
    EXPECT_EQ(home->model().categories, QStringLiteral("0 categories"));
    EXPECT_EQ(home->findChild<AlertCard*>(QStringLiteral("lowStockCard"))->accessibleName(),
              QStringLiteral("Low on stock: 0"));
    EXPECT_NE(home->findChild<QWidget*>(QStringLiteral("allGoodCard")), nullptr);
    EXPECT_EQ(home->findChild<QWidget*>(QStringLiteral("attentionTable")), nullptr);
}

// After a sign-in the first sync is still bringing the shop's stock: the dashboard says it is loading,
// never "₹0" and "All good", in both layouts, until the stock has arrived.
TEST_F(HomeScreenTest, WhileTheStockIsOnItsWayTheFiguresAndTheListShowLoading) {
    // holdLoading keeps the stock view loading. In both layouts every figure shows a dash, the
    // low-stock card reads loading, and neither the all-good card nor the table appears.
    m_stock->holdLoading(true);
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        HomeScreen* home = showHome(width);
        EXPECT_TRUE(home->model().loading);
        EXPECT_EQ(stat(home, "stockValueCard")->value(), QStringLiteral("–"));
        EXPECT_EQ(stat(home, "medicinesCard")->value(), QStringLiteral("–"));
        EXPECT_EQ(home->findChild<AlertCard*>(QStringLiteral("lowStockCard"))->accessibleName(),
                  QStringLiteral("Low on stock: loading"));
        EXPECT_NE(home->findChild<QWidget*>(QStringLiteral("loadingStockCard")), nullptr);
        EXPECT_EQ(home->findChild<QWidget*>(QStringLiteral("allGoodCard")), nullptr);
        EXPECT_EQ(home->findChild<QWidget*>(QStringLiteral("attentionTable")), nullptr);
    }

    // The sync brings the stock and ends: the figures follow the reload it started.
    seedDozen();
    // The reload starts while loading is still held, then the hold is lifted. awaitingStock
    // confirms that the reload keeps running, and awaiting it brings the twelve medicines and
    // seven problem tiles.
    QCoro::Task<> reload = m_stock->load();
    m_stock->holdLoading(false);
    EXPECT_TRUE(m_stock->awaitingStock()) << "the reload the sync started runs on";
    testsupport::awaitTask(std::move(reload));
    settle();
    // The screen is looked up again through the navigator because the figures are checked on
    // whatever home it now holds.
    auto* home = m_nav->findChild<HomeScreen*>();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->model().loading);
    EXPECT_EQ(stat(home, "medicinesCard")->value(), QStringLiteral("12"));
    EXPECT_EQ(home->findChild<QWidget*>(QStringLiteral("loadingStockCard")), nullptr);
    EXPECT_EQ(tileTitles(home).size(), 7);
}

// seedDozen stores twelve medicines with 845 units in 7 categories; 4 are low and 2 expiring. The
// stock value is compared against the same formatter applied to the stock total rather than a
// fixed string. The fixture clock falls before noon, so the greeting is morning.
TEST_F(HomeScreenTest, FiguresAndRankingOnThePhone) {
    seedDozen();
    HomeScreen* home = showHome(600);
    EXPECT_FALSE(home->isDesktopLayout());
    EXPECT_EQ(stat(home, "stockValueCard")->value(),
              Fmt::moneyWhole(m_stock->totalStockValue(), QStringLiteral("₹")));
    EXPECT_EQ(home->model().units, QStringLiteral("845 units"));
    EXPECT_EQ(stat(home, "medicinesCard")->value(), QStringLiteral("12"));
    EXPECT_EQ(home->model().categories, QStringLiteral("7 categories"));
    EXPECT_EQ(home->findChild<AlertCard*>(QStringLiteral("lowStockCard"))->accessibleName(),
              QStringLiteral("Low on stock: 4"));
    EXPECT_EQ(home->findChild<AlertCard*>(QStringLiteral("expiringCard"))->accessibleName(),
              QStringLiteral("Expiring soon: 2"));
    EXPECT_EQ(labelText(home, "greeting"), QStringLiteral("Good morning"));
    // Expired first, then expiring, out of stock and low; names in order within a rank.
    const QStringList titles = tileTitles(home);
    ASSERT_EQ(titles.size(), 7);
    // Expected tile order by rank: the expired item first, two expiring, one out of stock, then
    // three low in name order.
    for (const auto& [i, name] : std::initializer_list<std::pair<int, const char*>>{{0, "Amoxyclav 625"},
                                                                                    {1, "Azithral 500"},
                                                                                    {2, "Volini Gel"},
                                                                                    {3, "Benadryl Syrup"},
                                                                                    {4, "Crocin 650"},
                                                                                    {5, "Dolo 650"},
                                                                                    {6, "Shelcal 500"}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(titles[i].contains(QString::fromUtf8(name))) << titles[i].toStdString();
    }
    EXPECT_EQ(home->findChild<SyncBadge*>()->text(), QStringLiteral("Not synced"));
}

// Two more low items make 9 problems. The desktop table stops at 8 rows, and the header title
// shows the total 9 because it exceeds the rows shown.
TEST_F(HomeScreenTest, DesktopTableShowsEightAndNamesTheTotal) {
    seedDozen();
    store({medicine(QStringLiteral("Zincovit"), 2, m_clock.today().addYears(1)),
           medicine(QStringLiteral("Ecosprin 75"), 1, m_clock.today().addYears(1))});
    HomeScreen* home = showHome(1280);
    EXPECT_EQ(home->model().problems.size(), 9);
    auto* table = home->findChild<DeskTable*>(QStringLiteral("attentionTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 8);
    EXPECT_NE(home->findChild<QWidget*>(QStringLiteral("attentionHeader"))
                  ->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly),
              nullptr);
    QStringList texts;
    for (QLabel* l : home->findChild<QWidget*>(QStringLiteral("attentionHeader"))->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Needs attention (9)"))) << texts.join('|').toStdString();

    // Widening past 900 and back switches the layout with the same figures.
    const QString value = stat(home, "stockValueCard")->value();
    // 700 is below the 900 width where the layout switches. The phone layout lists all 9 tiles,
    // and the stock value is unchanged.
    m_nav->resize(700, 900);
    settle();
    EXPECT_FALSE(home->isDesktopLayout());
    EXPECT_EQ(tileTitles(home).size(), 9);
    EXPECT_EQ(stat(home, "stockValueCard")->value(), value);
}

TEST_F(HomeScreenTest, GreetingFollowsTheClock) {
    // 17:00 makes the greeting evening, and the desktop greeting adds the date as dd/MM/yy.
    m_clock.set(QDateTime(QDate(2024, 3, 5), QTime(17, 0)));
    HomeScreen* home = showHome(1280);
    EXPECT_EQ(home->model().greeting, QStringLiteral("Good evening · 05/03/24"));
}

// At 900 or wider the new-medicine form opens as a SubPage, below that as a Page. popUntilFirst
// returns to the home before the next width.
TEST_F(HomeScreenTest, SearchBoxOpensTheNewMedicineForm) {
    for (const int width : {600, 1280}) {
        SCOPED_TRACE(width);
        HomeScreen* home = showHome(width);
        testsupport::clickThroughWindow(home->findChild<QAbstractButton*>(QStringLiteral("searchBox")));
        settle();
        ASSERT_EQ(m_nav->depth(), 2);
        EXPECT_EQ(m_nav->topKind(), width >= 900 ? RouteKind::SubPage : RouteKind::Page);
        QStringList texts;
        for (QLabel* l : m_nav->topPage()->findChildren<QLabel*>())
            texts << l->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Add medicine"))) << texts.join('|').toStdString();
        m_nav->popUntilFirst();
        settle();
    }
}

TEST_F(HomeScreenTest, PullingDownReloadsTheStock) {
    HomeScreen* home = showHome(600);
    // A medicine stored behind the stock view's back shows after the pull.
    testsupport::awaitTask(m_db.helper().run([this](SqliteConnection& conn) {
        MedicineRepository::insert(conn, medicine(QStringLiteral("Dolo 650"), 3, m_clock.today().addYears(1)),
                                   m_clock);
    }));
    EXPECT_EQ(m_stock->products().size(), 0);
    QWidget* viewport = home->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_NE(viewport, nullptr);
    // The drag goes past kPullDistance, but the refresh starts only on release; the ring spins
    // until the reload finishes.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(300, 30));
    QTest::mouseMove(viewport, QPoint(300, 60));
    QTest::mouseMove(viewport, QPoint(300, 30 + PullToRefresh::kPullDistance + 5));
    EXPECT_FALSE(home->isRefreshing());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(300, 30 + PullToRefresh::kPullDistance + 5));
    EXPECT_TRUE(home->isRefreshing());
    EXPECT_TRUE(home->findChild<RefreshRing*>()->isSpinning());
    ASSERT_TRUE(waitFor([&] { return !home->isRefreshing(); }));
    settle();
    EXPECT_FALSE(home->findChild<RefreshRing*>()->isSpinning());
    EXPECT_EQ(tileTitles(home).size(), 1);
    EXPECT_EQ(home->model().medicines, QStringLiteral("1"));
}

TEST_F(HomeScreenTest, EveryButtonAndRowTakesAClickThroughTheWindow) {
    seedDozen();
    HomeScreen* home = showHome(1280);
    ASSERT_NE(home->findChild<QWidget*>(QStringLiteral("attentionTable")), nullptr);
    // unreachableControls lists controls that a click through the window cannot hit; the table
    // must be present so its rows are included.
    EXPECT_EQ(testsupport::unreachableControls(home), QStringList());
}

TEST_F(HomeScreenTest, AttentionRowsAreAModelAndARowClickOpensTheMedicine) {
    seedDozen();
    HomeScreen* home = showHome(1280);
    auto* table = home->findChild<DeskTable*>(QStringLiteral("attentionTable"));
    ASSERT_NE(table, nullptr);
    // Fatal mode aborts the test on any breach of the model contract while the table's model is
    // checked.
    QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModel* rows = table->model();
    // Row 0 is the expired product, with the brand as sub-text and quantity with unit in column 1.
    // Row 1 is expiring: its status pill has a short label, a longer accessible text and the
    // problem tone.
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("Amoxyclav 625"));
    EXPECT_EQ(rows->index(0, 0).data(DeskTable::SubTextRole).toString(), QStringLiteral("Abbott"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("20 Tablets"));
    EXPECT_EQ(rows->index(1, 3).data().toString(), QStringLiteral("Expiring"));
    EXPECT_EQ(rows->index(1, 3).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Expiring soon"));
    EXPECT_EQ(rows->index(1, 3).data(DeskTable::ToneRole).toInt(),
              static_cast<int>(StatusPill::Tone::Problem));

    // Clicking the middle of row 2 through the window opens that medicine, so the navigator's
    // depth becomes 2.
    testsupport::clickThroughWindow(table->rowsView()->viewport(), Qt::LeftButton,
                                    table->rowRect(2).center());
    settle();
    EXPECT_EQ(m_nav->depth(), 2);
}
