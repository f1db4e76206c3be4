#include "InventoryFixture.h"

#include "../RowKeysCheck.h"

#include "presentation/screens/inventory/AlertsScreen.h"
#include "presentation/screens/inventory/InventoryScreen.h"
#include "presentation/screens/inventory/MovementHistory.h"
#include "presentation/widgets/DeskTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <algorithm>

namespace {

class ListKeysTest : public InventoryFixture {};

// Every list of the stock screens whose rows open a page goes by the keyboard as by the mouse: the
// inventory's tiles (phone) and table (desktop), and the alerts' sections at both widths.
TEST_F(ListKeysTest, TheStockListsRingTheirRowAndOpenItByTheKeys) {
    QList<Medicine> rows;
    for (int i = 0; i < 6; ++i) {
        const QString id = QString::number(i);
        rows << batch(QStringLiteral("x") + id, QStringLiteral("px") + id, QStringLiteral("Expired ") + id, 5,
                      kToday.addDays(-2 - i));
        rows << batch(QStringLiteral("l") + id, QStringLiteral("pl") + id, QStringLiteral("Low ") + id, 3,
                      kToday.addYears(1));
    }
    store(rows);
    const struct {
        const char* name;
        int width;
        bool alerts;
        const char* list;   // the object name of the list
        const char* within; // the section that holds it, if any
    } cases[] = {
        {"inventory tiles", 480, false, "productList", nullptr},
        {"inventory table", 1200, false, "productTable", nullptr},
        {"expired tiles", 480, true, "sectionList", "section_expired"},
        {"low-stock tiles, desktop", 1200, true, "sectionList", "section_lowStock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showWindow(c.width, 700);
        if (c.alerts)
            setRoot(new AlertsScreen(*m_stock, *m_screens));
        else
            setRoot(new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock));
        QWidget* holder = c.within ? find<QWidget>(QString::fromLatin1(c.within)) : m_win->window.get();
        ASSERT_NE(holder, nullptr);
        QAbstractItemView* list = nullptr;
        if (auto* table = holder->findChild<DeskTable*>(QString::fromLatin1(c.list)))
            list = table->rowsView();
        else
            list = holder->findChild<QListView*>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        // A medicine's page reads its stock history from the database worker: the pages compared are
        // taken once it has come.
        const auto settled = [this] {
            settle();
            const auto histories = m_win->window->findChildren<MovementHistory*>();
            EXPECT_TRUE(waitFor([&] {
                return std::none_of(histories.begin(), histories.end(),
                                    [](const MovementHistory* h) { return h->isFetching(); });
            }));
            settle();
        };
        testsupport::goThroughRowsByKeys(*list, *m_nav(), settled);
    }
}

// A relayout keeps the keyboard's row in sight, as a focused control is kept in sight: the window made
// smaller with the row at the foot of the inventory's table or tiles moves the rows along with it.
TEST_F(ListKeysTest, TheKeyboardsRowStaysInSightThroughAResize) {
    QList<Medicine> rows;
    for (int i = 0; i < 40; ++i) {
        const QString id = QString::number(i);
        rows << batch(QStringLiteral("b") + id, QStringLiteral("p") + id,
                      QStringLiteral("Medicine %1").arg(i, 2, 10, QLatin1Char('0')), 50, kToday.addYears(1));
    }
    store(rows);
    const struct {
        const char* name;
        QSize from;
        QSize to;
        const char* list;
    } cases[] = {
        {"table", {1180, 680}, {900, 620}, "productTable"},
        {"tiles", {700, 760}, {480, 560}, "productList"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showWindow(c.from.width(), c.from.height());
        setRoot(new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock));
        QAbstractItemView* list = nullptr;
        if (auto* table = find<DeskTable>(QString::fromLatin1(c.list)))
            list = table->rowsView();
        else
            list = find<QListView>(QString::fromLatin1(c.list));
        ASSERT_NE(list, nullptr);
        list->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(list->currentIndex().isValid());
        while (testsupport::rowWhollyInSight(*list, list->currentIndex().row() + 1)) {
            QTest::keyClick(m_win->window->windowHandle(), Qt::Key_Down);
            settle();
        }
        const int row = list->currentIndex().row();
        ASSERT_GT(row, 3);
        ASSERT_TRUE(testsupport::rowWhollyInSight(*list, row));

        m_win->window->resize(c.to);
        settle();
        ASSERT_EQ(list->window()->size(), c.to);
        ASSERT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(list->currentIndex().row(), row);
        EXPECT_TRUE(testsupport::rowWhollyInSight(*list, row));
        EXPECT_TRUE(testsupport::rowShowsRing(*list, row));
        EXPECT_TRUE(testsupport::ringCornersShow(*list, row));
    }
}

// Down in the inventory's search goes onto the first medicine found, of the table or the tiles, ringed;
// the arrows go on through the list, and Up from the first medicine comes back to the search.
TEST_F(ListKeysTest, DownGoesFromTheSearchIntoTheMedicinesAndUpFromTheFirstComesBack) {
    QList<Medicine> rows;
    for (int i = 0; i < 4; ++i) {
        const QString id = QString::number(i);
        rows << batch(QStringLiteral("b") + id, QStringLiteral("p") + id, QStringLiteral("Medicine ") + id,
                      50, kToday.addYears(1));
    }
    store(rows);
    const struct {
        const char* name;
        int width;
    } cases[] = {{"tiles", 480}, {"table", 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showWindow(c.width, 700);
        auto* screen = new InventoryScreen(*m_stock, *m_catalog, *m_sync, *m_screens, m_clock);
        setRoot(screen);
        m_win->window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_win->window.get()));
        auto* search = screen->findChild<QLineEdit*>(QStringLiteral("inventorySearch"));
        ASSERT_NE(search, nullptr);
        search->setFocus(Qt::MouseFocusReason);
        search->selectAll(); // the stock view keeps the search of the case before
        QTest::keyClicks(search, QStringLiteral("medicine"));
        settle();
        QAbstractItemView* list = screen->list();
        ASSERT_NE(list, nullptr);
        const auto key = [this](Qt::Key k) {
            QTest::keyClick(m_win->window->windowHandle(), k);
            settle();
        };
        key(Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(list->currentIndex().row(), 0);
        EXPECT_TRUE(testsupport::rowShowsRing(*list, 0));
        key(Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), 1);
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), search);
        EXPECT_EQ(search->text(), QStringLiteral("medicine"));
    }
}

} // namespace
