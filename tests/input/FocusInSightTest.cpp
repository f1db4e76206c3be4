#include "input/FocusInSight.h"

#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/Navigator.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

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

// A control the program gives the focus to before it was ever drawn (out of view, or just shown) is
// scrolled into view in every scroll area around it; a click focuses a control without scrolling, and
// so does the program a control the user has seen, however the page was scrolled since.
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

    // A control seen before and scrolled away from keeps the page where it is when the program
    // focuses it again: only a newly shown one is brought into view.
    QPushButton* seen = buttons.at(0);
    QScrollBar* bar = outer->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const int bottom = bar->value();
    ASSERT_FALSE(inView(seen, outer));
    seen->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(seen->hasFocus());
    EXPECT_EQ(bar->value(), bottom);
}

// The page under a route that closes is as the user left it: the focus goes back to the tile it was on
// (reached by Tab near the top), while the page stays where the wheel took it before a click on a lower
// tile opened the route, as a sub-page over the page or as a full page in its place. Tab then brings
// the focus into view again.
TEST(FocusInSightTest, ClosingARouteKeepsThePageUnderItWhereItWasScrolled) {
    AppTheme::apply(AppTheme::light());
    for (const RouteKind kind : {RouteKind::SubPage, RouteKind::Page}) {
        SCOPED_TRACE(kind == RouteKind::Page ? "a full page" : "a sub-page");
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* nav = new Navigator;
        layout->addWidget(nav);
        QVBoxLayout* column = nullptr;
        QScrollArea* page = scrollColumn(&column);
        // As the bill's columns: a click on a tile leaves the focus where it was.
        page->setFocusPolicy(Qt::NoFocus);
        QList<CardSurface*> tiles;
        for (int i = 0; i < 30; ++i) {
            auto* tile = new CardSurface([nav, kind] {
                static_cast<void>(nav->push({new QWidget, kind, 600}));
            });
            tile->setMinimumHeight(60);
            tiles << tile;
            column->addWidget(tile);
        }
        nav->setRoot(page);
        window->resize(700, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());

        tiles.at(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), tiles.at(1));
        for (int turn = 0; turn < 4; ++turn)
            testsupport::wheelThroughWindow(page->viewport(), -3);
        QScrollBar* bar = page->verticalScrollBar();
        const int scrolled = bar->value();
        ASSERT_GT(scrolled, 0);
        ASSERT_FALSE(inView(tiles.at(1), page));
        CardSurface* lower = nullptr;
        for (CardSurface* tile : tiles) {
            if (!lower && inView(tile, page) && tile->y() - bar->value() > page->viewport()->height() / 2)
                lower = tile;
        }
        ASSERT_NE(lower, nullptr);
        testsupport::clickThroughWindow(lower);
        ASSERT_EQ(nav->depth(), 2);
        ASSERT_EQ(bar->value(), scrolled) << "the click scrolled nothing";

        nav->maybePop();
        QApplication::processEvents();
        EXPECT_EQ(nav->depth(), 1);
        EXPECT_EQ(QApplication::focusWidget(), tiles.at(1));
        EXPECT_EQ(bar->value(), scrolled);

        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), tiles.at(2));
        EXPECT_TRUE(inView(tiles.at(2), page));
        window.reset();
        QApplication::processEvents();
    }
}
