#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/RowListView.h"

#include "ListEnd.h"
#include "RowKeysCheck.h"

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

#include <set>
#include <vector>

namespace {

constexpr int kRowHeight = 50;

// The row as Qt draws it, without the focus mark: the test's delegates ring the keyboard's row, or its
// button, themselves, as the program's do.
QStyleOptionViewItem withoutFocus(const QStyleOptionViewItem& option) {
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    return plain;
}

// Rows of one height that ring the keyboard's row, as the program's delegates do.
class RingedRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, withoutFocus(option), index);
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

// The keyboard's row removed: the row that takes its place has the keyboard (Qt would take the row before),
// and the row before when the last one goes, in a list and in a table alike.
TEST(RowKeysTest, TheRowThatTakesARemovedRowsPlaceHasTheKeyboard) {
    AppTheme::apply(AppTheme::light());
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "table" : "list");
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* model = new QStandardItemModel(&window);
        for (int i = 0; i < 4; ++i)
            model->appendRow(new QStandardItem(QStringLiteral("Row %1").arg(i)));
        QAbstractItemView* view = nullptr;
        if (table) {
            auto* desk = new DeskTable({{QStringLiteral("Row"), 1}}, model);
            column->addWidget(desk);
            view = desk->rowsView();
        } else {
            // Without a selection, as the program's lists of rows: Qt then moves nothing itself.
            auto* list = new RowListView;
            list->setModel(model);
            list->setSelectionMode(QAbstractItemView::NoSelection);
            column->addWidget(list);
            view = list;
        }
        window.resize(360, 400);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus(Qt::TabFocusReason);
        const auto key = [&window](Qt::Key k) {
            testsupport::tapKey(window.windowHandle(), k);
            settle();
        };
        key(Qt::Key_Down);
        ASSERT_EQ(view->currentIndex().row(), 1);

        model->removeRow(1);
        settle();
        EXPECT_EQ(view->currentIndex().data().toString(), QStringLiteral("Row 2")) << "the row in its place";
        key(Qt::Key_End);
        ASSERT_EQ(view->currentIndex().row(), 2);
        model->removeRow(2);
        settle();
        EXPECT_EQ(view->currentIndex().data().toString(), QStringLiteral("Row 2")) << "the last gone";
        EXPECT_EQ(QApplication::focusWidget(), view);
    }
}

// Rows with up to two painted buttons, A and B, on their right; what each row shows, and which of its
// buttons are disabled, is the test's to set.
class ButtonRows : public QStyledItemDelegate, public RowButtons {
public:
    enum Button { a, b };
    struct Row {
        bool opens = false;
        std::set<int> shown;
        std::set<int> disabled;
    };

    ButtonRows(std::vector<Row>& rows, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_rows(rows) {}

    [[nodiscard]] static QRect buttonRect(const QRect& rowRect, int button) {
        const int right = rowRect.right() - 8 - (button == a ? 48 : 0);
        return {right - 39, rowRect.top() + 5, 40, 40};
    }
    [[nodiscard]] QList<Stop> stops(int row, const QRect& rowRect) const override {
        QList<Stop> out;
        if (row < 0 || size_t(row) >= m_rows.size())
            return out;
        if (m_rows.at(size_t(row)).opens)
            out.append({kWholeRow, rowRect, 10});
        const Row& r = m_rows.at(size_t(row));
        for (const int button : {a, b}) {
            if (r.shown.contains(button))
                out.append({button, buttonRect(rowRect, button), -1, !r.disabled.contains(button)});
        }
        return out;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, withoutFocus(option), index);
        RowKeys::paintRing(*painter, option, QRectF(option.rect), 10);
    }
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {200, kRowHeight};
    }

private:
    std::vector<Row>& m_rows;
};

struct ButtonsWindow {
    explicit ButtonsWindow(std::vector<ButtonRows::Row> given)
        : rows(std::move(given)) {
        AppTheme::apply(AppTheme::light());
        auto* column = new QVBoxLayout(&window);
        before = new QPushButton(QStringLiteral("Before"));
        column->addWidget(before);
        list = rowsList(int(rows.size()), &window);
        list->setItemDelegate(new ButtonRows(rows, list));
        list->setClicksOpenRows(false);
        column->addWidget(list);
        after = new QPushButton(QStringLiteral("After"));
        column->addWidget(after);
        QObject::connect(list, &RowListView::rowActivated, [this](int row) { opened << row; });
        QObject::connect(list, &RowListView::buttonPressed, [this](int row, int button) {
            pressed << std::pair{row, button};
        });
        window.resize(360, 400);
        window.show();
        window.activateWindow();
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        testsupport::tapKey(window.windowHandle(), key, modifiers);
        settle();
    }
    // Row `row` of the model changed under the view.
    void changed(int row) {
        const QModelIndex index = list->model()->index(row, 0);
        Q_EMIT list->model()->dataChanged(index, index);
        settle();
    }

