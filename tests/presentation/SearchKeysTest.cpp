#include "presentation/widgets/SearchKeys.h"
#include "presentation/widgets/DropDown.h"
#include "theme/AppTheme.h"

#include "support/KeyHold.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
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

// A search field over its results, in a window that has the keys: a column of controls the test makes.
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

} // namespace
