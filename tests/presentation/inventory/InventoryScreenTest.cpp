/*
 * Drives the inventory screen over stock seeded in the fixture's database and checks what it shows
 * and does. The checks cover the status pill and text lines per product, the filter chips' counts,
 * fit and colour animation, and the empty states and search field. They also cover the reload
 * spinner, row painting with taps opening a product, the desktop table's keys, and the sync badge.
 * `showInventory` sets the screen as the window's root and attaches a fatal
 * `QAbstractItemModelTester`, so a broken model contract stops the test. Most tests seed with
 * `store` before building the screen.
 */
#include "InventoryFixture.h"

#include "../DeskTableProbe.h"

#include "presentation/screens/inventory/FilterChips.h"
#include "presentation/screens/inventory/InventoryScreen.h"
#include "presentation/screens/inventory/ProductDetailScreen.h"
#include "presentation/screens/inventory/ProductTable.h"
#include "presentation/screens/shell/NavRail.h"
#include "presentation/screens/sync/SyncIssuesScreen.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/DeskPageHeader.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SyncBadge.h"
#include "presentation/widgets/TapTarget.h"
#include "presentation/widgets/TileDelegate.h"
#include "theme/AppTheme.h"

#include <QAbstractItemModelTester>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>

#include <future>

namespace {

class InventoryScreenTest : public InventoryFixture {
protected:
    InventoryScreen* showInventory(int width = 1200) {
        showWindow(width);
        auto* screen = new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock);
        setRoot(screen);
        // `model()` hands out a const reference, and the tester needs a mutable model, hence the
        // cast. Fatal mode aborts the test on the first contract breach.
        m_tester =
            std::make_unique<QAbstractItemModelTester>(const_cast<ProductListModel*>(&screen->model()),
                                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
        return screen;
    }
    // The row of the product with this name in the shown model, or -1.
    static int rowNamed(const InventoryScreen& s, const QString& name) {
        for (int i = 0; i < s.model().rowCount(); ++i) {
            if (s.model().product(i).name() == name)
                return i;
        }
        return -1;
    }
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Each case isolates one rule's order. Alpha is both empty and expired and shows "Out of stock",
// so emptiness wins. Bravo is expired with 3 left (below 10) and shows "Expired" ahead of "Low".
// Charlie sits at exactly the threshold of 10 and counts as low, while Delta at 11 does not. Echo,
// at 30 days, is expiring; Foxtrot, at 31, is not.
TEST_F(InventoryScreenTest, ProductPillsFollowTheFirstMatchingRule) {
    Medicine emptyExpired = batch("e1", "p1", "Alpha", 0, kToday.addDays(-1));
    Medicine expiredLow = batch("e2", "p2", "Bravo", 3, kToday.addDays(-3));
    Medicine atThreshold = batch("e3", "p3", "Charlie", 10, kToday.addYears(1));
    Medicine aboveThreshold = batch("e4", "p4", "Delta", 11, kToday.addYears(1));
    Medicine expiring = batch("e5", "p5", "Echo", 50, kToday.addDays(30));
    Medicine justOutside = batch("e6", "p6", "Foxtrot", 50, kToday.addDays(31));
    store({emptyExpired, expiredLow, atThreshold, aboveThreshold, expiring, justOutside});
    InventoryScreen* screen = showInventory();

    const struct {
        const char* name;
        const char* pill;
    } cases[] = {{"Alpha", "Out of stock"}, {"Bravo", "Expired"}, {"Charlie", "Low"},
                 {"Delta", "In stock"},     {"Echo", "Expiring"}, {"Foxtrot", "In stock"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = rowNamed(*screen, QString::fromLatin1(c.name));
        ASSERT_GE(row, 0);
        // The phone tile and the desk table row are checked against the same pill text.
        EXPECT_EQ(screen->model().tileLook(row).pill.text, QString::fromLatin1(c.pill));
        EXPECT_EQ(screen->model().deskCells(row).pill.text, QString::fromLatin1(c.pill));
    }
    // The pill's spoken text can be longer than what it displays.
    EXPECT_EQ(screen->model().tileLook(rowNamed(*screen, QStringLiteral("Echo"))).pill.spoken,
              QStringLiteral("Expiring soon"));
}

// Four cases: one batch, two batches of one product (p2), and a batch with no price, brand or
// category.
TEST_F(InventoryScreenTest, TileAndTableShowTheProductLine) {
    Medicine one = batch("a1", "p1", "Azee 500", 25, QDate(2026, 3, 5).addYears(1));
    Medicine first = batch("c1", "p2", "Calpol", 5, QDate(2026, 9, 1));
    Medicine second = batch("c2", "p2", "Calpol", 7, QDate(2027, 1, 1));
    Medicine free = batch("f1", "p3", "Freebie", 40, QDate(2027, 5, 1));
    free.sellingPrice = 0;
    free.category.clear();
    free.brand.clear();
    store({one, first, second, free});
    InventoryScreen* screen = showInventory();

    const TileLook azee = screen->model().tileLook(rowNamed(*screen, QStringLiteral("Azee 500")));
    EXPECT_EQ(azee.subtitle, QStringLiteral("Micro Labs · Antipyretic (Fever)"));
    // Only the quantity and the unit are shown, e.g. "25 Tablets".
    EXPECT_EQ(azee.meta, QStringLiteral("25 Tablets"));
    EXPECT_EQ(azee.value, QStringLiteral("₹50"));
    // The caption shows expiry as day/month/two-digit year.
    EXPECT_EQ(azee.caption, QStringLiteral("Exp 05/03/27"));
    const int calpol = rowNamed(*screen, QStringLiteral("Calpol"));
    EXPECT_EQ(screen->model().tileLook(calpol).subtitle,
              QStringLiteral("Micro Labs · Antipyretic (Fever) · 2 batches"));
    // Calpol's two batches sum, 5 + 7 = 12, and its subtitle gains "· 2 batches".
    EXPECT_EQ(screen->model().tileLook(calpol).meta, QStringLiteral("12 Tablets"));
    EXPECT_EQ(screen->model().deskCells(calpol).batches, QStringLiteral("2"));
    EXPECT_EQ(screen->model().deskCells(rowNamed(*screen, QStringLiteral("Azee 500"))).batches,
              QStringLiteral("1"));
    const int freebie = rowNamed(*screen, QStringLiteral("Freebie"));
    // A zero price leaves the tile's value empty and shows "-" in the table's price cell; an empty
    // brand and category empty the subtitle.
    EXPECT_EQ(screen->model().tileLook(freebie).value, QString());
    EXPECT_EQ(screen->model().tileLook(freebie).subtitle, QString());
    EXPECT_EQ(screen->model().deskCells(freebie).mrp, QStringLiteral("-"));
    EXPECT_EQ(screen->model().deskCells(freebie).category, QStringLiteral("-"));
}

TEST_F(InventoryScreenTest, ChipsCountTheWholeStockAndSetTheFilter) {
    // One product per chip: Alpha has 2 (low), Bravo expires in 5 days, Charlie expired 5 days
    // ago, and Delta is fine. That gives All 4 and 1 for each other chip.
    store({batch("a", "p1", "Alpha", 2, kToday.addYears(1)), batch("b", "p2", "Bravo", 50, kToday.addDays(5)),
           batch("c", "p3", "Charlie", 50, kToday.addDays(-5)),
           batch("d", "p4", "Delta", 50, kToday.addYears(1))});
    InventoryScreen* screen = showInventory();
    auto* chips = find<FilterChips>(QStringLiteral("filterChips"));
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->chip(MedicineFilter::all)->text(), QStringLiteral("All · 4"));
    // A chip's accessible name reads the count after a comma instead of the "·" in its text.
    EXPECT_EQ(chips->chip(MedicineFilter::lowStock)->accessibleName(), QStringLiteral("Low stock, 1"));
    EXPECT_EQ(chips->chip(MedicineFilter::expiring)->text(), QStringLiteral("Expiring soon · 1"));
    EXPECT_EQ(chips->chip(MedicineFilter::expired)->text(), QStringLiteral("Expired · 1"));
    EXPECT_TRUE(chips->chip(MedicineFilter::all)->isChecked());

    formtest::clickThroughWindow(chips->chip(MedicineFilter::expired));
    settle();
    EXPECT_EQ(m_stock->filter(), MedicineFilter::expired);
    EXPECT_EQ(screen->model().rowCount(), 1);
    EXPECT_TRUE(chips->chip(MedicineFilter::expired)->isChecked());
    // Clicking the checked chip again keeps its filter rather than turning it off.
    formtest::clickThroughWindow(chips->chip(MedicineFilter::expired));
    settle();
    EXPECT_EQ(m_stock->filter(), MedicineFilter::expired);
    EXPECT_TRUE(chips->chip(MedicineFilter::expired)->isChecked());

    // The counts do not follow the search text.
    auto* search = find<QLineEdit>(QStringLiteral("inventorySearch"));
    // Typing "zzz" and then picking All shows no rows while the All chip still counts 4, because
    // the counts cover the whole stock.
    QTest::keyClicks(search, QStringLiteral("zzz"));
    formtest::clickThroughWindow(chips->chip(MedicineFilter::all));
    settle();
    EXPECT_EQ(chips->chip(MedicineFilter::all)->text(), QStringLiteral("All · 4"));
    EXPECT_EQ(screen->model().rowCount(), 0);
}

// The chips show their whole labels and counts (a large shop's) at the window's default width and at
// the narrowest it allows, the screen beside the shell's navigation rail: beside the search while they
// fit there, else on a line of their own under it.
TEST_F(InventoryScreenTest, TheFilterChipsShowWholeAtTheDefaultAndTheNarrowestWindow) {
    store({batch("a", "p1", "Alpha", 2, kToday.addYears(1))});
    const struct {
        const char* window;
        int width;
        int railWidth;
    } cases[] = {{"the default 1180 px", 1180, NavRail::kExtendedWidth},
                 {"the narrowest", AdaptiveLayout::kDesktopBreakpoint, NavRail::kCollapsedWidth},
                 {"a wide one", 1600, NavRail::kExtendedWidth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // The empty QWidget of fixed width stands where the shell's navigation rail would be, so
        // the screen gets only the width left beside it.
        showWindow(c.width, 680);
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto* rail = new QWidget;
        rail->setFixedWidth(c.railWidth);
        row->addWidget(rail);
        auto* screen = new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock);
        row->addWidget(screen, 1);
        setRoot(page);
        ASSERT_TRUE(screen->isDesktopLayout());
        auto* chips = find<FilterChips>(QStringLiteral("filterChips"));
        // The large counts force the longest labels; `expired` is the checked chip.
        chips->setState(MedicineFilter::expired,
                        {.all = 1250, .lowStock = 164, .expiring = 130, .expired = 25});
        settle();
        for (const MedicineFilter filter : {MedicineFilter::all, MedicineFilter::lowStock,
                                            MedicineFilter::expiring, MedicineFilter::expired}) {
            QPushButton* chip = chips->chip(filter);
            SCOPED_TRACE(chip->text().toStdString());
            // A chip narrower than its size hint would cut its label or count, and a visible
            // region smaller than its rect means a neighbour or the edge hides part of it.
            EXPECT_GE(chip->width(), chip->sizeHint().width()) << "the label and its count fit the chip";
            EXPECT_EQ(chip->visibleRegion(), QRegion(chip->rect())) << "the whole chip shows";
        }
        EXPECT_EQ(chips->chip(MedicineFilter::expired)->text(), QStringLiteral("Expired · 25"));
        // Beside the search only in the wide window.
        const QWidget* search = find<QWidget>(QStringLiteral("inventorySearchBox"));
        // The chips share the search's line when their top lies above the search box's bottom
        // edge, which is expected only at 1600 px.
        EXPECT_EQ(chips->mapTo(page, QPoint()).y() < search->mapTo(page, QPoint()).y() + search->height(),
                  c.width == 1600);
    }
}

TEST_F(InventoryScreenTest, AChipChangesItsLookOverTheAnimation) {
    store({batch("a", "p1", "Alpha", 2, kToday.addYears(1))});
    showInventory(600);
    auto* chips = find<FilterChips>(QStringLiteral("filterChips"));
    QPushButton* low = chips->chip(MedicineFilter::lowStock);
    QPushButton* all = chips->chip(MedicineFilter::all);
    // Inside the chip's round right end, clear of the text.
    const auto fillOf = [](QPushButton* chip) {
        // The pixel is 6 px in from the right at mid height, in the round end and clear of the
        // label.
        return chip->grab().toImage().pixelColor(chip->width() - 6, chip->height() / 2);
    };
    // Before any tap the checked All chip is navy and the unchecked Low stock chip is white.
    EXPECT_EQ(fillOf(all), AppTheme::navy);
    EXPECT_EQ(fillOf(low), QColor(Qt::white));

    // A tap: the chips start from their old look. The animations are stopped here, so the time the
    // event loop takes cannot move them.
    formtest::clickThroughWindow(low);
    settle();
    QVariantAnimation* filling = chips->animation(MedicineFilter::lowStock);
    QVariantAnimation* clearing = chips->animation(MedicineFilter::all);
    EXPECT_EQ(filling->duration(), FilterChips::kChangeMs);
    EXPECT_EQ(filling->endValue().toReal(), 1.0);
    EXPECT_EQ(clearing->endValue().toReal(), 0.0);
    // Both animations are stopped so that only `setCurrentTime` moves them from here on.
    filling->stop();
    clearing->stop();
    EXPECT_TRUE(low->isChecked());
    filling->setCurrentTime(0);
    // At time 0 the newly checked chip still has its old white fill, so the change starts from the
    // old look.
    EXPECT_EQ(fillOf(low), QColor(Qt::white));

    filling->setCurrentTime(FilterChips::kChangeMs / 2);
    const QColor halfway = fillOf(low);
    // Half way the fill has left white (green below 255) but has not reached the warning colour
    // (blue still above it).
    EXPECT_LT(halfway.green(), 255);
    EXPECT_GT(halfway.blue(), AppTheme::warning.blue());

    filling->setCurrentTime(FilterChips::kChangeMs);
    clearing->setCurrentTime(FilterChips::kChangeMs);
    // At the end of the change the two chips have swapped looks.
    EXPECT_EQ(fillOf(low), AppTheme::warning);
    EXPECT_EQ(fillOf(all), QColor(Qt::white));

    // New counts alone change no look.
    chips->setState(MedicineFilter::lowStock, {.all = 3, .lowStock = 1});
    EXPECT_EQ(filling->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(low->text(), QStringLiteral("Low stock · 1"));
}

TEST_F(InventoryScreenTest, EmptyStatesAndTheDesktopSubtitle) {
    InventoryScreen* screen = showInventory();
    auto* body = find<QStackedWidget>(QStringLiteral("inventoryBody"));
    // With no stock the body shows the empty page with the import button, and every chip counts 0.
    EXPECT_EQ(body->currentWidget()->objectName(), QStringLiteral("emptyInventory"));
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("No medicines yet"));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("importButton"))->isVisible());
    EXPECT_EQ(find<FilterChips>(QStringLiteral("filterChips"))->chip(MedicineFilter::expired)->text(),
              QStringLiteral("Expired · 0"));
    // The header's second label is its subtitle, which counts medicines.
    EXPECT_EQ(
        find<DeskPageHeader>(QStringLiteral("inventoryHeader"))->findChildren<PlainLabel*>().at(1)->text(),
        QStringLiteral("0 medicines"));