    std::vector<ButtonRows::Row> rows;
    QWidget window;
    QPushButton* before;
    RowListView* list;
    QPushButton* after;
    QList<int> opened;
    QList<std::pair<int, int>> pressed;
};

constexpr int kRow = RowButtons::kWholeRow;

// The buttons of a row are its stops, in reading order after the row itself when the row opens: Right
// and Left go through them, so do Tab and Shift+Tab, which leave the list past either end and bring the
// keyboard back in on the last stop. Up and Down keep to the same button where the next row has it,
// else to the one in its place; a row without buttons is ringed whole. The ring stands on the one stop.
TEST(RowKeysTest, TheKeysGoThroughTheButtonsOfTheRowEachRinged) {
    ButtonsWindow w({{true, {ButtonRows::a, ButtonRows::b}, {}},
                     {false, {ButtonRows::a, ButtonRows::b}, {}},
                     {false, {ButtonRows::b}, {}},
                     {false, {}, {}}});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.before->setFocus(Qt::OtherFocusReason);
    w.key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.list);
    ASSERT_EQ(w.list->currentIndex().row(), 0);
    EXPECT_EQ(testsupport::ringedStop(*w.list), kRow);

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
        std::optional<int> stop; // none: the focus left the list
    } steps[] = {
        {"Right to A", Qt::Key_Right, Qt::NoModifier, 0, ButtonRows::a},
        {"Right to B", Qt::Key_Right, Qt::NoModifier, 0, ButtonRows::b},
        {"Right past the last stays", Qt::Key_Right, Qt::NoModifier, 0, ButtonRows::b},
        {"Left to A", Qt::Key_Left, Qt::NoModifier, 0, ButtonRows::a},
        {"Left to the row", Qt::Key_Left, Qt::NoModifier, 0, kRow},
        {"Left past the first stays", Qt::Key_Left, Qt::NoModifier, 0, kRow},
        {"Tab to A", Qt::Key_Tab, Qt::NoModifier, 0, ButtonRows::a},
        {"Tab to B", Qt::Key_Tab, Qt::NoModifier, 0, ButtonRows::b},
        {"Tab past the last leaves", Qt::Key_Tab, Qt::NoModifier, 0, std::nullopt},
        {"Shift+Tab comes back on the last", Qt::Key_Backtab, Qt::ShiftModifier, 0, ButtonRows::b},
        {"Shift+Tab to A", Qt::Key_Backtab, Qt::ShiftModifier, 0, ButtonRows::a},
        {"Down keeps to A", Qt::Key_Down, Qt::NoModifier, 1, ButtonRows::a},
        {"Down to a row without A: B", Qt::Key_Down, Qt::NoModifier, 2, ButtonRows::b},
        {"Down to a row without buttons", Qt::Key_Down, Qt::NoModifier, 3, kRow},
        {"Right there stays", Qt::Key_Right, Qt::NoModifier, 3, kRow},
        {"Up keeps to B", Qt::Key_Up, Qt::NoModifier, 2, ButtonRows::b},
        {"Up keeps to B again", Qt::Key_Up, Qt::NoModifier, 1, ButtonRows::b},
        {"Shift+Tab before the first leaves", Qt::Key_Backtab, Qt::ShiftModifier, 1, ButtonRows::a},
        {"and then the list", Qt::Key_Backtab, Qt::ShiftModifier, 1, std::nullopt},
        {"Tab comes in on the first", Qt::Key_Tab, Qt::NoModifier, 1, ButtonRows::a},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        w.key(step.key, step.modifiers);
        if (!step.stop) {
            EXPECT_NE(QApplication::focusWidget(), w.list);
            continue;
        }
        ASSERT_EQ(QApplication::focusWidget(), w.list);
        EXPECT_EQ(w.list->currentIndex().row(), step.row);
        EXPECT_EQ(testsupport::ringedStop(*w.list), step.stop);
    }
    EXPECT_TRUE(w.opened.isEmpty());
    EXPECT_TRUE(w.pressed.isEmpty());
}

