/*
 * Drives a MainShell inside the fixture's Navigator and checks it at the widget level. The tests
 * cover which navigation the window width picks, alert badges and their accessible names, which
 * tab pages are rebuilt or kept, where keyboard focus lands, how a message bar shares the window,
 * and the dialogs the shell raises for sync questions. Each test builds its shell with showShell,
 * changes the width through m_nav->resize and calls settle so layout and deferred deletions finish
 * before checking. ShellSyncQuestionsTest seeds the database so that a sync run leaves the engine
 * with a pending question, then answers it by clicking buttons found by object name.
 */
#include "ShellFixture.h"

#include "presentation/screens/home/HomeScreen.h"
#include "presentation/screens/shell/BottomBar.h"
#include "presentation/screens/shell/MainShell.h"
#include "presentation/screens/shell/NavItem.h"
#include "presentation/screens/shell/NavRail.h"
#include "presentation/screens/shell/RailItem.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/MessageBars.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include "support/KeyHold.h"
#include "support/QtPrinters.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Looks up a push button below root by object name; a null root gives null rather than being
// dereferenced.
QPushButton* button(QWidget* root, const char* name) {
    return root ? root->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
}

} // namespace

class MainShellTest : public ShellFixture {};

// The widths sit on each side of two thresholds: below 900 the bottom bar shows, from 900 the rail
// shows, and from 1100 the rail is extended and its add button becomes railAddButton instead of
// railAddFab.
TEST_F(MainShellTest, BarOrRailByWidth) {
    const struct {
        int width;
        bool rail;
        bool extended;
    } cases[] = {{899, false, false}, {900, true, false}, {1099, true, false}, {1100, true, true}};
    // One live shell starts at 899 and is only widened case by case, so each switch is checked as
    // a resize rather than at construction.
    MainShell* shell = showShell(899);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        m_nav->resize(c.width, 800);
        settle();
        EXPECT_EQ(shell->isRailShown(), c.rail);
        EXPECT_EQ(shell->bottomBar()->isVisible(), !c.rail);
        // At this width the rail is hidden, so its extended state and add button are not checked.
        if (!c.rail)
            continue;
        EXPECT_EQ(shell->rail()->isExtended(), c.extended);
        EXPECT_EQ(shell->rail()->addButton()->objectName(),
                  c.extended ? QStringLiteral("railAddButton") : QStringLiteral("railAddFab"));
        EXPECT_EQ(shell->rail()->addButton()->isVisible(), true);
    }
}

TEST_F(MainShellTest, AlertBadgesAndAccessibleLabels) {
    MainShell* shell = showShell(1280);
    EXPECT_EQ(shell->alertCount(), 0);
    EXPECT_EQ(shell->rail()->item(Tab::Alerts)->badgeText(), QString());
    EXPECT_EQ(shell->bottomBar()->item(Tab::Alerts)->badgeText(), QString());
    EXPECT_EQ(shell->bottomBar()->item(Tab::Alerts)->accessibleName(), QStringLiteral("Alerts"));

    // Quantity 1 with a year left to expiry makes each of the 99 products count once, as low
    // stock. Zero-padding the index to three digits keeps the names distinct.
    QList<Medicine> low;
    for (int i = 0; i < 99; ++i)
        low << medicine(QStringLiteral("Low %1").arg(i, 3, 10, QLatin1Char('0')), 1,
                        m_clock.today().addYears(1));
    // Expiring batch of a product that is not low: counts once as a batch.
    low << medicine(QStringLiteral("Zinc"), 100, m_clock.today().addDays(3));
    store(low);
    settle();
    // 99 low products plus the one expiring batch give 100.
    EXPECT_EQ(shell->alertCount(), 100);
    // The rail shows the full number, while the bar caps its badge at 99+ and still speaks the
    // exact count in its accessible name.
    EXPECT_EQ(shell->rail()->item(Tab::Alerts)->badgeText(), QStringLiteral("100"));
    EXPECT_EQ(shell->bottomBar()->item(Tab::Alerts)->badgeText(), QStringLiteral("99+"));
    EXPECT_EQ(shell->bottomBar()->item(Tab::Alerts)->accessibleName(),
              QStringLiteral("Alerts, 100 need attention"));
    EXPECT_EQ(shell->bottomBar()->item(Tab::Home)->accessibleName(), QStringLiteral("Home"));
    EXPECT_EQ(shell->findChild<QWidget*>(QStringLiteral("centerAddButton"))->accessibleName(),
              QStringLiteral("Add medicine"));

    // The bar's slots are buttons marked selected.
    m_nav->resize(600, 800);
    settle();
    // At 600 wide only the bottom bar is shown, so clicking its Bills slot checks that the slots
    // are checkable buttons with one checked at a time.
    NavItem* bills = shell->bottomBar()->item(Tab::Bills);
    testsupport::clickThroughWindow(bills);
    EXPECT_EQ(shell->selectedTab(), Tab::Bills);
    EXPECT_TRUE(bills->isChecked());
    EXPECT_FALSE(shell->bottomBar()->item(Tab::Home)->isChecked());
}

