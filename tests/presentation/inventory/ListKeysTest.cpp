#include "InventoryFixture.h"

#include "../RowKeysCheck.h"

#include "presentation/screens/inventory/AlertsScreen.h"
#include "presentation/screens/inventory/InventoryScreen.h"
#include "presentation/widgets/DeskTable.h"

#include <QListView>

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
        testsupport::goThroughRowsByKeys(*list, *m_nav(), [] { settle(); });
    }
}

} // namespace
