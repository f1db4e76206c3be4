#include "presentation/widgets/RowListView.h"

#include "ListEnd.h"

#include "support/KeyHold.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

constexpr int kRowHeight = 50;

// Rows of one height that ring the keyboard's row, as the program's delegates do.
class RingedRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        FocusRing::paintOnRow(*painter, option, QRectF(option.rect), 10);
    }
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {200, kRowHeight};
    }
};

RowListView* rowsList(int rows, QWidget* parent) {
    auto* model = new QStandardItemModel(parent);
    for (int i = 0; i < rows; ++i)
        model->appendRow(new QStandardItem(QStringLiteral("Row %1").arg(i)));
    auto* list = new RowListView(parent);
    list->setItemDelegate(new RingedRows(list));
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Enter or Space held down on a row opens it once: the key's repeats go nowhere until it is let go, also
// those that X11 sends unmarked under load, and also after the focus went on to a field (as it goes to
// the page a row opens), which would otherwise take the repeats as presses of its own. A tap afterwards
// opens again.
TEST(RowKeysTest, AHeldKeyOpensItsRowOnceWhereverTheFocusWent) {
    AppTheme::apply(AppTheme::light());
    const struct {
        const char* name;
        Qt::Key key;
        testsupport::Repeats repeats;
        bool focusMoves;
    } cases[] = {
        {"Enter, marked repeats, focus stays", Qt::Key_Return, testsupport::Repeats::Marked, false},
        {"Enter, some unmarked, focus stays", Qt::Key_Return, testsupport::Repeats::SomeUnmarked, false},
        {"Enter, some unmarked, focus moves on", Qt::Key_Return, testsupport::Repeats::SomeUnmarked, true},
        {"Space, some unmarked, focus moves on", Qt::Key_Space, testsupport::Repeats::SomeUnmarked, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        RowListView* list = rowsList(10, &window);
        auto* field = new QLineEdit(&window);
        column->addWidget(list);
        column->addWidget(field);
        window.resize(300, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        int submitted = 0;
        QObject::connect(field, &QLineEdit::returnPressed, [&submitted] { ++submitted; });
        QList<int> opened;
        QObject::connect(list, &RowListView::rowActivated, [&](int row) {
            opened << row;
            if (c.focusMoves)
                field->setFocus(Qt::OtherFocusReason);
        });
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.windowHandle(), Qt::Key_Down);

        testsupport::holdKey(window.windowHandle(), c.key, 12, c.repeats, settle);
        settle();
        EXPECT_EQ(opened, QList<int>{1});
        EXPECT_EQ(submitted, 0);
        EXPECT_EQ(field->text(), QString());

        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.windowHandle(), c.key);
        EXPECT_EQ(opened, QList<int>({1, 1})) << "a new press opens again";
    }
}

// The ring marks the keyboard's row only while the keyboard is in use: a list given the focus by the
// program after a click, or still holding it after one elsewhere, shows no ring, as no control does.
TEST(RowKeysTest, TheRowIsRingedOnlyWhileTheKeyboardIsInUse) {
    AppTheme::apply(AppTheme::light());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* before = new QPushButton(QStringLiteral("Before"));
    column->addWidget(before);
    auto* label = new QLabel(QStringLiteral("Rows"));
    column->addWidget(label);
    RowListView* list = rowsList(5, &window);
    column->addWidget(list);
    window.resize(300, 400);
    window.show();
    // The window active and the focus before the list, so that Tab brings it in, whatever came before.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus(Qt::OtherFocusReason);

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    settle();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(testsupport::rowShowsRing(*list, 0));
    testsupport::clickThroughWindow(label);
    settle();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_FALSE(testsupport::rowShowsRing(*list, 0)) << "after a click";
    list->clearFocus();
    list->setFocus(Qt::OtherFocusReason);
    settle();
    EXPECT_FALSE(testsupport::rowShowsRing(*list, 0)) << "focused by the program";
}

// A list as high as its rows in a page that scrolls: Tab comes in on the first row wholly in sight where
// the user left the page, which does not move; Down past the page's edge takes the page along.
TEST(RowKeysTest, InAPageThatScrollsTheListComesInOnARowInSightAndThePageFollowsTheRow) {
    AppTheme::apply(AppTheme::light());
    QScrollArea page;
    page.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* before = new QPushButton(QStringLiteral("Before"));
    column->addWidget(before);
    column->addSpacing(600);
    RowListView* list = rowsList(40, content);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedHeight(40 * kRowHeight);
    column->addWidget(list);
    column->addWidget(new QPushButton(QStringLiteral("After")));
    page.setWidget(content);
    page.resize(300, 400);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    before->setFocus(Qt::TabFocusReason);
    settle();
    // The wheel took the page on to the middle of the list, row 10 cut at the top.
    QScrollBar* bar = page.verticalScrollBar();
    bar->setValue(list->y() + 10 * kRowHeight + 20);
    const int scrolled = bar->value();

    QTest::keyClick(page.windowHandle(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentIndex().row(), 11);
    EXPECT_EQ(bar->value(), scrolled);
    EXPECT_TRUE(testsupport::rowWhollyInSight(*list, 11));
    EXPECT_TRUE(testsupport::rowShowsRing(*list, 11));

    for (int row = 12; row < 30; ++row) {
        QTest::keyClick(page.windowHandle(), Qt::Key_Down);
        settle();
        ASSERT_EQ(list->currentIndex().row(), row);
        EXPECT_TRUE(testsupport::rowWhollyInSight(*list, row)) << row;
    }
    EXPECT_GT(bar->value(), scrolled);
}

// A list as high as its rows in a page that scrolls, its keyboard's row at the foot of the page: the
// page made lower keeps that row in sight, as it keeps a focused control. A row the user scrolled away
// from stays where it is.
TEST(RowKeysTest, APageMadeLowerKeepsTheKeyboardsRowInSight) {
    AppTheme::apply(AppTheme::light());
    QScrollArea page;
    page.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addSpacing(200);
    RowListView* list = rowsList(40, content);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedHeight(40 * kRowHeight);
    column->addWidget(list);
    page.setWidget(content);
    page.resize(300, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    list->setFocus(Qt::TabFocusReason);
    settle();
    while (testsupport::rowWhollyInSight(*list, list->currentIndex().row() + 1)) {
        QTest::keyClick(page.windowHandle(), Qt::Key_Down);
        settle();
    }
    const int row = list->currentIndex().row();
    ASSERT_GT(row, 3);
    QScrollBar* bar = page.verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);

    page.resize(300, 400);
    settle();
    EXPECT_EQ(list->currentIndex().row(), row);
    EXPECT_TRUE(testsupport::rowWhollyInSight(*list, row));
    EXPECT_TRUE(testsupport::rowShowsRing(*list, row));

    bar->setValue(bar->maximum());
    settle();
    ASSERT_FALSE(testsupport::rowWhollyInSight(*list, row));
    const int scrolled = bar->value();
    page.resize(300, 350);
    settle();
    EXPECT_EQ(bar->value(), scrolled);
}

} // namespace