// The alerts count stands beside the bell, never over it, nor over the label beside it, and whole
// inside its destination.
TEST_F(MainShellTest, TheAlertBadgeLeavesTheBellAndItsLabelClear) {
    // Pixels drawn solidly in the icon's and label's colour; a badge over them would lower the count.
    const auto inked = [](const QImage& image, const QColor& colour) {
        // Counts only exact colour matches, so blended edge pixels never count and two grabs of
        // the same item compare pixel for pixel.
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour.rgba() ? 1 : 0;
        return n;
    };
    // A danger-coloured pixel in the outermost row or column means the badge reaches the widget's
    // border, where it would be cut off.
    const auto redOnEdge = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1) &&
                    image.pixel(x, y) == AppTheme::danger.rgba())
                    return true;
        return false;
    };
    MainShell* shell = showShell(1280);
    // The rail draws its icon and label in onNavyMuted and the bar in muted, so each place counts
    // its own ink.
    const struct {
        const char* name;
        int width;
        bool rail;
        QColor ink;
    } places[] = {{"extended rail", 1280, true, AppTheme::onNavyMuted},
                  {"rail", 1000, true, AppTheme::onNavyMuted},
                  {"bottom bar", 400, false, AppTheme::muted}};
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        m_nav->resize(place.width, 800);
        settle();
        RailItem* railItem = shell->rail()->item(Tab::Alerts);
        NavItem* barItem = shell->bottomBar()->item(Tab::Alerts);
        // Both items are looked up at every width, but only the one for the visible navigation is
        // set and grabbed.
        QWidget* item = place.rail ? static_cast<QWidget*>(railItem) : barItem;
        ASSERT_TRUE(item->isVisible());
        const auto setCount = [&](int count) {
            if (place.rail)
                railItem->setBadgeCount(count);
            else
                barItem->setBadgeCount(count);
        };
        setCount(0);
        // The count with no badge is the baseline that every badge must leave unchanged; it must
        // be positive or the comparison would prove nothing.
        const int bare = inked(item->grab().toImage(), place.ink);
        ASSERT_GT(bare, 0);
        // Counts of one to three digits check that ever wider badges also stay clear of the ink
        // and whole.
        for (const int count : {3, 42, 100, 999}) {
            SCOPED_TRACE(count);
            setCount(count);
            const QImage drawn = item->grab().toImage();
            EXPECT_EQ(inked(drawn, place.ink), bare) << "the badge covers the bell or the label";
            EXPECT_GT(inked(drawn, AppTheme::danger), 0);
            EXPECT_FALSE(redOnEdge(drawn)) << "the badge is cut at the edge";
        }
    }
}