    // `store` reloads the provider and the screen updates without being rebuilt; one medicine
    // takes the singular form.
    store({batch("a", "p1", "Alpha", 50, kToday.addYears(1))});
    EXPECT_EQ(
        find<DeskPageHeader>(QStringLiteral("inventoryHeader"))->findChildren<PlainLabel*>().at(1)->text(),
        QStringLiteral("1 medicine"));
    // Once stock exists, an empty result reads "No medicines match", and the import button hides.
    QTest::keyClicks(find<QLineEdit>(QStringLiteral("inventorySearch")), QStringLiteral("nothing"));
    settle();
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("emptyTitle"))->text(), QStringLiteral("No medicines match"));
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("emptyText"))->text(),
              QStringLiteral("Try a different search."));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("importButton"))->isVisible());
    // With a filter set besides the search, the hint also mentions the filter.
    m_stock->setFilter(MedicineFilter::lowStock);
    settle();
    EXPECT_EQ(find<PlainLabel>(QStringLiteral("emptyText"))->text(),
              QStringLiteral("Try a different search or filter."));
    static_cast<void>(screen);
}

TEST_F(InventoryScreenTest, SearchFieldKeepsTheStoredQueryAndItsEndButton) {
    store({batch("a", "p1", "Alpha", 50, kToday.addYears(1)),
           batch("b", "p2", "Bravo", 50, kToday.addYears(1))});
    // A query of only spaces is stored and shown as typed, yet both rows still show. The field is
    // not empty, so the clear button takes the scan button's place.
    m_stock->setQuery(QStringLiteral("   "));
    InventoryScreen* screen = showInventory();
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("inventorySearch"))->text(), QStringLiteral("   "));
    EXPECT_EQ(screen->model().rowCount(), 2);
    EXPECT_TRUE(find<IconButton>(QStringLiteral("clearSearch"))->isVisible());
    EXPECT_FALSE(find<IconButton>(QStringLiteral("scanBarcode"))->isVisible());

    formtest::clickThroughWindow(find<IconButton>(QStringLiteral("clearSearch")));
    settle();
    // Clearing resets both the provider's query and the field, and the scan button comes back.
    EXPECT_EQ(m_stock->query(), QString());
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("inventorySearch"))->text(), QString());
    EXPECT_TRUE(find<IconButton>(QStringLiteral("scanBarcode"))->isVisible());

    QTest::keyClicks(find<QLineEdit>(QStringLiteral("inventorySearch")), QStringLiteral("brav"));
    settle();
    EXPECT_EQ(m_stock->query(), QStringLiteral("brav"));
    ASSERT_EQ(screen->model().rowCount(), 1);
    EXPECT_EQ(screen->model().product(0).name(), QStringLiteral("Bravo"));
}

