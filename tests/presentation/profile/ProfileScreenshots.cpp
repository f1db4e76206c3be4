#include "ProfileFixture.h"

#include "core/Clock.h"
#include "presentation/screens/profile/FeedbackDialog.h"
#include "presentation/screens/profile/ProfileAvatar.h"
#include "presentation/screens/profile/ProfileHeader.h"
#include "presentation/screens/profile/ProfileScreen.h"
#include "presentation/widgets/Navigator.h"
#include "services/NotificationBackend.h"
#include "services/NotificationService.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QDir>

namespace {

// A computer without a notification service.
struct NoNotificationService final : NotificationBackend {
    void initialise(const AppInfo&) override {}
    bool requestPermissions() override { return true; }
    std::optional<QString> unavailableReason() const override {
        return QStringLiteral("This computer has no notification service running.");
    }
    void cancel(int) override {}
    void schedule(int, const QString&, const QString&, const QDateTime&) override {}
};

} // namespace

// Grabs of the page at the phone and desktop widths in both themes, for review. They go to
// $QUILLORA_SCREENSHOT_DIR when it is set, else to the test's temporary folder.
TEST_F(ProfileFixture, ScreenshotsAtBothWidthsInBothThemes) {
    const QString target = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots"));
    QDir dir(target);
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        for (const int width : {800, 1280}) {
            SCOPED_TRACE(width);
            m_window->hide();
            showScreen(width, 900);
            QApplication::processEvents();
            const QString name = QStringLiteral("profile-%1-%2.png").arg(dark ? "dark" : "light").arg(width);
            const QImage shot = m_window->grab().toImage();
            EXPECT_EQ(shot.size(), QSize(width, 900));
            EXPECT_TRUE(shot.save(dir.filePath(name)));
            // The whole scrolling page too, for review.
            QWidget* content = m_screen->findChild<QWidget*>("profileContent");
            ASSERT_NE(content, nullptr);
            EXPECT_TRUE(content->grab().save(dir.filePath("full-" + name)));
            // The dialogs and the photo sheet over it.
            for (const char* row : {"feedback", "changePassword", "editProfile"}) {
                clickRow(row);
                if (auto* feedback = onTop<FeedbackDialog>("feedbackDialog"))
                    feedback->setRating(4);
                EXPECT_TRUE(m_window->grab().save(dir.filePath(QStringLiteral("%1-%2").arg(row, name))));
                m_nav->popUntilFirst();
            }
            click(m_screen->header()->avatar());
            EXPECT_TRUE(m_window->grab().save(dir.filePath("photo-" + name)));
            m_nav->popUntilFirst();
        }
    }
    AppTheme::apply(AppTheme::light());
}

// The notification rows with the reason they cannot be used, at a phone, a narrow desktop and a wide
// desktop width, in both themes: the reason is read whole under each row's title.
TEST_F(ProfileFixture, ScreenshotsOfTheNotificationRowsWithoutANotificationService) {
    const QString target = qEnvironmentVariable("QUILLORA_SCREENSHOT_DIR", m_db.filePath("shots"));
    QDir dir(target);
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    NoNotificationService backend;
    NotificationService notes(backend, m_db.helper(), SystemClock::instance());
    ASSERT_EQ(notes.init(), std::nullopt);
    m_notifications = &notes;
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        for (const int width : {420, 800, 1000, 1280}) {
            m_window->hide();
            showScreen(width, 900);
            QApplication::processEvents();
            QWidget* content = m_screen->findChild<QWidget*>("profileContent");
            ASSERT_NE(content, nullptr);
            const QString name =
                QStringLiteral("notes-profile-%1-%2.png").arg(dark ? "dark" : "light").arg(width);
            EXPECT_TRUE(content->grab().save(dir.filePath(name)));
        }
    }
    AppTheme::apply(AppTheme::light());
}
