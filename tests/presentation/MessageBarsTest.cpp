#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/Navigator.h"

#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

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
