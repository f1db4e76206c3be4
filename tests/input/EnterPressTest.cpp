#include "input/EnterPress.h"

#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/TapTarget.h"
#include "support/KeyHold.h"
#include "support/PressKeys.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using testsupport::kPressKeys;
using testsupport::PressKey;
using testsupport::Repeats;

// Return and the keypad's Enter press a focused button of every kind in the kit as Space does, once a
// key; in a text field the key stays the field's own and presses no button.
TEST(EnterPressTest, EnterPressesTheFocusedButtonAsSpaceDoesAndLeavesFieldsTheirOwn) {
    AppTheme::apply(AppTheme::light());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    QMap<QString, int> presses;
    const auto counting = [&presses](const QString& name) {
        return [&presses, name] {
            ++presses[name];
        };
    };
    auto* field = new QLineEdit;
    int submits = 0;
    QObject::connect(field, &QLineEdit::returnPressed, &window, [&submits] { ++submits; });
    auto* header = new SectionHeader(QStringLiteral("Expiring soon"), QStringLiteral("See all"),
                                     counting(QStringLiteral("link")));
    auto* chip = new PillChoice(QStringLiteral("UPI"), false, counting(QStringLiteral("chip")));
    auto* tile = new CardSurface(counting(QStringLiteral("tile")));
    tile->setMinimumHeight(60);
    auto* icon = new IconButton(Glyph::Close, QStringLiteral("Remove"), counting(QStringLiteral("icon")));
    auto* primary = new PrimaryButton(QStringLiteral("Create bill"), counting(QStringLiteral("primary")));
    auto* text = new QPushButton(QStringLiteral("Choose customer account"));
    QObject::connect(text, &QPushButton::clicked, &window, counting(QStringLiteral("text")));
    column->addWidget(field);
    for (QWidget* w :
         {static_cast<QWidget*>(header), static_cast<QWidget*>(chip), static_cast<QWidget*>(tile),
          static_cast<QWidget*>(icon), static_cast<QWidget*>(primary), static_cast<QWidget*>(text)})
        column->addWidget(w);
    window.resize(420, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);

    const QList<std::pair<QString, QWidget*>> buttons{{QStringLiteral("link"), header->actionTarget()},
                                                      {QStringLiteral("chip"), chip->target()},
                                                      {QStringLiteral("tile"), tile},
                                                      {QStringLiteral("icon"), icon},
                                                      {QStringLiteral("primary"), primary},
                                                      {QStringLiteral("text"), text}};
    for (const PressKey& key : kPressKeys) {
        SCOPED_TRACE(key.name);
        for (const auto& [name, button] : buttons) {
            SCOPED_TRACE(name.toStdString());
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            const QMap<QString, int> before = presses;
            QTest::keyClick(window.windowHandle(), key.key, key.modifiers);
            QMap<QString, int> expected = before;
            ++expected[name];
            EXPECT_EQ(presses, expected);
        }

        field->setFocus(Qt::TabFocusReason);
        const QMap<QString, int> before = presses;
        const int submitted = submits;
        QTest::keyClick(window.windowHandle(), key.key, key.modifiers);
        EXPECT_EQ(presses, before) << "a key in the field presses no button";
        EXPECT_EQ(submits, submitted + (key.key == Qt::Key_Space ? 0 : 1));
    }

    // Held down, the button goes down and acts once, on the release, as with Space.
    primary->setFocus(Qt::TabFocusReason);
    const int pressed = presses.value(QStringLiteral("primary"));
    QTest::keyPress(window.windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(primary->isDown());
    EXPECT_EQ(presses.value(QStringLiteral("primary")), pressed);
    QTest::keyRelease(window.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(primary->isDown());
    EXPECT_EQ(presses.value(QStringLiteral("primary")), pressed + 1);
}

namespace {

// Counts the key events that reach `opened` or a control in it, once it is set.
class KeysReaching : public QObject {
public:
    KeysReaching() { qApp->installEventFilter(this); }
    QPointer<QWidget> opened;
    int keys = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key && opened && widget && (widget == opened || opened->isAncestorOf(widget)))
            ++keys;
        return false;
    }
};

} // namespace