// The registry factories count how often each page is built. Parties is built when selected and
// dropped when left. Inventory is built once at start and keeps its state. Bills is built once and
// receives a QVariant saying whether it starts active.
TEST_F(MainShellTest, AccountTabsAreBuiltAnewAndTheOthersKept) {
    int partiesBuilt = 0;
    int inventoryBuilt = 0;
    QList<QVariant> billsArguments;
    m_screens->set(ScreenId::Parties, [&](AppServices&, const QVariant&) {
        ++partiesBuilt;
        return new QWidget;
    });
    m_screens->set(ScreenId::Inventory, [&](AppServices&, const QVariant&) {
        ++inventoryBuilt;
        auto* page = new QWidget;
        page->setProperty("search", QStringLiteral("dolo"));
        return page;
    });
    m_screens->set(ScreenId::Bills, [&](AppServices&, const QVariant& active) {
        billsArguments << active;
        return new QWidget;
    });
    MainShell* shell = showShell(1280);
    EXPECT_EQ(partiesBuilt, 0);
    EXPECT_EQ(inventoryBuilt, 1);
    // Bills is built at startup with false because the shell opens on Home.
    EXPECT_EQ(billsArguments, QList<QVariant>{false});
    QWidget* inventory = shell->tabPage(Tab::Inventory);
    QWidget* bills = shell->tabPage(Tab::Bills);
    HomeScreen* home = shell->home();

    testsupport::clickThroughWindow(shell->rail()->item(Tab::Parties));
    EXPECT_EQ(shell->selectedTab(), Tab::Parties);
    EXPECT_EQ(partiesBuilt, 1);
    QPointer<QWidget> firstParties = shell->tabPage(Tab::Parties);
    shell->selectTab(Tab::Home);
    settle();
    // QPointer turns null once the page is deleted; settle delivers the deferred delete that
    // leaving the tab requested.
    EXPECT_TRUE(firstParties.isNull()); // dropped while not selected
    shell->selectTab(Tab::Parties);
    EXPECT_EQ(partiesBuilt, 2);

    shell->selectTab(Tab::Inventory);
    shell->selectTab(Tab::Home);
    shell->selectTab(Tab::Inventory);
    EXPECT_EQ(inventoryBuilt, 1);
    EXPECT_EQ(shell->tabPage(Tab::Inventory), inventory);
    // The property set at construction survives switching away, which shows the same instance was
    // kept.
    EXPECT_EQ(inventory->property("search").toString(), QStringLiteral("dolo"));
    EXPECT_EQ(shell->home(), home);

    // The bills page learns whether its tab is selected; it is never rebuilt.
    EXPECT_FALSE(bills->property("active").toBool());
    shell->selectTab(Tab::Bills);
    EXPECT_TRUE(bills->property("active").toBool());
    shell->selectTab(Tab::Alerts);
    EXPECT_FALSE(bills->property("active").toBool());
    shell->selectTab(Tab::Bills);
    EXPECT_TRUE(bills->property("active").toBool());
    EXPECT_EQ(shell->tabPage(Tab::Bills), bills);
    // Only the startup call is recorded: toggling active through several selections never called
    // the Bills factory again.
    EXPECT_EQ(billsArguments.size(), 1);

    // A tab without a bar slot stays shown when the window becomes narrow.
    shell->selectTab(Tab::Reports);
    // Reports has no bottom-bar slot; narrowing to 600 must not move the selection to a tab that
    // has one.
    m_nav->resize(600, 800);
    settle();
    EXPECT_EQ(shell->selectedTab(), Tab::Reports);
    EXPECT_TRUE(shell->tabPage(Tab::Reports)->isVisible());
}

// On the extended rail the add button opens the form as a SubPage; in the bar layout the centre
// add button opens it as a full Page, so the route kind follows the layout.
TEST_F(MainShellTest, AddMedicineOpensTheFormAtFormWidth) {
    MainShell* shell = showShell(1280);
    testsupport::clickThroughWindow(button(shell, "railAddButton"));
    settle();
    ASSERT_EQ(m_nav->depth(), 2);
    EXPECT_EQ(m_nav->topKind(), RouteKind::SubPage);
    EXPECT_EQ(m_nav->topPage()->objectName(), QStringLiteral("placeholderPage"));
    EXPECT_EQ(m_nav->topPage()->findChild<QLabel*>()->text().isEmpty(), false);
    // Popping back to depth 1 lets the second click start from the shell alone.
    m_nav->pop();
    settle();

    m_nav->resize(600, 800);
    settle();
    testsupport::clickThroughWindow(shell->findChild<QWidget*>(QStringLiteral("centerAddButton")));
    settle();
    ASSERT_EQ(m_nav->depth(), 2);
    EXPECT_EQ(m_nav->topKind(), RouteKind::Page);
}

