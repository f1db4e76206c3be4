/*
 * Drives the onboarding screen inside a real window: a Navigator rooted on an OnboardingScreen,
 * with its SettingsService backed by an INI file in a temporary directory, so finishing can be
 * checked both in memory and on disk. Resizing the window switches between a desktop layout and a
 * phone layout, and the two share object names, so controls are looked up through shown(), which
 * returns the one that is visible. Slides move either by clicks sent through the window or by
 * mouse drags delivered straight to the pager. After each move the tests wait for the pager's
 * animation to end before they check anything.
 */
#include "presentation/screens/onboarding/OnboardingScreen.h"

#include "presentation/screens/onboarding/FittedPicture.h"
#include "presentation/screens/onboarding/OnboardingSlide.h"
#include "presentation/screens/onboarding/PageDots.h"
#include "presentation/screens/onboarding/SlidePager.h"
#include "presentation/widgets/Navigator.h"
#include "services/SettingsService.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

class OnboardingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The theme is applied before any widget is built, so the screen is styled from the start.
        AppTheme::apply(AppTheme::light());
        // Each test gets a fresh INI file, so onboarded starts false.
        prefs = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        settings.init(*prefs);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(window.get());
        layout->addWidget(nav);
        // At 1100 wide the screen starts in the desktop layout; the phone layout is only built
        // once the window gets narrow.
        window->resize(1100, 760);
        window->show();
        page = new OnboardingScreen(settings);
        nav->setRoot(page);
        // Processing events lets the show and the first layout take effect before a test looks at
        // any geometry or focus.
        QApplication::processEvents();
    }

    void resize(int width) {
        window->resize(width, 760);
        // Events are processed so the screen can switch layouts before the caller looks up
        // controls.
        QApplication::processEvents();
    }

    // The control of the layout being shown (both layouts have one of each).
    template <class T> T* shown(const char* name) const {
        for (T* w : page->findChildren<T*>(QString::fromLatin1(name))) {
            // All three visibility checks are needed, because the control of the other layout may
            // still exist under a hidden parent. The helper returns null when no layout being
            // shown has the control, and the tests rely on that for Previous.
            if (w->isVisibleTo(page) && w->window()->isVisible() && w->parentWidget()->isVisible())
                return w;
        }
        return nullptr;
    }
    QString nextLabel() const { return shown<QPushButton>("onboardingNext")->text(); }

    void settle() {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !page->pager()->isAnimating(); }, testsupport::kEventWaitMs));
    }

    // A horizontal drag across the pager, delivered to it as a finger or mouse would.
    void drag(int dx, int stepMs = 5) {
        SlidePager* pager = page->pager();
        // The drag starts at the pager's centre, so the helper waits until the pager is laid out
        // wide enough for that.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pager->isVisible() && pager->width() > 100; },
                                    testsupport::kEventWaitMs));
        const QPoint start(pager->width() / 2, pager->height() / 2);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            // sendEvent delivers each event synchronously to the pager itself, bypassing the
            // window's hit test.
            QMouseEvent event(type, at, pager->mapToGlobal(at), button, held, {});
            QApplication::sendEvent(pager, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // Ten moves of dx*step/10 each; for dx = -400 that is -40, -80 … -400, and stepMs sets the
        // speed (5 ms by default, about 50 ms in all).
        for (int step = 1; step <= 10; ++step) {
            send(QEvent::MouseMove, start + QPoint(dx * step / 10, 0), Qt::NoButton, Qt::LeftButton);
            QTest::qWait(stepMs);
        }
        // The release lands on the full offset with no buttons still held, which ends the gesture.
        send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
        settle();
    }

    QTemporaryDir dir;
    std::unique_ptr<QSettings> prefs;
    SettingsService settings;
    std::unique_ptr<QWidget> window;
    Navigator* nav = nullptr;
    OnboardingScreen* page = nullptr;
};

} // namespace

