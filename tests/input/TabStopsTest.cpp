#include "input/TabStops.h"

#include "presentation/widgets/PrimaryButton.h"
#include "support/QtPrinters.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

// Tab follows the window's reading order, whatever order its controls were made and placed in: a bar's
// back button made last still comes first, a column comes whole before the one right of it, a grid goes
// row by row, a box laid right to left goes its own way, controls in a scroll area come where the area
// stands, a control put in later at the top comes first, and a control no layout places (an overlay)
// comes after those placed. Shift+Tab goes the same way back.
TEST(TabStopsTest, TabFollowsTheReadingOrderWhateverOrderTheControlsWereMadeIn) {
    AppTheme::apply(AppTheme::light());
    QWidget window;
    const auto button = [](const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(name));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto* overlay = new QPushButton(QStringLiteral("overlay"), &window);
    overlay->setObjectName(QStringLiteral("overlay"));
    overlay->setGeometry(300, 0, 80, 30);
    auto* page = new QVBoxLayout(&window);
    auto* bar = new QHBoxLayout;
    auto* backSlot = new QHBoxLayout;
    bar->addLayout(backSlot);
    bar->addWidget(new QLabel(QStringLiteral("Title")), 1);
    bar->addWidget(button("menu"));
    page->addLayout(bar);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    right->addWidget(button("save"));
    left->addWidget(new QLineEdit);
    left->itemAt(0)->widget()->setObjectName(QStringLiteral("name"));
    auto* grid = new QGridLayout;
    grid->addWidget(button("grid 1 0"), 1, 0);
    grid->addWidget(button("grid 0 1"), 0, 1);
    grid->addWidget(button("grid 0 0"), 0, 0);
    left->addLayout(grid);
    auto* reversed = new QBoxLayout(QBoxLayout::RightToLeft);
    reversed->addWidget(button("pill right"));
    reversed->addWidget(button("pill left"));
    left->addLayout(reversed);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* inside = new QVBoxLayout(content);
    inside->addWidget(button("in scroll"));
    scroll->setWidget(content);
    left->addWidget(scroll);
    page->addLayout(columns);
    window.resize(520, 460);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Made once the window is up, as a page's bar makes its back button when shown, and a page its
    // notice once the content arrived.
    backSlot->addWidget(button("back"));
    left->insertWidget(0, button("notice"));
    QApplication::processEvents();

    const QStringList expected{
        QStringLiteral("back"),      QStringLiteral("menu"),      QStringLiteral("notice"),
        QStringLiteral("name"),      QStringLiteral("grid 0 0"),  QStringLiteral("grid 0 1"),
        QStringLiteral("grid 1 0"),  QStringLiteral("pill left"), QStringLiteral("pill right"),
        QStringLiteral("in scroll"), QStringLiteral("save"),      QStringLiteral("overlay")};
    window.findChild<QWidget*>(expected.first())->setFocus(Qt::TabFocusReason);
    QStringList forth{expected.first()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        const QWidget* focused = QApplication::focusWidget();
        forth << (focused ? focused->objectName() : QStringLiteral("(none)"));
    }
    EXPECT_EQ(forth, expected);
    QStringList back{forth.last()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(window.windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
        const QWidget* focused = QApplication::focusWidget();
        back.prepend(focused ? focused->objectName() : QStringLiteral("(none)"));
    }
    EXPECT_EQ(back, expected);
}
