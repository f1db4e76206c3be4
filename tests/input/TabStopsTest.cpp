#include "input/TabStops.h"

#include "presentation/widgets/PrimaryButton.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

// Every Tab stop shows the ring: a scroll area is none, Tab goes from the field before it straight to
// the controls inside it.
TEST(TabStopsTest, TabPassesOverScrollAreasToTheControlsInThem) {
    AppTheme::apply(AppTheme::light());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    column->addWidget(field);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* inside = new QHBoxLayout(content);
    auto* first = new PrimaryButton(QStringLiteral("Print"), [] {});
    auto* second = new PrimaryButton(QStringLiteral("Share"), [] {});
    inside->addWidget(first);
    inside->addWidget(second);
    scroll->setWidget(content);
    column->addWidget(scroll);
    window.resize(360, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    field->setFocus();

    QList<QWidget*> walk;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        walk << QApplication::focusWidget();
        EXPECT_TRUE(FocusRing::marks(walk.last())) << walk.last()->metaObject()->className();
    }
    EXPECT_EQ(walk, (QList<QWidget*>{first, second, field}));
}

// A scroll area of text alone is a Tab stop while it has something to scroll: Tab reaches it, the ring
// shows on it (drawn over its text), and the arrows, Page Down, End and Home scroll it. Once the text
// fits, Tab passes it by.
TEST(TabStopsTest, AScrollAreaOfTextAloneIsAStopWithItsRingAndKeysWhileItScrolls) {
    AppTheme::apply(AppTheme::light());
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    column->addWidget(field);
    auto* text = new QScrollArea;
    text->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    for (int i = 0; i < 30; ++i)
        lines->addWidget(new QLabel(QStringLiteral("Works without internet, syncs later %1").arg(i)));
    text->setWidget(content);
    column->addWidget(text, 1);
    auto* after = new PrimaryButton(QStringLiteral("Log in"), [] {});
    column->addWidget(after);
    window.resize(420, 360);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    field->setFocus();

    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), text);
    EXPECT_TRUE(FocusRing::marks(text));
    EXPECT_TRUE(FocusRing::shows(text));
    const QImage shot = text->grab().toImage();
    EXPECT_EQ(shot.pixelColor(qRound(text->width() / 2 * shot.devicePixelRatio()),
                              qRound(1 * shot.devicePixelRatio())),
              FocusRing::colours(false).ring);

    QScrollBar* bar = text->verticalScrollBar();
    const struct {
        const char* name;
        Qt::Key key;
        int expected;
    } keys[] = {
        {"Down", Qt::Key_Down, bar->singleStep()},
        {"Page Down", Qt::Key_PageDown, bar->singleStep() + bar->pageStep()},
        {"End", Qt::Key_End, bar->maximum()},
        {"Up", Qt::Key_Up, bar->maximum() - bar->singleStep()},
        {"Home", Qt::Key_Home, 0},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QTest::keyClick(window.windowHandle(), k.key);
        EXPECT_EQ(bar->value(), std::min(k.expected, bar->maximum()));
        EXPECT_EQ(QApplication::focusWidget(), text);
    }
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);

    window.resize(420, 1400);
    QApplication::processEvents();
    ASSERT_EQ(bar->maximum(), 0);
    field->setFocus();
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}
