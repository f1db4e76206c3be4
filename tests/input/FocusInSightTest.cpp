#include "input/FocusInSight.h"

#include "support/Waiting.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Whether the whole of `control` lies in the visible part of the scroll area `area`.
bool inView(QWidget* control, QScrollArea* area) {
    const QRect shown = area->viewport()->rect();
    const QRect where(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    return shown.contains(where);
}

QScrollArea* scrollColumn(QVBoxLayout** column) {
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    *column = new QVBoxLayout(content);
    area->setWidget(content);
    return area;
}

} // namespace

// A control the program gives the focus to is scrolled into view in every scroll area around it, also a
// control it has only just shown; a click focuses a control without scrolling.
TEST(FocusInSightTest, AControlGivenTheFocusIsScrolledIntoViewEvenWhenJustShown) {
    AppTheme::apply(AppTheme::light());
    QWidget window;
    auto* outerLayout = new QVBoxLayout(&window);
    QVBoxLayout* page = nullptr;
    QScrollArea* outer = scrollColumn(&page);
    outerLayout->addWidget(outer);
    QList<QPushButton*> buttons;
    for (int i = 0; i < 30; ++i) {
        buttons << new QPushButton(QStringLiteral("Row %1").arg(i));
        page->addWidget(buttons.last());
    }
    // A column of its own further down, with a field at its foot.
    QVBoxLayout* innerColumn = nullptr;
    QScrollArea* inner = scrollColumn(&innerColumn);
    inner->setFixedHeight(150);
    for (int i = 0; i < 12; ++i)
        innerColumn->addWidget(new QPushButton(QStringLiteral("Inner %1").arg(i)));
    auto* field = new QLineEdit;
    innerColumn->addWidget(field);
    page->addWidget(inner);
    auto* late = new QPushButton(QStringLiteral("Shown later"));
    late->hide();
    page->addWidget(late);
    window.resize(360, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);

    buttons.at(25)->setFocus();
    EXPECT_TRUE(inView(buttons.at(25), outer));

    field->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(inView(field, inner));
    EXPECT_TRUE(inView(field, outer));

    // Shown and focused in one go: its place is known once the layouts have run.
    outer->verticalScrollBar()->setValue(0);
    late->show();
    late->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inView(late, outer); }, testsupport::kEventWaitMs));

    // A click on a control half in view focuses it where it is.
    late->clearFocus();
    outer->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    QPushButton* edge = nullptr;
    for (QPushButton* b : buttons) {
        if (!inView(b, outer) && !b->visibleRegion().isEmpty())
            edge = b;
    }
    ASSERT_NE(edge, nullptr);
    edge->setFocusPolicy(Qt::StrongFocus);
    const QPoint shownPart = edge->visibleRegion().boundingRect().center();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, edge->mapTo(&window, shownPart));
    ASSERT_TRUE(edge->hasFocus());
    QApplication::processEvents();
    EXPECT_EQ(outer->verticalScrollBar()->value(), 0);
}
