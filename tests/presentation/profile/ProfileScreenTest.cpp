/*
 * Drives the profile screen through the fixture. It checks which sections show at each width, the
 * header text when profile fields are missing, the choice sheets for theme, warning days and
 * reminder time, the notification switches with and without a notification service, the rows that
 * open screens through the registry, and the footer. Choices take effect through the event loop,
 * so most checks poll with qWaitFor after a click rather than reading the value at once.
 */
#include "ProfileFixture.h"

#include "presentation/screens/profile/ProfileAvatar.h"
#include "presentation/screens/profile/ProfileHeader.h"
#include "presentation/screens/profile/ProfileScreen.h"
#include "presentation/screens/profile/SettingsRow.h"
#include "presentation/screens/profile/SettingsSection.h"
#include "presentation/screens/profile/ToggleSwitch.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/TapTarget.h"
#include "services/NotificationBackend.h"
#include "services/NotificationService.h"
#include "services/SettingsService.h"
#include "support/DefaultLocale.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>

namespace {

using ProfileScreenTest = ProfileFixture;

// The sections the screen shows, top to bottom and then left to right.
QStringList shownSections(ProfileScreen* screen) {
    // Only sections visible to the screen count, so a section that the current layout hides is
    // left out.
    QList<SettingsSection*> sections;
    for (SettingsSection* s : screen->findChildren<SettingsSection*>())
        if (s->isVisibleTo(screen))
            sections << s;
    // Sections are sorted by x first, then by y. In one column this reads top to bottom; in two
    // columns the whole left column comes before the right one. For example, left sections at
    // (0,0) and (0,300) and a right one at (500,0) sort as left top, left bottom, right top.
    std::sort(sections.begin(), sections.end(), [screen](SettingsSection* a, SettingsSection* b) {
        const QPoint pa = a->mapTo(screen, QPoint()), pb = b->mapTo(screen, QPoint());
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    QStringList titles;
    for (SettingsSection* s : sections)
        titles << s->title();
    return titles;
}

} // namespace

TEST_F(ProfileScreenTest, SectionsByWidth) {
    // The phone layout has an extra "Accounts" section that the desktop layout leaves out.
    const QStringList phone = {"Account", "Billing", "Accounts", "Appearance", "Alerts", "Data", "Support"};
    const QStringList desktop = {"Account", "Billing", "Appearance", "Alerts", "Data", "Support"};
    ProfileScreen* screen = showScreen(800);
    EXPECT_FALSE(screen->isDesktopLayout());
    EXPECT_EQ(shownSections(screen), phone);

    // The height stays at the default of 900.
    resize(1280);
    EXPECT_TRUE(screen->isDesktopLayout());
    EXPECT_EQ(shownSections(screen), desktop);
    // Two columns: the account side on the left, the rest with the button on the right.
    auto* account = screen->findChild<SettingsSection*>("section_account");
    auto* appearance = screen->findChild<SettingsSection*>("section_appearance");
    EXPECT_LT(account->mapTo(screen, QPoint()).x(), appearance->mapTo(screen, QPoint()).x());

    // Widths 899 and 900 fix the switch point: 900 is the first width with the desktop layout.
    resize(899);
    EXPECT_EQ(shownSections(screen), phone);
    resize(900);
    EXPECT_EQ(shownSections(screen), desktop);
}

TEST_F(ProfileScreenTest, NarrowDialogOnAWideWindowShowsTheAccountsSection) {
    showScreen(1280);
    // A second screen is opened as a form-width dialog over the wide one. It chooses its layout
    // from its own narrow width, not from the window's width.
    auto* page = makeScreen();
    (void)AdaptiveLayout::open(m_screen, page, AdaptiveLayout::kFormWidth);
    QApplication::processEvents();
    EXPECT_FALSE(page->isDesktopLayout());
    EXPECT_TRUE(page->findChild<SettingsSection*>("section_accounts")->isVisibleTo(page));
    // Opened as a page that can be closed: a back button, which closes it.
    IconButton* back = page->header()->backButton();
    EXPECT_TRUE(back->isVisibleTo(page));
    EXPECT_FALSE(m_screen->header()->backButton()->isVisibleTo(m_screen));
    // Clicking back destroys the page, so the test watches it through a QPointer, which turns
    // null.
    QPointer<ProfileScreen> guard(page);
    click(back);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, testsupport::kEventWaitMs));
}