TEST_F(OnboardingScreenTest, ThreeSlidesWithTheirPicturesInOrder) {
    const char* titles[] = {"Track every medicine", "Never miss an expiry", "Find & update fast"};
    const char* pictures[] = {":/assets/images/onboarding_stock.png", ":/assets/images/onboarding_alerts.png",
                              ":/assets/images/onboarding_search.png"};
    // There are exactly three slides, which the arrays of titles and pictures below assume.
    ASSERT_EQ(page->pager()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* slide = qobject_cast<OnboardingSlide*>(page->pager()->page(i));
        ASSERT_NE(slide, nullptr);
        EXPECT_EQ(slide->content().title, QString::fromUtf8(titles[i]));
        auto* picture = slide->findChild<FittedPicture*>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->path(), QString::fromLatin1(pictures[i]));
        // The picture path must point at a resource that actually loaded, not just be set.
        EXPECT_TRUE(picture->isLoaded());
    }
}

TEST_F(OnboardingScreenTest, NextWalksTheSlidesAndGetStartedFinishes) {
    // The spy counts changes over the whole test, so finishing must emit exactly once even after
    // two walks through the slides.
    QSignalSpy changed(&settings, &SettingsService::changed);
    for (int width : {1100, 600}) {
        SCOPED_TRACE(width);
        resize(width);
        // Each width starts on slide 0 because the loop animates back at its end.
        EXPECT_EQ(page->currentIndex(), 0);
        EXPECT_EQ(nextLabel(), QStringLiteral("Next"));
        testsupport::clickThroughWindow(shown<QPushButton>("onboardingNext"));
        settle();
        EXPECT_EQ(page->currentIndex(), 1);
        EXPECT_EQ(nextLabel(), QStringLiteral("Next"));
        testsupport::clickThroughWindow(shown<QPushButton>("onboardingNext"));
        settle();
        EXPECT_EQ(page->currentIndex(), 2);
        EXPECT_EQ(nextLabel(), QStringLiteral("Get started"));
        // Reaching the last slide does not finish onboarding; only pressing its button does.
        EXPECT_FALSE(settings.onboarded());
        // Back to the first slide for the other layout.
        page->pager()->animateTo(0);
        settle();
    }
    page->pager()->animateTo(2);
    settle();
    testsupport::clickThroughWindow(shown<QPushButton>("onboardingNext"));
    EXPECT_TRUE(settings.onboarded());
    // The single emission shows that walking the slides earlier did not write the setting.
    EXPECT_EQ(changed.count(), 1);
    // The flag also reaches the INI file, not only the service in memory.
    EXPECT_EQ(prefs->value(QStringLiteral("onboarded")).toBool(), true);
}

TEST_F(OnboardingScreenTest, SwipingChangesTheSlideAndTheLabel) {
    resize(600);
    // A negative dx drags left, which moves on to the next slide.
    drag(-400);
    EXPECT_EQ(page->currentIndex(), 1);
    drag(-400);
    EXPECT_EQ(page->currentIndex(), 2);
    EXPECT_EQ(nextLabel(), QStringLiteral("Get started"));
    // Past the last slide the pager stays on it.
    drag(-400);
    EXPECT_EQ(page->currentIndex(), 2);
    drag(400);
    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_EQ(nextLabel(), QStringLiteral("Next"));
    // A short, slow drag springs back.
    drag(-30, 40);
    EXPECT_EQ(page->currentIndex(), 1);
}

TEST_F(OnboardingScreenTest, SkipFinishesFromTheFirstSlide) {
    for (int width : {600, 1100}) {
        SCOPED_TRACE(width);
        // Each width gets its own store, service and screen, so onboarded is false again before
        // Skip is pressed.
        QTemporaryDir fresh;
        QSettings store(fresh.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
        SettingsService own;
        own.init(store);
        auto* onboarding = new OnboardingScreen(own);
        nav->setRoot(onboarding);
        // page is pointed at the new screen so that shown() searches it.
        page = onboarding;
        resize(width);
        testsupport::clickThroughWindow(shown<QPushButton>("onboardingSkip"));
        EXPECT_TRUE(own.onboarded());
        // The screen is replaced as root before own and store leave scope at the end of the
        // iteration.
        nav->setRoot(new QWidget);
        QApplication::processEvents();
    }
}

TEST_F(OnboardingScreenTest, PreviousOnlyOnTheDesktopFromTheSecondSlide) {
    resize(1100);
    EXPECT_TRUE(page->isDesktopLayout());
    // On the first slide the desktop layout shows no Previous.
    EXPECT_EQ(shown<QWidget>("onboardingPrevious"), nullptr);
    testsupport::clickThroughWindow(shown<QPushButton>("onboardingNext"));
    settle();
    ASSERT_NE(shown<QWidget>("onboardingPrevious"), nullptr);
    testsupport::clickThroughWindow(shown<QPushButton>("onboardingNext"));
    settle();
    auto* previous = shown<QAbstractButton>("onboardingPrevious");
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->toolTip(), QStringLiteral("Previous"));
    testsupport::clickThroughWindow(previous);
    settle();
    EXPECT_EQ(page->currentIndex(), 1);

    // The phone layout keeps the slide and has no "Previous".
    resize(899);
    EXPECT_FALSE(page->isDesktopLayout());
    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_EQ(shown<QWidget>("onboardingPrevious"), nullptr);
}