// The shell opens on its dashboard's first choice, ringed, so Enter and Space act at once, and never on the
// rail: as the program starts signed in, and as the shell takes the sign-in page's place. The dashboard is
// laid out for the window only after that (its desktop page then stands in its phone page's place), and
// opens on its own first choice then, "Search or add medicine" on the desktop, the sync state atop the
// phone's.
TEST_F(MainShellTest, TheDashboardHasTheKeysWhenTheShellFirstShows) {
    // Each case builds its own shell. The phone layout opens on syncBadgeTarget because its
    // dashboard puts the sync state first.
    const struct {
        const char* name;
        int width;
        bool signingIn;
        const char* opensOn;
    } cases[] = {{"desktop, at the start", 1280, false, "searchBox"},
                 {"desktop, after signing in", 1280, true, "searchBox"},
                 {"phone, after signing in", 600, true, "syncBadgeTarget"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainShell* shell = nullptr;
        if (c.signingIn) {
            // A minimal sign-in page whose line edit holds focus is shown first, so the shell must
            // take focus from a widget that already has it when it becomes the root.
            auto* signIn = new QWidget;
            auto* email = new QLineEdit(signIn);
            signIn->setFocusProxy(email);
            showRoot(signIn, c.width, 800);
            m_nav->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_nav.get()));
            ASSERT_EQ(QApplication::focusWidget(), email);
            // Built directly rather than through showShell so the window stays shown and active
            // while setRoot swaps the page.
            shell = new MainShell(*m_auth, *m_stock, *m_settings, *m_sync, *m_screens, m_clock);
            m_nav->setRoot(shell);
            settle();
        } else {
            shell = showShell(c.width);
            m_nav->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_nav.get()));
        }
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.opensOn));
        EXPECT_TRUE(shell->home()->isAncestorOf(focused));
        EXPECT_TRUE(FocusRing::shows(focused));
        // Return on the focused first choice must push a page, taking the depth to 2;
        // popUntilFirst then brings it back to 1.
        testsupport::tapKey(m_nav->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_EQ(m_nav->depth(), 2) << "Enter opens what it names";
        m_nav->popUntilFirst();
        settle();
    }
}

// Narrowing the window turns the rail into the bottom bar: the focus goes from a rail entry to the
// bar's entry of the same tab, marked.
TEST_F(MainShellTest, TheFocusGoesFromTheRailToTheBottomBarsEntryOfTheSameTab) {
    MainShell* shell = showShell(1280);
    // The shared suffix pairs this rail entry with barItem2, which the test expects to receive
    // focus once the rail hides.
    auto* rail = shell->findChild<QWidget*>(QStringLiteral("railItem2"));
    ASSERT_NE(rail, nullptr);
    // TabFocusReason is used because a keyboard reason is what makes the focus ring show, and the
    // ring must carry over to the bar entry.
    rail->setFocus(Qt::TabFocusReason);
    m_nav->resize(600, 800);
    settle();
    ASSERT_FALSE(shell->isRailShown());
    QWidget* bar = shell->findChild<QWidget*>(QStringLiteral("barItem2"));
    EXPECT_EQ(QApplication::focusWidget(), bar);
    EXPECT_TRUE(FocusRing::shows(bar));
}

