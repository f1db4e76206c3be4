#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/Navigator.h"

#include "support/Waiting.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class MessageBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        nav.resize(1000, 700);
        page = new QWidget;
        nav.setRoot(page);
        nav.show();
        bars = MessageBars::of(page);
        ASSERT_NE(bars, nullptr);
    }

    // A route page whose controls are `first` at its top and `last` at its foot, `gap` apart at least.
    static QWidget* pageBetween(QPushButton*& first, QPushButton*& last, int gap = 0) {
        auto* p = new QWidget;
        auto* column = new QVBoxLayout(p);
        first = new QPushButton(QStringLiteral("First"));
        first->setObjectName(QStringLiteral("first"));
        last = new QPushButton(QStringLiteral("Last"));
        last->setObjectName(QStringLiteral("last"));
        column->addWidget(first);
        column->addSpacing(gap);
        column->addStretch(1);
        column->addWidget(last);
        return p;
    }

    // `control`'s box in the navigator.
    [[nodiscard]] QRect inNav(const QWidget* control) const {
        return {control->mapTo(&nav, QPoint()), control->size()};
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(nav.windowHandle(), key, modifiers);
        QApplication::processEvents();
    }

    // Lets the layouts posted meanwhile and what waits for them run.
    static void settle() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    Navigator nav;
    QWidget* page = nullptr;
    MessageBars* bars = nullptr;
};

} // namespace

TEST_F(MessageBarsTest, BarsQueueOneBehindTheOther) {
    EXPECT_EQ(MessageBars::kDefaultDuration, 4000ms);
    bars->show(QStringLiteral("First"));
    bars->show(QStringLiteral("Second"));
    EXPECT_EQ(bars->currentText(), QStringLiteral("First"));
    EXPECT_EQ(bars->queuedCount(), 1);
    EXPECT_TRUE(bars->bar()->isVisible());

    bars->hideCurrent();
    EXPECT_EQ(bars->currentText(), QStringLiteral("Second"));
    EXPECT_EQ(bars->queuedCount(), 0);
    bars->hideCurrent();
    EXPECT_EQ(bars->currentText(), QString());
    EXPECT_FALSE(bars->bar()->isVisible());
}

TEST_F(MessageBarsTest, ABarGoesAfterItsDurationAndTheNextFollows) {
    bars->show(QStringLiteral("Short"), 30ms);
    bars->show(QStringLiteral("Next"), 30ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bars->currentText() == QLatin1String("Next"); },
                                testsupport::kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bars->currentText().isEmpty(); }, testsupport::kEventWaitMs));
}

TEST_F(MessageBarsTest, ABarWithAnActionStaysUntilActedOn) {
    int undone = 0;
    bars->show(QStringLiteral("Medicine deleted"), {QStringLiteral("Undo"), [&] {
                                                        ++undone;
                                                    }});
    bars->show(QStringLiteral("After"));
    EXPECT_EQ(bars->currentText(), QStringLiteral("Medicine deleted"));
    EXPECT_FALSE(bars->hidesByItself());
    QPushButton* action = bars->bar()->actionButton();
    ASSERT_TRUE(action->isVisible());
    testsupport::clickThroughWindow(action);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(bars->currentText(), QStringLiteral("After"));
    EXPECT_TRUE(bars->hidesByItself());
}

// The bar's action takes the keys as it is pressed, and goes with the bar: the keys go back to the
// control that had them, on the dialog on top, never on to a control of the page under it.
TEST_F(MessageBarsTest, AnActedOnBarGivesTheKeysBackToTheControlThatHadThem) {
    QApplication::setActiveWindow(&nav);
    auto* under = new QPushButton(QStringLiteral("Add medicine"), page);
    under->show();
    auto* dialog = new QWidget;
    auto* choose = new QPushButton(QStringLiteral("Choose file"), dialog);
    static_cast<void>(nav.push({dialog, RouteKind::Dialog, 480}));
    QApplication::processEvents();
    choose->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(choose->hasFocus());

    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "pressed by the keys" : "clicked");
        bars->show(QStringLiteral("You are signed in."), {QStringLiteral("OK"), [] {
                                                          }});
        QPushButton* action = bars->bar()->actionButton();
        if (byKeys) {
            action->setFocus(Qt::TabFocusReason);
            QTest::keyClick(action, Qt::Key_Space);
        } else {
            testsupport::clickThroughWindow(action);
        }
        QApplication::processEvents();
        EXPECT_FALSE(bars->bar()->isVisible());
        EXPECT_TRUE(choose->hasFocus()) << QApplication::focusWidget();
        EXPECT_FALSE(under->hasFocus());
    }
}