TEST_F(OnboardingScreenTest, OnlyTheLayoutOfTheWindowSizeIsBuilt) {
    // The fixture's window is desktop-wide: the phone page waits until the window gets narrow.
    const auto built = [&](const char* name) {
        // findChild also finds hidden widgets, so this checks whether a layout was built at all,
        // not whether it is shown.
        return page->findChild<QWidget*>(QLatin1String(name)) != nullptr;
    };
    EXPECT_TRUE(page->isDesktopLayout());
    EXPECT_TRUE(built("onboardingDesktop"));
    EXPECT_FALSE(built("onboardingPhone"));
    testsupport::clickThroughWindow(shown<QPushButton>("onboardingNext"));
    settle();
    resize(600);
    EXPECT_TRUE(built("onboardingPhone"));
    // The page built late shows the slide and label of the moment.
    EXPECT_EQ(page->currentIndex(), 1);
    EXPECT_EQ(nextLabel(), QStringLiteral("Next"));
    ASSERT_NE(shown<PageDots>("pageDots"), nullptr);
    EXPECT_EQ(shown<PageDots>("pageDots")->current(), 1);
    // The single pager moves into whichever layout is shown, and back again when the window
    // widens.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("onboardingPhone"))->isAncestorOf(page->pager()));
    resize(1100);
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("onboardingDesktop"))->isAncestorOf(page->pager()));
}

TEST_F(OnboardingScreenTest, EveryButtonTakesAClickThroughTheWindowOnEverySlide) {
    resize(1280);
    ASSERT_TRUE(page->isDesktopLayout());
    // Each slide is checked, since the buttons on show can differ from slide to slide.
    for (int slide = 0; slide < OnboardingScreen::kSlideCount; ++slide) {
        SCOPED_TRACE(slide);
        page->pager()->animateTo(slide);
        settle();
        // The test expects the helper to report no control that a click through the window fails
        // to reach.
        EXPECT_EQ(testsupport::unreachableControls(page), QStringList());
    }
}

// The page opens on "Next", marked, so Return walks the slides, and keeps it on "Next" when the window
// changes layout. Tab goes round its buttons only, each marked; the slides are no stop.
TEST_F(OnboardingScreenTest, OpensOnNextAndEveryTabStopIsAMarkedButton) {
    // The width loop does not reset the slide: at 1100 Return moves from 0 to 1, and at 600 from 1
    // to 2, hence the check against before + 1.
    for (const int width : {1100, 600}) {
        SCOPED_TRACE(width);
        resize(width);
        QPushButton* next = shown<QPushButton>("onboardingNext");
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::focusWidget() == next; }, testsupport::kEventWaitMs));
        EXPECT_TRUE(FocusRing::shows(next));
        const int before = page->currentIndex();
        // Keys go to the window handle, so they reach whichever widget has focus.
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_EQ(page->currentIndex(), before + 1);
        // Four Tab presses cycle through the focus chain; each stop must be a button that shows
        // its focus ring.
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            EXPECT_NE(qobject_cast<QAbstractButton*>(focused), nullptr) << focused->metaObject()->className();
            EXPECT_TRUE(FocusRing::shows(focused)) << focused->objectName().toStdString();
        }
        // Focus goes back to Next before the next width, so the following iteration starts from
        // it.
        next->setFocus(Qt::TabFocusReason);
    }
}
