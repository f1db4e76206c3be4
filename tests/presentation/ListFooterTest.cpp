#include "presentation/widgets/ListFooter.h"
#include "ListEnd.h"

#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/FooterListView.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QStandardItemModel* rowsModel(int count, QObject* parent) {
    auto* model = new QStandardItemModel(0, 1, parent);
    for (int i = 0; i < count; ++i)
        model->appendRow(new QStandardItem(QStringLiteral("Row %1").arg(i)));
    return model;
}

// The lists that carry a footer, over 40 rows: a desktop table and a list of tiles. make() answers the
// widget to place on `page` and the view of its rows.
struct ListKind {
    const char* name;
    std::function<std::pair<QWidget*, QAbstractItemView*>(QWidget* page, QWidget* footer)> make;
};

const ListKind kListKinds[] = {
    {"desktop table",
     [](QWidget* page, QWidget* footer) -> std::pair<QWidget*, QAbstractItemView*> {
         auto* table = new DeskTable({{QStringLiteral("Row"), 1}}, rowsModel(40, page),
                                     DeskTable::Form::Scrolling, nullptr, page);
         table->setFooter(footer);
         return {table, table->rowsView()};
     }},
    {"list",
     [](QWidget* page, QWidget* footer) -> std::pair<QWidget*, QAbstractItemView*> {
         auto* list = new FooterListView(page);
         list->setModel(rowsModel(40, page));
         list->setFooter(footer);
         return {list, list};
     }},
};

} // namespace

// A footer after the last row takes room in what scrolls only while it is shown, as high as its words
// wrap at the list's width: at the list's end it stands right under the last row and wholly in view, in
// a desktop table as in a list of tiles.
TEST(ListFooterTest, AFooterTakesRoomOnlyWhileShownAsHighAsItsWordsWrap) {
    for (const ListKind& c : kListKinds) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.resize(400, 300);
        auto* footer = new QLabel(QStringLiteral("The next page could not be read. ").repeated(8));
        footer->setWordWrap(true);
        footer->hide();
        const auto [whole, list] = c.make(&page, footer);
        whole->resize(page.size());
        page.show();
        QApplication::processEvents();
        QScrollBar* bar = list->verticalScrollBar();
        const int rowsOnly = bar->maximum();
        ASSERT_GT(rowsOnly, 0);
        EXPECT_EQ(footer->parentWidget(), list->viewport());
        EXPECT_FALSE(footer->isVisible()) << "hidden on purpose, it stays hidden";

        footer->show();
        const int height = footer->heightForWidth(list->viewport()->width());
        EXPECT_GT(height, 2 * footer->fontMetrics().height()) << "its words wrap";
        EXPECT_EQ(bar->maximum(), rowsOnly + height);
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        const QModelIndex last = list->model()->index(39, 0);
        const QRect lastRow = qobject_cast<DeskRowsView*>(list)
                                  ? static_cast<DeskRowsView*>(list)->rowRect(39)
                                  : list->visualRect(last);
        EXPECT_EQ(footer->geometry(), QRect(0, lastRow.bottom() + 1, list->viewport()->width(), height));
        EXPECT_EQ(footer->geometry().bottom(), list->viewport()->height() - 1);

        footer->hide();
        EXPECT_EQ(bar->maximum(), rowsOnly);
        EXPECT_EQ(bar->value(), rowsOnly);
    }
}

// A list that stands at its end with the footer shown keeps it whole in sight through whatever lays it
// out again (other words of the same length, words that wrap anew at another width, a taller or a
// shorter list), and every move that takes is the list's own: never a step back to the last row on the
// way, which a screen paging on the scroll position would take for the user's scroll. A footer shown
// while the list stands at the end of its rows comes into sight; one shown higher up moves nothing.
TEST(ListFooterTest, AListAtItsEndKeepsItsFooterWhollyInSightThroughAnyRelayout) {
    const QString words = QStringLiteral("The next page could not be read. ").repeated(6);
    for (const ListKind& c : kListKinds) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(0, 0, 0, 0);
        page.resize(400, 300);
        auto* footer = new QLabel(words);
        footer->setWordWrap(true);
        footer->hide();
        const auto [whole, list] = c.make(&page, footer);
        column->addWidget(whole);
        page.show();
        QApplication::processEvents();
        QScrollBar* bar = list->verticalScrollBar();
        const auto footerInSight = [&] {
            return testsupport::footerWhollyInSight(*list, *footer);
        };
        QList<int> moves;
        bool allOwn = true;
        QObject::connect(bar, &QScrollBar::valueChanged, list, [&](int value) {
            moves << value;
            allOwn = allOwn && ListFooter::isAdjusting(*list);
        });

        // Shown higher up, it moves nothing; shown at the end of the rows, it comes into sight.
        bar->setValue(bar->maximum() - 100);
        moves.clear();
        footer->show();
        EXPECT_TRUE(moves.isEmpty());
        footer->hide();
        bar->setValue(bar->maximum());
        moves.clear();
        allOwn = true;
        footer->show();
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(footerInSight());
        EXPECT_EQ(moves.size(), 1);
        EXPECT_TRUE(allOwn);

        const struct {
            const char* name;
            std::function<void()> relayout;
        } relayouts[] = {
            {"other words of the same length",
             [&] {
                 footer->setText(QString(words).replace(QStringLiteral("read"), QStringLiteral("load")));
             }},
            {"a narrower list",
             [&] {
                 page.resize(260, 300);
             }},
            {"a taller list",
             [&] {
                 page.resize(260, 420);
             }},
            {"a shorter, wider list",
             [&] {
                 page.resize(400, 240);
             }},
            {"the first words again",
             [&] {
                 footer->setText(words);
             }},
        };
        for (const auto& r : relayouts) {
            SCOPED_TRACE(r.name);
            moves.clear();
            allOwn = true;
            const int before = bar->value();
            const int footerHeight = footer->height();
            const int viewportHeight = list->viewport()->height();
            r.relayout();
            for (int i = 0; i < 4; ++i) {
                QCoreApplication::sendPostedEvents();
                QApplication::processEvents();
            }
            EXPECT_EQ(bar->value(), bar->maximum());
            EXPECT_TRUE(footerInSight())
                << footer->y() << "+" << footer->height() << " in " << list->viewport()->height();
            EXPECT_TRUE(allOwn);
            for (const int value : moves)
                EXPECT_GE(value, qMin(before, bar->value())) << "a step back on the way";
            if (footer->height() == footerHeight && list->viewport()->height() == viewportHeight) {
                EXPECT_TRUE(moves.isEmpty()) << "moved with nothing to follow";
            }
        }
    }
}