// The bar lies below everything: its action is the last Tab stop of the route on top, with the ring, and
// Tab goes on from it to that route's first control, Shift+Tab back to its last; what lies under a
// dialog stays out of reach. Enter or Space runs the action once, and the keys go back to the control
// that had them.
TEST_F(MessageBarsTest, TheActionIsTheLastTabStopOfTheRouteOnTopWithItsRing) {
    AppTheme::apply(AppTheme::light());
    QApplication::setActiveWindow(&nav);
    auto* under = new QPushButton(QStringLiteral("Add medicine"), page);
    under->show();
    QPushButton* first = nullptr;
    QPushButton* last = nullptr;
    static_cast<void>(nav.push({pageBetween(first, last), RouteKind::Dialog, 480}));
    settle();
    int runs = 0;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Enter");
        bars->show(QStringLiteral("Removed Pan 40"), {QStringLiteral("UNDO"), [&runs] {
                                                          ++runs;
                                                      }});
        QPushButton* action = bars->bar()->actionButton();
        last->setFocus(Qt::MouseFocusReason);
        const struct {
            Qt::KeyboardModifiers modifiers;
            QWidget* reaches;
        } steps[] = {
            {Qt::NoModifier, action},  {Qt::NoModifier, first},  {Qt::ShiftModifier, action},
            {Qt::ShiftModifier, last}, {Qt::NoModifier, action},
        };
        for (const auto& step : steps) {
            press(Qt::Key_Tab, step.modifiers);
            ASSERT_EQ(QApplication::focusWidget(), step.reaches) << QApplication::focusWidget();
            EXPECT_TRUE(FocusRing::shows(step.reaches));
            EXPECT_FALSE(under->hasFocus());
        }
        const int before = runs;
        press(key);
        EXPECT_EQ(runs, before + 1);
        EXPECT_FALSE(bars->bar()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), last) << QApplication::focusWidget();
    }
    // No action, no stop: Tab goes round the route's own controls.
    bars->show(QStringLiteral("Saved"));
    last->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first) << QApplication::focusWidget();
}

// While a bar shows, the routes leave it the room at the bottom of the window: the control at the foot
// of a page, a sub-page, a tall dialog or a sheet stands above the bar, with or without an action, and
// goes back to its place as the bar goes.
TEST_F(MessageBarsTest, NoControlOfARouteSitsUnderTheBar) {
    const struct {
        const char* name;
        RouteKind kind;
        int gap;
        bool withAction;
    } cases[] = {
        {"page", RouteKind::Page, 0, true},
        {"sub-page", RouteKind::SubPage, 0, true},
        {"tall dialog", RouteKind::Dialog, 560, true},
        {"sheet", RouteKind::Sheet, 300, true},
        {"sheet, plain bar", RouteKind::Sheet, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton* first = nullptr;
        QPushButton* last = nullptr;
        static_cast<void>(nav.push({pageBetween(first, last, c.gap), c.kind, 760}));
        settle();
        last->setFocus(Qt::TabFocusReason);
        const QRect before = inNav(last);
        if (c.withAction)
            bars->show(QStringLiteral("You are signed in."), {QStringLiteral("OK"), [] {
                                                              }});
        else
            bars->show(QStringLiteral("Saved"));
        settle();
        const QRect bar = bars->bar()->geometry();
        EXPECT_FALSE(inNav(last).intersects(bar))
            << "the control " << inNav(last).bottom() << ", the bar " << bar.top();
        EXPECT_EQ(last->visibleRegion().boundingRect(), last->rect()) << "the control cut off";
        EXPECT_FALSE(inNav(first).intersects(bar));
        bars->hideCurrent();
        settle();
        EXPECT_EQ(bars->room(), 0);
        EXPECT_EQ(inNav(last), before) << "the room given back";
        nav.pop();
        settle();
    }
}

// A focused field in sight at the foot of a page that scrolls stays in sight above a bar shown then.
TEST_F(MessageBarsTest, AFocusedFieldAtTheFootOfAScrollingPageIsScrolledAboveTheBar) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    QList<QLineEdit*> fields;
    for (int i = 0; i < 40; ++i) {
        fields << new QLineEdit;
        column->addWidget(fields.last());
    }
    scroll->setWidget(content);
    static_cast<void>(nav.push({scroll, RouteKind::Page, 0}));
    settle();
    // The last field wholly in sight, at the foot of the page.
    QLineEdit* field = nullptr;
    for (QLineEdit* f : fields) {
        if (scroll->viewport()->rect().contains(QRect(f->mapTo(scroll->viewport(), QPoint()), f->size())))
            field = f;
    }
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::MouseFocusReason);
    const int scrolled = scroll->verticalScrollBar()->value();
    bars->show(QStringLiteral("Medicine deleted"), {QStringLiteral("UNDO"), [] {
                                                    }});
    settle();
    EXPECT_FALSE(inNav(field).intersects(bars->bar()->geometry()));
    EXPECT_TRUE(scroll->viewport()->rect().contains(
        QRect(field->mapTo(scroll->viewport(), QPoint()), field->size())));
    EXPECT_GT(scroll->verticalScrollBar()->value(), scrolled);
}

TEST_F(MessageBarsTest, ClearDropsTheQueueAndTextStaysPlain) {
    bars->show(QStringLiteral("<b>not bold</b>"));
    bars->show(QStringLiteral("Queued"));
    EXPECT_EQ(bars->currentText(), QStringLiteral("<b>not bold</b>"));
    bars->clear();
    EXPECT_EQ(bars->currentText(), QString());
    EXPECT_EQ(bars->queuedCount(), 0);
}

TEST_F(MessageBarsTest, ABarSitsAtTheBottomCentreOfTheSizeItIsShownAndResizedAt) {
    // Resized while no bar shows, then shown: placed for the new size.
    nav.resize(800, 500);
    QApplication::processEvents();
    bars->show(QStringLiteral("Saved"));
    const auto expectPlaced = [&] {
        const QRect r = bars->bar()->geometry();
        EXPECT_EQ(r.left(), (nav.width() - r.width()) / 2);
        EXPECT_EQ(r.bottom() + 1 + 20, nav.height());
        EXPECT_LE(r.width(), 600);
        EXPECT_GT(r.height(), 0);
    };
    expectPlaced();
    // Resized while it shows: it follows.
    nav.resize(1100, 640);
    QApplication::processEvents();
    expectPlaced();
    // The next bar after a hidden one is placed too.
    bars->hideCurrent();
    bars->show(QStringLiteral("Again"));
    expectPlaced();
}