// A held Enter, as X11 delivers it (the press, auto-repeated release and press pairs, marked as such or,
// as Qt's xcb gives them under load, some not, then the release), presses the focused button once, and
// none of its repeats reaches what the button opened: neither the field of the page it shows ("Log out"
// once went on to submit the empty sign-in form) nor the button of the question it asks. The program
// runs between the repeats, so what it opens is there while the key is still down.
TEST(EnterPressTest, AHeldEnterActsOnceAndItsRepeatsReachNothingItOpened) {
    AppTheme::apply(AppTheme::light());
    enum class Opens { Page, Question };
    const struct {
        const char* name;
        Qt::Key key;
        Repeats marks;
        Opens opens;
    } cases[] = {
        {"Return, marked repeats, a page", Qt::Key_Return, Repeats::Marked, Opens::Page},
        {"Return, marked repeats, a question", Qt::Key_Return, Repeats::Marked, Opens::Question},
        {"Return, some unmarked, a page", Qt::Key_Return, Repeats::SomeUnmarked, Opens::Page},
        {"Return, some unmarked, a question", Qt::Key_Return, Repeats::SomeUnmarked, Opens::Question},
        {"keypad Enter, some unmarked, a page", Qt::Key_Enter, Repeats::SomeUnmarked, Opens::Page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Qt::Key key = c.key;
        const Opens opens = c.opens;
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        auto* nav = new Navigator;
        layout->addWidget(nav);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        KeysReaching reaching;
        int actions = 0;
        int answered = 0;
        QLineEdit* field = nullptr;
        auto* button = new PrimaryButton(QStringLiteral("Log out"), [&] {
            ++actions;
            if (opens == Opens::Page) {
                auto* next = new QWidget;
                auto* rows = new QVBoxLayout(next);
                field = new QLineEdit;
                QObject::connect(field, &QLineEdit::returnPressed, [&answered] { ++answered; });
                rows->addWidget(field);
                next->setFocusProxy(field);
                reaching.opened = next;
                static_cast<void>(nav->push({next, RouteKind::Page}));
            } else {
                auto* card = new DialogCard(QStringLiteral("Log out?"), nullptr);
                QPushButton* cancel = card->addButton(QStringLiteral("Cancel"), false);
                QObject::connect(cancel, &QPushButton::clicked, [&answered] { ++answered; });
                card->setDefaultButton(cancel);
                reaching.opened = card;
                static_cast<void>(nav->push({card, RouteKind::Dialog, 400}));
            }
        });
        column->addWidget(button);
        nav->setRoot(page);
        window->resize(600, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        button->setFocus(Qt::TabFocusReason);

        testsupport::holdKey(
            window->windowHandle(), key, 12, c.marks, [] { QApplication::processEvents(); },
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(actions, 1);
        ASSERT_NE(reaching.opened, nullptr);
        EXPECT_TRUE(reaching.opened->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(reaching.keys, 0);
        EXPECT_EQ(answered, 0);
        EXPECT_EQ(nav->depth(), 2);
        if (opens == Opens::Page) {
            EXPECT_EQ(field->text(), QString());
        }
        // The route still open completes as the window goes; its awaiting task ends in the loop.
        window.reset();
        QApplication::processEvents();
    }
}

// A held Enter in a one-line field (text or number) acts once, however the platform marks its repeats:
// they reach neither the field it moved the focus to nor the form that field submits. A multi-line
// field's repeats still type a line each. Two quick separate presses are two, also when the first was
// held a little past the time a repeat could start.
TEST(EnterPressTest, AHeldEnterInAFieldActsOnceAndQuickSeparatePressesEachAct) {
    AppTheme::apply(AppTheme::light());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* number = new QSpinBox;
    auto* second = new QLineEdit;
    auto* notes = new QPlainTextEdit;
    int moves = 0;
    int submits = 0;
    QObject::connect(first, &QLineEdit::returnPressed, &window, [&] {
        ++moves;
        second->setFocus();
    });
    QObject::connect(number, &QSpinBox::editingFinished, &window, [&] {
        if (!number->hasFocus())
            return;
        ++moves;
        second->setFocus();
    });
    QObject::connect(second, &QLineEdit::returnPressed, &window, [&submits] { ++submits; });
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(number),
                       static_cast<QWidget*>(second), static_cast<QWidget*>(notes)})
        column->addWidget(w);
    window.resize(420, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    constexpr int kRepeats = 12;

    const struct {
        const char* name;
        Qt::Key key;
        Repeats marks;
        QWidget* field;
    } held[] = {
        {"Return, marked repeats, a text field", Qt::Key_Return, Repeats::Marked, first},
        {"Return, some unmarked, a text field", Qt::Key_Return, Repeats::SomeUnmarked, first},
        {"keypad Enter, some unmarked, a text field", Qt::Key_Enter, Repeats::SomeUnmarked, first},
        {"Return, some unmarked, a number field", Qt::Key_Return, Repeats::SomeUnmarked, number},
    };
    for (const auto& c : held) {
        SCOPED_TRACE(c.name);
        moves = 0;
        submits = 0;
        c.field->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(c.field->hasFocus());
        testsupport::holdKey(
            window.windowHandle(), c.key, kRepeats, c.marks, [] { QApplication::processEvents(); },
            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(moves, 1);
        EXPECT_EQ(submits, 0);
        EXPECT_TRUE(second->hasFocus());
    }

    for (const Repeats marks : {Repeats::Marked, Repeats::SomeUnmarked}) {
        notes->clear();
        notes->setFocus(Qt::TabFocusReason);
        testsupport::holdKey(window.windowHandle(), Qt::Key_Return, kRepeats, marks);
        EXPECT_EQ(notes->toPlainText(), QString(kRepeats + 1, QLatin1Char('\n')));
    }

    const struct {
        const char* name;
        ulong heldMs;
        ulong gapMs;
    } taps[] = {
        {"a tap, then another", 80, 150},
        {"a press held past the guess at a repeat, then a tap", 250, 40},
    };
    for (const auto& c : taps) {
        SCOPED_TRACE(c.name);
        moves = 0;
        submits = 0;
        first->setFocus(Qt::TabFocusReason);
        testsupport::tapKey(window.windowHandle(), Qt::Key_Return, 2, c.heldMs, c.gapMs);
        EXPECT_EQ(moves, 1);
        EXPECT_EQ(submits, 1);
    }
}

// A check box or a radio button keeps Qt's own keys: Enter on one (Qt's print dialog: "Reverse", "Pages
// from") leaves it as it was and presses the dialog's default button, which here accepts the dialog.
TEST(EnterPressTest, EnterOnACheckBoxOrRadioButtonPressesTheDialogsDefaultButton) {
    AppTheme::apply(AppTheme::light());
    enum class Control { CheckBox, RadioButton };
    for (const PressKey& key : kPressKeys) {
        if (key.key == Qt::Key_Space)
            continue;
        for (const Control kind : {Control::CheckBox, Control::RadioButton}) {
            SCOPED_TRACE(key.name);
            SCOPED_TRACE(kind == Control::CheckBox ? "check box" : "radio button");
            QDialog dialog;
            auto* column = new QVBoxLayout(&dialog);
            auto* reverse = new QCheckBox(QStringLiteral("Reverse"));
            auto* all = new QRadioButton(QStringLiteral("All"));
            auto* pages = new QRadioButton(QStringLiteral("Pages from"));
            all->setChecked(true);
            auto* print = new QPushButton(QStringLiteral("Print"));
            print->setDefault(true);
            QObject::connect(print, &QPushButton::clicked, &dialog, &QDialog::accept);
            for (QWidget* w : {static_cast<QWidget*>(reverse), static_cast<QWidget*>(all),
                               static_cast<QWidget*>(pages), static_cast<QWidget*>(print)})
                column->addWidget(w);
            dialog.open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            QApplication::setActiveWindow(&dialog);
            QAbstractButton* control =
                kind == Control::CheckBox ? static_cast<QAbstractButton*>(reverse) : pages;
            control->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(control->hasFocus());

            QTest::keyClick(dialog.windowHandle(), key.key, key.modifiers);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_FALSE(reverse->isChecked());
            EXPECT_TRUE(all->isChecked());
            EXPECT_FALSE(pages->isChecked());
        }
    }
}