TEST_F(ProfileScreenTest, HeaderFallbacks) {
    struct Case {
        std::optional<QString> name;
        std::optional<QString> email;
        QString title;
        QString subtitle;
        QString initials;
    };
    // Each case gives the stored name and email (nullopt removes the key) and the expected title,
    // subtitle and initials. An empty value and a missing one give the same result. The name is
    // shown with the email as subtitle; without a name, the email is the title and there is no
    // subtitle; with neither, the title is "Signed in". Initials come from the two words of a
    // name, or otherwise from the first two letters, upper-cased.
    const Case cases[] = {
        {"Asha Rao", "asha@shop.in", "Asha Rao", "asha@shop.in", "AR"},
        {"Asha Rao", "", "Asha Rao", "", "AR"},
        {"Asha Rao", std::nullopt, "Asha Rao", "", "AR"},
        {"", "asha@shop.in", "asha@shop.in", "", "AS"},
        {std::nullopt, "asha@shop.in", "asha@shop.in", "", "AS"},
        {std::nullopt, std::nullopt, "Signed in", "", "SI"},
        {"", "", "Signed in", "", "SI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            (c.title + " / " + c.name.value_or("<none>") + " / " + c.email.value_or("<none>")).toStdString());
        // Each case signs in again and shows a new screen, so the header is built from that case's
        // profile.
        m_window->hide();
        signIn(c.name, c.email);
        ProfileScreen* screen = showScreen(800);
        ProfileHeader* header = screen->header();
        EXPECT_EQ(header->title(), c.title);
        EXPECT_EQ(header->isSubtitleShown(), !c.subtitle.isEmpty());
        EXPECT_EQ(header->subtitle(), c.subtitle);
        EXPECT_EQ(header->avatar()->initials(), c.initials);
        // No avatar address is passed, so the avatar shows initials, not a photo.
        EXPECT_FALSE(header->avatar()->showsPhoto());
        EXPECT_EQ(header->avatar()->accessibleName(), QStringLiteral("Change profile photo"));
    }
}

TEST_F(ProfileScreenTest, ThemeAndWarningWindowShowTheChoiceAtOnce) {
    ProfileScreen* screen = showScreen(800);
    // These are the values shown before any choice is made.
    EXPECT_EQ(screen->row("theme")->value(), QStringLiteral("System default"));
    EXPECT_EQ(screen->row("warningDays")->value(), QStringLiteral("30 days"));

    clickRow("theme");
    // Option ids are positions in the sheet. In the theme sheet, option0 is the current "System
    // default" mode and option2 is Dark.
    auto* dark = onTop<TapTarget>("option2");
    ASSERT_NE(dark, nullptr);
    EXPECT_TRUE(onTop<TapTarget>("option0")->isChecked()); // the check mark at the current mode
    click(dark);
    // The row's value changes only after the sheet's choice goes through the event loop.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return screen->row("theme")->value() == "Dark"; }, testsupport::kEventWaitMs));
    EXPECT_EQ(m_settings->themeMode(), ThemeMode::Dark);

    clickRow("warningDays");
    // In the warning sheet, option0 is 7 days and option2 is checked, matching the default of 30
    // days.
    auto* seven = onTop<TapTarget>("option0");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->accessibleName(), QStringLiteral("7 days before expiry"));
    EXPECT_TRUE(onTop<TapTarget>("option2")->isChecked());
    click(seven);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->row("warningDays")->value() == "7 days"; },
                                testsupport::kEventWaitMs));
    EXPECT_EQ(m_settings->warningDays(), 7);

    // Dismissing a sheet changes nothing.
    clickRow("theme");
    ASSERT_NE(onTop<TapTarget>("option1"), nullptr);
    // Escape closes the sheet without a choice, so the mode stays Dark from the earlier choice.
    QTest::keyClick(m_nav, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(m_settings->themeMode(), ThemeMode::Dark);
}