TEST_F(InventoryScreenTest, ReloadShowsTheSpinnerAndComesBackAtTheTopProduct) {
    QList<Medicine> rows;
    // The names are zero padded ("Med 000" to "Med 079"), so the model's order and index 40 give
    // "Med 040".
    for (int i = 0; i < 80; ++i)
        rows.append(batch(QStringLiteral("m%1").arg(i), QStringLiteral("p%1").arg(i),
                          QStringLiteral("Med %1").arg(i, 3, 10, QLatin1Char('0')), 50, kToday.addYears(1)));
    store(rows);
    InventoryScreen* screen = showInventory(1200);
    QAbstractItemView* list = screen->list();
    list->scrollTo(screen->model().index(40), QAbstractItemView::PositionAtTop);
    settle();
    const QString top = list->indexAt(QPoint(4, 4)).data(Qt::DisplayRole).toString();
    ASSERT_EQ(top, QStringLiteral("Med 040"));

    // The database worker stays busy until the spinner is checked, so the reload cannot end before.
    std::promise<void> release;
    auto busy = m_db.helper().run([gate = release.get_future().share()](SqliteConnection&) {
        gate.wait();
        return 0;
    });
    auto load = m_stock->load();
    settle();
    EXPECT_EQ(find<QStackedWidget>(QStringLiteral("inventoryBody"))->currentIndex(), 0);
    // Releasing the gate lets the blocking task and then the load finish, and both are awaited in
    // that order.
    release.set_value();
    static_cast<void>(testsupport::awaitTask(std::move(busy)));
    testsupport::awaitTask(std::move(load));
    settle();
    EXPECT_EQ(find<QStackedWidget>(QStringLiteral("inventoryBody"))->currentWidget()->objectName(),
              QStringLiteral("productTable"));
    // After the reload the table is back and the same product is at the top.
    EXPECT_EQ(list->indexAt(QPoint(4, 4)).data(Qt::DisplayRole).toString(), QStringLiteral("Med 040"));
}