// A message bar takes its room from the shell's content, which ends above it; the rail keeps the window's
// height on the desktop. Below 900 the bottom bar stands above the message bar.
TEST_F(MainShellTest, TheContentEndsAboveAMessageBarAndTheRailKeepsItsHeight) {
    // At 1280 the rail must keep the full window height; at 600 the bottom bar must end above the
    // message bar.
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        MainShell* shell = showShell(width);
        // Maps a widget's bottom edge into navigator coordinates, so widgets with different
        // parents compare on one axis.
        const auto bottomOf = [this](const QWidget* w) {
            return w->mapTo(m_nav.get(), QPoint(0, w->height())).y();
        };
        // Recorded before the message shows; after hideCurrent the content must return to exactly
        // this bottom.
        const int contentBottom = bottomOf(shell->findChild<QWidget*>(QStringLiteral("tabStack")));
        m_nav->messages()->show(QStringLiteral("Saved."));
        settle();
        const QWidget* bar = m_nav->messages()->bar();
        ASSERT_TRUE(bar->isVisible());
        const int barTop = bar->mapTo(m_nav.get(), QPoint()).y();
        EXPECT_LE(bottomOf(shell->findChild<QWidget*>(QStringLiteral("tabStack"))), barTop);
        if (shell->isRailShown())
            EXPECT_EQ(bottomOf(shell->rail()), m_nav->height());
        else
            EXPECT_LE(bottomOf(shell->bottomBar()), barTop);
        m_nav->messages()->hideCurrent();
        settle();
        EXPECT_EQ(bottomOf(shell->findChild<QWidget*>(QStringLiteral("tabStack"))), contentBottom);
    }
}

// Seeds a state where the linked account differs from the signed-in one, so the next sync asks
// what to do with changes still queued in the outbox.
class ShellSyncQuestionsTest : public ShellFixture {
protected:
    // The database still belongs to old@shop.in and holds its unsent changes; u2 signs in.
    void switchAccount(const QString& oldEmail) {
        // Storing one medicine queues the unsent changes, three of them as the dialog text later
        // shows, before the linked account is rewritten.
        store({medicine(QStringLiteral("Dolo 650"), 8, m_clock.today().addYears(1))});
        exec("UPDATE sync_state SET value = 'u-old' WHERE key = 'linked_account'");
        exec("UPDATE sync_state SET value = '" + oldEmail.toStdString() + "' WHERE key = 'linked_email'");
        // The fixture's sync engine reads m_userId and m_email through lambdas on each run, so
        // changing them here makes the next sync see a different user.
        m_userId = QStringLiteral("u2");
        m_email = QStringLiteral("b@shop.in");
    }
    QWidget* top() const { return m_nav->topPage(); }
};

// While a question dialog is open, further change signals, the local-data question and another
// sync must not stack a second dialog.
TEST_F(ShellSyncQuestionsTest, OneDialogAtATime) {
    switchAccount(QStringLiteral("old@shop.in"));
    MainShell* shell = showShell(1280);
    sync();
    ASSERT_TRUE(m_sync->pendingAccountSwitch());
    ASSERT_EQ(m_nav->depth(), 2);
    EXPECT_EQ(top()->objectName(), QStringLiteral("accountSwitchDialog"));
    EXPECT_TRUE(shell->dialogOpen());

    // Further notifications (another run, the engine's other question) open nothing more.
    for (int i = 0; i < 3; ++i)
        Q_EMIT m_sync->changed();
    Q_EMIT m_sync->localDataChoiceNeeded();
    sync();
    EXPECT_EQ(m_nav->depth(), 2);

    // "Remove them", then "Keep them" brings the first question back.
    testsupport::clickThroughWindow(button(top(), "removeThemButton"));
    settle();
    // The confirmation replaces the first dialog rather than stacking on it, so keeping returns to
    // the account-switch dialog at depth 2.
    ASSERT_EQ(top()->objectName(), QStringLiteral("removeChangesDialog"));
    testsupport::clickThroughWindow(button(top(), "keepThemButton"));
    settle();
    ASSERT_EQ(top()->objectName(), QStringLiteral("accountSwitchDialog"));
    EXPECT_EQ(m_nav->depth(), 2);

    // "Remove them", then "Remove" clears the old account's data and ends the question.
    testsupport::clickThroughWindow(button(top(), "removeThemButton"));
    settle();
    testsupport::clickThroughWindow(button(top(), "removeButton"));
    // Removal runs asynchronously, so the test waits for the dialog to close and the engine's run
    // to end before checking the stack.
    ASSERT_TRUE(waitFor([&] { return !shell->dialogOpen() && !m_sync->isRunning(); }));
    settle();
    EXPECT_EQ(m_nav->depth(), 1);
    EXPECT_FALSE(m_sync->pendingAccountSwitch());
    // The products empty only once the provider reloads, hence a separate wait.
    EXPECT_TRUE(waitFor([&] { return m_stock->products().isEmpty(); }));
}

