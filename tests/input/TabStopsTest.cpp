#include "input/TabStops.h"

#include "presentation/widgets/PrimaryButton.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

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
