#include "presentation/widgets/SearchKeys.h"
#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/RowListView.h"
#include "theme/AppTheme.h"

#include "support/KeyHold.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

void runPosted() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// A search field over its results, in a window that has the keys: a column of controls the test makes,
// or a list of five rows.
struct SearchWindow {
    SearchWindow() {
        AppTheme::apply(AppTheme::light());
        auto* column = new QVBoxLayout(&window);
        field = new QLineEdit;
        field->setObjectName(QStringLiteral("search"));
        column->addWidget(field);
        results = new QWidget;
        resultsColumn = new QVBoxLayout(results);
        column->addWidget(results);
        SearchKeys::link(field, [this] { return results; });
    }
    QPushButton* button(const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(name));
        b->setObjectName(QString::fromLatin1(name));
        b->setFocusPolicy(Qt::TabFocus);
        resultsColumn->addWidget(b);
        return b;
    }
    RowListView* rows() {
        auto* model = new QStandardItemModel(results);
        for (int i = 0; i < 5; ++i)
            model->appendRow(new QStandardItem(QStringLiteral("Row %1").arg(i)));
        auto* list = new RowListView;
        list->setModel(model);
        resultsColumn->addWidget(list);
        return list;
    }
    bool show() {
        window.resize(360, 480);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    void key(Qt::Key key) {
        testsupport::tapKey(window.windowHandle(), key);
        runPosted();
    }

    QWidget window;
    QLineEdit* field;
    QWidget* results;
    QVBoxLayout* resultsColumn;
};

// In a column of results the arrows go from button to button, over a number field and a drop-down
// between them; reached by Tab, those keep Up and Down for their own values.
TEST(SearchKeysTest, InAColumnTheArrowsGoOverTheButtonsAndAFieldOrDropDownKeepsThem) {
    SearchWindow w;
    QPushButton* a = w.button("A");
    auto* number = new QSpinBox;
    number->setValue(5);
    w.resultsColumn->addWidget(number);
    QPushButton* b = w.button("B");
    auto* drop = new DropDown;
    drop->addItems({QStringLiteral("Tablets"), QStringLiteral("Strips"), QStringLiteral("Bottles")});
    w.resultsColumn->addWidget(drop);
    QPushButton* c = w.button("C");
    ASSERT_TRUE(w.show());
    w.field->setFocus(Qt::TabFocusReason);

    const struct {
        Qt::Key key;
        QWidget* focus;
    } steps[] = {{Qt::Key_Down, a}, {Qt::Key_Down, b}, {Qt::Key_Down, c},    {Qt::Key_Down, c},
                 {Qt::Key_Up, b},   {Qt::Key_Up, a},   {Qt::Key_Up, w.field}};
    for (const auto& step : steps) {
        w.key(step.key);
        EXPECT_EQ(QApplication::focusWidget(), step.focus)
            << (step.key == Qt::Key_Up ? "Up to " : "Down to ") << step.focus->objectName().toStdString();
    }

    // Each steps its value with Up, and back with Down.
    drop->setCurrentIndex(1);
    const struct {
        const char* name;
        QWidget* control;
        std::function<int()> value;
        int afterUp;
        int afterDown;
    } keepers[] = {{"number field", number, [number] { return number->value(); }, 6, 5},
                   {"drop-down", drop, [drop] { return drop->currentIndex(); }, 0, 1}};
    for (const auto& k : keepers) {
        SCOPED_TRACE(k.name);
        k.control->setFocus(Qt::TabFocusReason);
        w.key(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), k.control);
        EXPECT_EQ(k.value(), k.afterUp);
        w.key(Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), k.control);
        EXPECT_EQ(k.value(), k.afterDown);
    }
}

// Up held down from the third result goes up to the first and stops there, also with repeats that X11
// sends unmarked under load; a new press goes on to the field.
TEST(SearchKeysTest, AHeldUpStopsOnTheFirstResultAndANewPressLeavesForTheField) {
    const struct {
        const char* name;
        bool list;
        testsupport::Repeats repeats;
    } cases[] = {
        {"list, marked repeats", true, testsupport::Repeats::Marked},
        {"list, some unmarked", true, testsupport::Repeats::SomeUnmarked},
        {"column, marked repeats", false, testsupport::Repeats::Marked},
        {"column, some unmarked", false, testsupport::Repeats::SomeUnmarked},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchWindow w;
        RowListView* list = c.list ? w.rows() : nullptr;
        QWidget* first = list;
        QWidget* third = list;
        if (!list) {
            first = w.button("A");
            w.button("B");
            third = w.button("C");
        }
        ASSERT_TRUE(w.show());
        w.field->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 3; ++i)
            w.key(Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), third);
        if (list) {
            ASSERT_EQ(list->currentIndex().row(), 2);
        }

        testsupport::holdKey(w.window.windowHandle(), Qt::Key_Up, 8, c.repeats, runPosted);
        runPosted();
        EXPECT_EQ(QApplication::focusWidget(), first);
        if (list) {
            EXPECT_EQ(list->currentIndex().row(), 0);
        }
        w.key(Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), w.field);
    }
}

} // namespace