// Each question opens on its safe answer, marked, also the red one's: Return on "Remove 3 changes?"
// keeps them and asks the first question again.
TEST_F(ShellSyncQuestionsTest, EachQuestionOpensOnItsSafeAnswer) {
    switchAccount(QStringLiteral("old@shop.in"));
    showShell(1280);
    sync();
    ASSERT_EQ(top()->objectName(), QStringLiteral("accountSwitchDialog"));
    EXPECT_EQ(QApplication::focusWidget(), button(top(), "signInAgainButton"));
    EXPECT_TRUE(FocusRing::shows(QApplication::focusWidget()));
    testsupport::clickThroughWindow(button(top(), "removeThemButton"));
    settle();
    ASSERT_EQ(top()->objectName(), QStringLiteral("removeChangesDialog"));
    EXPECT_EQ(QApplication::focusWidget(), button(top(), "keepThemButton"));
    EXPECT_TRUE(FocusRing::shows(QApplication::focusWidget()));
    // Return goes to the window and reaches the focused keepThemButton, which counts as the safe
    // answer.
    QTest::keyClick(m_nav->windowHandle(), Qt::Key_Return);
    settle();
    EXPECT_EQ(top()->objectName(), QStringLiteral("accountSwitchDialog"));
    EXPECT_TRUE(m_sync->pendingAccountSwitch());
}

// No previous email is recorded here, so the message speaks of the account used before and the
// main button reads Sign in again.
TEST_F(ShellSyncQuestionsTest, UnknownPreviousAccountAndSignInAgain) {
    switchAccount(QString());
    showShell(1280);
    sync();
    ASSERT_EQ(m_nav->depth(), 2);
    const QString message = top()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text();
    EXPECT_EQ(message,
              QStringLiteral("This device has 3 changes from the account used before that haven't been "
                             "uploaded.\n\nSign in to the account used before to upload them first. They "
                             "are kept on this device until you decide."));
    EXPECT_EQ(button(top(), "signInAgainButton")->text(), QStringLiteral("Sign in again"));
    testsupport::clickThroughWindow(button(top(), "removeThemButton"));
    settle();
    EXPECT_EQ(top()->accessibleName(), QStringLiteral("Remove 3 changes?"));
    testsupport::clickThroughWindow(button(top(), "keepThemButton"));
    settle();

    // The spy is attached before the click so it catches the auth service's changed signal from
    // signing out even if it fires during the click.
    QSignalSpy signedOut(m_auth.get(), &AuthService::changed);
    testsupport::clickThroughWindow(button(top(), "signInAgainButton"));
    ASSERT_TRUE(waitFor([&] { return m_nav->depth() == 1 && signedOut.count() > 0; }));
    EXPECT_FALSE(m_auth->signInAgainEmail().has_value());
}

// With a previous email recorded, the main button names it, and choosing it hands that email to
// the auth service for signing in again.
TEST_F(ShellSyncQuestionsTest, KnownPreviousAccountNamesItOnTheMainButton) {
    switchAccount(QStringLiteral("old@shop.in"));
    showShell(1280);
    sync();
    ASSERT_EQ(m_nav->depth(), 2);
    EXPECT_EQ(button(top(), "signInAgainButton")->text(), QStringLiteral("Sign in to old@shop.in"));
    EXPECT_TRUE(top()
                    ->findChild<QLabel*>(QStringLiteral("dialogMessage"))
                    ->text()
                    .startsWith(QStringLiteral(
                        "This device has 3 changes from old@shop.in that haven't been uploaded.")));
    testsupport::clickThroughWindow(button(top(), "signInAgainButton"));
    ASSERT_TRUE(waitFor([&] { return m_auth->signInAgainEmail().has_value(); }));
    EXPECT_EQ(*m_auth->signInAgainEmail(), QStringLiteral("old@shop.in"));
    EXPECT_TRUE(waitFor([&] { return m_nav->depth() == 1; }));
}