TEST_F(ProfileScreenTest, ReminderTimeIsStoredAndShown) {
    // The app runs in the Indian English locale.
    const testsupport::DefaultLocale india(QLocale(QLocale::English, QLocale::India));
    ProfileScreen* screen = showScreen(800);
    EXPECT_EQ(screen->row("reminderTime")->value(), QStringLiteral("9:00 AM"));
    clickRow("reminderTime");
    auto* edit = onTop<QTimeEdit>("timePickerEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->time(), QTime(9, 0));
    // The time is set on the editor directly. The setting is stored only once OK is clicked.
    edit->setTime(QTime(18, 30));
    click(onTop<QPushButton>("timePickerOk"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_settings->reminderTime() == QTime(18, 30); },
                                testsupport::kEventWaitMs));
    EXPECT_EQ(screen->row("reminderTime")->value(), QStringLiteral("6:30 PM"));
    // The time is stored as two separate integer keys, hour and minute.
    EXPECT_EQ(m_prefs->value("reminder_hour").toInt(), 18);
    EXPECT_EQ(m_prefs->value("reminder_minute").toInt(), 30);
}

TEST_F(ProfileScreenTest, NotificationSwitchesFollowAndChangeTheSettings) {
    ProfileScreen* screen = showScreen(800);
    ToggleSwitch* expiry = screen->row("notifExpiry")->toggle();
    ToggleSwitch* low = screen->row("notifLowStock")->toggle();
    ASSERT_NE(expiry, nullptr);
    EXPECT_TRUE(expiry->isChecked());
    // A click on the switch changes both the setting and the switch without any wait.
    click(expiry);
    EXPECT_FALSE(m_settings->notifExpiry());
    EXPECT_FALSE(expiry->isChecked());
    // A click elsewhere on the row also flips its switch.
    clickRow("notifLowStock"); // the line flips its switch too
    EXPECT_FALSE(m_settings->notifLowStock());
    EXPECT_FALSE(low->isChecked());
    // The setter returns a bool. The switch also follows a change made outside the screen.
    ASSERT_TRUE(m_settings->setNotifExpiry(true));
    EXPECT_TRUE(expiry->isChecked());
}

namespace {

// A notification facility that can be told to have no service.
struct SwitchableBackend final : NotificationBackend {
    // Every member is a stub except unavailableReason, which returns `reason`.
    void initialise(const AppInfo&) override {}
    bool requestPermissions() override { return true; }
    std::optional<QString> unavailableReason() const override { return reason; }
    void cancel(int) override {}
    void schedule(int, const QString&, const QString&, const QDateTime&) override {}
    std::optional<QString> reason;
};

} // namespace