TEST_F(InventoryScreenTest, RowsPaintPerLayoutAndATapOpensTheProduct) {
    store({batch("a", "p1", "Alpha", 50, kToday.addYears(1)),
           batch("b", "p2", "Bravo", 50, kToday.addYears(1))});
    // 480 px is below the 900 px desktop breakpoint and 1200 px is above it, so one pass covers
    // each layout.
    for (const int width : {480, 1200}) {
        SCOPED_TRACE(width);
        InventoryScreen* screen = showInventory(width);
        EXPECT_EQ(screen->isDesktopLayout(), width >= 900);
        QAbstractItemView* list = screen->list();
        if (width >= 900)
            EXPECT_NE(dynamic_cast<ProductCellDelegate*>(list->itemDelegateForColumn(0)), nullptr);
        else
            EXPECT_NE(dynamic_cast<TileDelegate*>(list->itemDelegate()), nullptr);
        // One viewport, no widget per row.
        EXPECT_TRUE(list->viewport()->findChildren<QWidget*>().isEmpty());
        // This taps the centre of row 1, Bravo's product, whose page must list batch "b".
        formtest::clickThroughWindow(list->viewport(), Qt::LeftButton,
                                     list->visualRect(screen->model().index(1)).center());
        settle();
        auto* page = qobject_cast<ProductDetailScreen*>(m_nav()->topPage());
        ASSERT_NE(page, nullptr);
        // On the desktop the product opens as a sub-page, and on the narrow layout as a full page.
        EXPECT_EQ(m_nav()->topKind(), width >= 900 ? RouteKind::SubPage : RouteKind::Page);
        EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("batch_b")), nullptr);
    }
}