TEST_F(ShellSyncQuestionsTest, LocalDataQuestionMergesTheDevicesMedicines) {
    store({medicine(QStringLiteral("Dolo 650"), 8, m_clock.today().addYears(1))});
    // Clearing sync_state and outbox makes the device look unlinked with nothing queued, while the
    // server reports existing shop data, so sync asks whether to merge the local medicines.
    exec("DELETE FROM sync_state");
    exec("DELETE FROM outbox");
    m_server.on("GET", "/shops/current", FakeReply::json(200, {{"has_data", true}}));
    MainShell* shell = showShell(1280);
    sync();
    ASSERT_TRUE(m_sync->needsLocalDataChoice());
    ASSERT_EQ(m_nav->depth(), 2);
    EXPECT_EQ(top()->objectName(), QStringLiteral("localDataDialog"));
    // Requests from the first sync are cleared so that only the push caused by merging is counted.
    m_server.clearRequests();
    testsupport::clickThroughWindow(button(top(), "mergeLocalButton"));
    ASSERT_TRUE(waitFor([&] { return !m_sync->needsLocalDataChoice() && !m_sync->isRunning(); }));
    settle();
    EXPECT_EQ(m_nav->depth(), 1);
    EXPECT_FALSE(shell->dialogOpen());
    // The product, its batch and its opening stock went up.
    ASSERT_EQ(m_server.requestsTo("POST", "/sync/push").size(), 1u);
    EXPECT_EQ(m_server.requestsTo("POST", "/sync/push")[0].json()["mutations"].size(), 3u);
}

// Dropping the outbox after the dialog opens makes the merge fail. The failure must show in the
// message bar, close the dialog and leave tabs selectable.
TEST_F(ShellSyncQuestionsTest, AFailedAnswerIsToldAndTheShellStaysUsable) {
    store({medicine(QStringLiteral("Dolo 650"), 8, m_clock.today().addYears(1))});
    exec("DELETE FROM sync_state");
    m_server.on("GET", "/shops/current", FakeReply::json(200, {{"has_data", true}}));
    MainShell* shell = showShell(1280);
    sync();
    ASSERT_EQ(m_nav->depth(), 2);
    exec("DROP TABLE outbox"); // queueing the device's rows now fails
    testsupport::clickThroughWindow(button(top(), "mergeLocalButton"));
    ASSERT_TRUE(waitFor([&] { return !m_nav->messages()->currentText().isEmpty(); }));
    EXPECT_EQ(m_nav->messages()->currentText(),
              QStringLiteral("Could not settle the medicines on this device. Please try again."));
    EXPECT_FALSE(shell->dialogOpen());
    shell->selectTab(Tab::Alerts);
    EXPECT_EQ(shell->selectedTab(), Tab::Alerts);
}

TEST_F(ShellSyncQuestionsTest, AFailedRemovalIsTold) {
    switchAccount(QStringLiteral("old@shop.in"));
    MainShell* shell = showShell(1280);
    sync();
    ASSERT_EQ(m_nav->depth(), 2);
    testsupport::clickThroughWindow(button(top(), "removeThemButton"));
    settle();
    // With the outbox renamed, removal fails and the medicine stays, so products still holds one
    // entry afterwards.
    exec("ALTER TABLE outbox RENAME TO outbox_gone"); // clearing the old account's data now fails
    testsupport::clickThroughWindow(button(top(), "removeButton"));
    ASSERT_TRUE(waitFor([&] { return !m_nav->messages()->currentText().isEmpty(); }));
    EXPECT_EQ(m_nav->messages()->currentText(),
              QStringLiteral("Could not remove the changes. Please try again."));
    EXPECT_TRUE(waitFor([&] { return !shell->dialogOpen(); }));
    EXPECT_EQ(m_nav->depth(), 1);
    EXPECT_EQ(m_stock->products().size(), 1);
}