// On a computer that cannot show notifications the switches show off and cannot be used, with the
// reason, whatever the settings say; the settings themselves stay as they were.
TEST_F(ProfileScreenTest, NotificationSwitchesShowOffWithTheReasonWhileNotificationsAreUnavailable) {
    SwitchableBackend backend;
    backend.reason = QStringLiteral("This computer has no notification service running.");
    NotificationService notes(backend, m_db.helper(), SystemClock::instance());
    // This must be set before showScreen, because makeScreen passes m_notifications to the new
    // screen.
    m_notifications = &notes;
    ProfileScreen* screen = showScreen(800);
    // Before the facility is set up nothing is known: the switches follow the settings.
    EXPECT_TRUE(screen->row("notifExpiry")->toggle()->isChecked());
    EXPECT_TRUE(screen->row("notifExpiry")->isEnabled());

    // init reports nothing here even though the backend gives a reason. After it, the rows show as
    // off and disabled, with the reason.
    ASSERT_EQ(notes.init(), std::nullopt);
    for (const char* id : {"notifExpiry", "notifLowStock"}) {
        SCOPED_TRACE(id);
        SettingsRow* row = screen->row(id);
        EXPECT_FALSE(row->toggle()->isChecked());
        EXPECT_FALSE(row->isEnabled());
        EXPECT_EQ(row->unavailableReason(), *backend.reason);
        EXPECT_TRUE(row->findChild<QWidget*>(QStringLiteral("rowNote"))->isVisible());
    }
    // A click on the disabled row changes neither setting.
    clickRow("notifLowStock");
    EXPECT_TRUE(m_settings->notifExpiry());
    EXPECT_TRUE(m_settings->notifLowStock());
    EXPECT_FALSE(screen->row("notifLowStock")->toggle()->isChecked());

    // On a phone's width the reason wraps, and its line grows to show it whole.
    resize(420);
    for (const char* id : {"notifExpiry", "notifLowStock"}) {
        SCOPED_TRACE(id);
        SettingsRow* row = screen->row(id);
        auto* note = row->findChild<QLabel*>(QStringLiteral("rowNote"));
        ASSERT_NE(note, nullptr);
        // heightForWidth gives the height the whole text needs at the label's width. More than 1.5
        // line spacings means the text takes at least two lines.
        const int wrapped = note->heightForWidth(note->width());
        EXPECT_GT(wrapped, note->fontMetrics().lineSpacing() * 3 / 2) << "the reason fits one line";
        EXPECT_GE(note->height(), wrapped);
        // The note must lie inside the row's rectangle, so the row has grown to fit it rather than
        // clipping it.
        EXPECT_TRUE(row->rect().contains(note->geometry()));
    }
}

TEST_F(ProfileScreenTest, RowsOpenTheirScreensThroughTheRegistry) {
    struct Case {
        QString row;
        QString title;
        int width;
    };
    // `width` is the dialog width expected for each row on the wide window.
    const Case cases[] = {{"shopSettings", "Shop details", 760}, {"importStock", "Import stock", 1200},
                          {"reports", "Reports", 1200},          {"parties", "Parties", 960},
                          {"purchases", "Purchases", 960},       {"gstReports", "GST returns", 1200}};
    showScreen(800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        clickRow(c.row);
        QWidget* page = topPage();
        // In the phone layout each row pushes a full page, here a page named placeholderPage,
        // above the profile screen.
        ASSERT_NE(page, m_screen.data());
        EXPECT_EQ(page->objectName(), QStringLiteral("placeholderPage"));
        EXPECT_EQ(m_nav->topKind(), RouteKind::Page);
        // Returns to the profile screen before the next case.
        m_nav->popUntilFirst();
    }
    // On a wide window they are dialogs of the row's width.
    resize(1400, 1000);
    for (const Case& c : cases) {
        // These four rows are skipped because the desktop layout does not show them.
        if (c.row == "reports" || c.row == "parties" || c.row == "purchases" || c.row == "gstReports")
            continue; // not on the desktop layout
        SCOPED_TRACE(c.row.toStdString());
        clickRow(c.row);
        EXPECT_EQ(m_nav->topKind(), RouteKind::SubPage);
        // On the wide window each row opens as a SubPage exactly as wide as its case says.
        EXPECT_EQ(topPage()->width(), c.width);
        m_nav->popUntilFirst();
    }
}

TEST_F(ProfileScreenTest, FooterAndLogOutButton) {
    ProfileScreen* screen = showScreen(1280);
    auto* footer = screen->findChild<QLabel*>("profileFooter");
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), QStringLiteral("Quillora v1.0.0"));
    auto* logout = screen->findChild<QPushButton*>("logoutButton");
    ASSERT_NE(logout, nullptr);
    EXPECT_EQ(logout->text(), QStringLiteral("Log out"));
}

TEST_F(ProfileScreenTest, EveryRowAndSwitchTakesAClickThroughTheWindow) {
    // Signs in with a one-word name, which gives a different header from the default profile.
    signIn(QStringLiteral("Asha"), QStringLiteral("asha@shop.in"));
    ProfileScreen* screen = showScreen(1280);
    ASSERT_FALSE(screen->findChildren<ToggleSwitch*>().isEmpty());
    // unreachableControls lists the controls that a click through the window cannot reach. The
    // list must be empty.
    EXPECT_EQ(testsupport::unreachableControls(screen), QStringList());
}