// The desktop rows are a DeskTable over the model's seven columns: the table's keys move the current row
// and Enter opens its product, the headings do not sort (the stock view's order stays), a row is read
// out once, and the product cells' own painting (avatar, the pill in its status colours) comes through
// the table's column delegates.
TEST_F(InventoryScreenTest, TheDesktopTableAnswersTheKeysAndPaintsTheProductCells) {
    // Three products with three different pills: in stock, out of stock (Bravo, 0) and expired
    // (Charlie).
    store({batch("a", "p1", "Alpha", 50, kToday.addYears(1)),
           batch("b", "p2", "Bravo", 0, kToday.addYears(1)),
           batch("c", "p3", "Charlie", 50, kToday.addDays(-2))});
    InventoryScreen* screen = showInventory(1200);
    auto* table = m_win->window->findChild<DeskTable*>(QStringLiteral("productTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(screen->list(), table->rowsView());
    EXPECT_FALSE(table->isSortingEnabled());
    // Clicking the Name heading must leave the table unsorted, so the stock view's order stays.
    testsupport::clickThroughWindow(table->headingRow()->cells().at(ProductListModel::NameColumn));
    EXPECT_EQ(table->sortColumn(), -1);
    EXPECT_EQ(table->rowRect(0).height(), ProductTable::kRowHeight);

    // The cells' painting: the avatar's fill at the start of the name cell, and each status pill's fill.
    const auto shows = [table](int row, int column, const QColor& colour) {
        return testsupport::deskCellShows(*table, row, column, colour);
    };
    // In each row the status cell shows its pill's background, the name cell shows the avatar's
    // fill, and the category cell must not show the pill's colour.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const PillLook pill = screen->model()
                                  .index(row, ProductListModel::StatusColumn)
                                  .data(ProductListModel::PillRole)
                                  .value<PillLook>();
        EXPECT_TRUE(shows(row, ProductListModel::StatusColumn, pill.background)) << pill.text.toStdString();
        EXPECT_TRUE(shows(row, ProductListModel::NameColumn, QColor::fromRgba(0xFFDDF5EE)));
        EXPECT_FALSE(shows(row, ProductListModel::CategoryColumn, pill.background));
    }

    // Keys: the first Down makes the first row current, Enter opens it; then Bravo.
    table->rowsView()->setFocus();
    for (const auto& [downs, batchName] : {std::pair{1, "batch_a"}, std::pair{2, "batch_b"}}) {
        SCOPED_TRACE(batchName);
        table->setCurrentRow(-1);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(m_win->window->windowHandle(), Qt::Key_Down);
        EXPECT_EQ(table->currentRow(), downs - 1);
        // The rows view's accessible name is the current row's spoken line.
        EXPECT_EQ(table->rowsView()->accessibleName(), screen->model().tileLook(downs - 1).spoken());
        QTest::keyClick(m_win->window->windowHandle(), Qt::Key_Return);
        settle();
        auto* page = qobject_cast<ProductDetailScreen*>(m_nav()->topPage());
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page->findChild<QWidget*>(QString::fromLatin1(batchName)), nullptr);
        // Popping back and refocusing the rows view readies the next round's keys.
        m_nav()->popUntilFirst();
        settle();
        table->rowsView()->setFocus();
    }
}

} // namespace

// The sync badge in the inventory's header opens the sync page, as the dashboard's does, at both widths.
TEST_F(InventoryScreenTest, TheSyncBadgeOpensTheSyncPage) {
    for (const int width : {1200, 600}) {
        SCOPED_TRACE(width);
        // The previous tester is dropped before `showInventory` destroys the window that holds its
        // model.
        m_tester.reset();
        showInventory(width);
        auto* badge = m_win->window->findChild<SyncBadge*>();
        ASSERT_NE(badge, nullptr);
        testsupport::clickThroughWindow(badge->target());
        settle();
        // Depth 2 means the inventory root plus the sync page pushed on top of it.
        ASSERT_EQ(m_nav()->depth(), 2);
        EXPECT_NE(qobject_cast<SyncIssuesScreen*>(m_nav()->topPage()), nullptr);
    }
}
