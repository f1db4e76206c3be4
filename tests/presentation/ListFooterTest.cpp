#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/FooterListView.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>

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

} // namespace

// A footer after the last row takes room in what scrolls only while it is shown, as high as its words
// wrap at the list's width: at the list's end it stands right under the last row and wholly in view, in
// a desktop table as in a list of tiles.
TEST(ListFooterTest, AFooterTakesRoomOnlyWhileShownAsHighAsItsWordsWrap) {
    struct Case {
        const char* name;
        std::function<QAbstractItemView*(QWidget* page, QWidget* footer)> make;
    };
    const Case cases[] = {
        {"desktop table",
         [](QWidget* page, QWidget* footer) {
             auto* table = new DeskTable({{QStringLiteral("Row"), 1}}, rowsModel(40, page),
                                         DeskTable::Form::Scrolling, nullptr, page);
             table->resize(page->size());
             table->setFooter(footer);
             return table->rowsView();
         }},
        {"list",
         [](QWidget* page, QWidget* footer) {
             auto* list = new FooterListView(page);
             list->setModel(rowsModel(40, page));
             list->resize(page->size());
             list->setFooter(footer);
             return list;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.resize(400, 300);
        auto* footer = new QLabel(QStringLiteral("The next page could not be read. ").repeated(8));
        footer->setWordWrap(true);
        footer->hide();
        QAbstractItemView* list = c.make(&page, footer);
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
