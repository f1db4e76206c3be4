#include "input/EnterPress.h"

#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/TapTarget.h"
#include "support/PressKeys.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using testsupport::kPressKeys;
using testsupport::PressKey;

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