// Enter and Space press the ringed button, or open a row ringed whole; a held key presses once; a
// disabled button or a row without buttons does nothing. A button that turns disabled under the keyboard
// keeps it, so a further press does nothing, and the arrows pass over it; a button that goes hands the
// keyboard to its neighbour; a row that goes hands it to the same button of the row that takes its
// place (Qt would take the row before), and the last row to the row before.
TEST(RowKeysTest, EnterAndSpacePressTheRingedButtonAndTheRingFollowsTheButtonsThatGo) {
    ButtonsWindow w({{true, {ButtonRows::a, ButtonRows::b}, {}},
                     {false, {ButtonRows::a, ButtonRows::b}, {}},
                     {false, {}, {}},
                     {false, {ButtonRows::a, ButtonRows::b}, {}},
                     {false, {ButtonRows::a, ButtonRows::b}, {}}});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.before->setFocus(Qt::OtherFocusReason);
    w.key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.list);

    w.key(Qt::Key_Return);
    EXPECT_EQ(w.opened, QList<int>{0});
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Right);
    ASSERT_EQ(testsupport::ringedStop(*w.list), ButtonRows::b);
    w.key(Qt::Key_Space);
    w.key(Qt::Key_Enter, Qt::KeypadModifier);
    testsupport::holdKey(w.window.windowHandle(), Qt::Key_Return, 12, testsupport::Repeats::SomeUnmarked,
                         settle);
    settle();
    const std::pair<int, int> b1{1, ButtonRows::b};
    EXPECT_EQ(w.pressed, (QList<std::pair<int, int>>{b1, b1, b1}));
    EXPECT_EQ(w.opened, QList<int>{0});

    w.rows[1].disabled.insert(ButtonRows::b);
    w.changed(1);
    EXPECT_EQ(testsupport::ringedStop(*w.list), ButtonRows::b) << "B turned disabled";
    w.pressed.clear();
    w.key(Qt::Key_Return);
    EXPECT_TRUE(w.pressed.isEmpty()) << "a disabled button does nothing";
    w.key(Qt::Key_Left);
    EXPECT_EQ(testsupport::ringedStop(*w.list), ButtonRows::a);
    w.key(Qt::Key_Right);
    EXPECT_EQ(testsupport::ringedStop(*w.list), ButtonRows::a) << "over a disabled B, nowhere";
    w.key(Qt::Key_Up);
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Right);
    ASSERT_EQ(testsupport::ringedStop(*w.list), ButtonRows::b);
    w.key(Qt::Key_Down);
    EXPECT_EQ(testsupport::ringedStop(*w.list), ButtonRows::a) << "B of the next row is disabled";

    w.rows[1].disabled.clear();
    w.changed(1);
    w.key(Qt::Key_Right);
    ASSERT_EQ(testsupport::ringedStop(*w.list), ButtonRows::b);
    w.rows[1].shown.erase(ButtonRows::b);
    w.changed(1);
    EXPECT_EQ(testsupport::ringedStop(*w.list), ButtonRows::a) << "B went";

    w.key(Qt::Key_Down);
    ASSERT_EQ(w.list->currentIndex().row(), 2);
    EXPECT_EQ(testsupport::ringedStop(*w.list), kRow);
    w.pressed.clear();
    w.key(Qt::Key_Return);
    EXPECT_TRUE(w.pressed.isEmpty());
    EXPECT_EQ(w.opened, QList<int>{0}) << "a row without buttons does not open";

    w.key(Qt::Key_Down);
    w.key(Qt::Key_Right);
    ASSERT_EQ(w.list->currentIndex().row(), 3);
    ASSERT_EQ(testsupport::ringedStop(*w.list), ButtonRows::b);
    auto* model = qobject_cast<QStandardItemModel*>(w.list->model());
    const auto removeRow = [&](int row) {
        w.rows.erase(w.rows.begin() + row);
        model->removeRow(row);
        settle();
    };
    removeRow(3);
    ASSERT_EQ(QApplication::focusWidget(), w.list);
    EXPECT_EQ(w.list->currentIndex().row(), 3) << "the row that took its place";
    EXPECT_EQ(testsupport::ringedStop(*w.list), ButtonRows::b);
    removeRow(3);
    EXPECT_EQ(w.list->currentIndex().row(), 2) << "the last gone: the row before";
    EXPECT_EQ(testsupport::ringedStop(*w.list), kRow);
}

} // namespace
