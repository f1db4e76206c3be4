// The whole program against the trial server: sign in with the seeded account through the login
// page, land on the dashboard with the seeded stock and the badge "Synced", open the profile.
// With QUILLORA_SHOT_DIR set, the window is saved there as PNG at each step, to look at.
#include "app/AppStartup.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "presentation/screens/shell/MainShell.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/SyncBadge.h"
#include "services/AuthService.h"
#include "services/MedicineCatalog.h"
#include "services/NotificationBackend.h"
#include "services/NotificationService.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/InMemoryTokenStore.h"
#include "support/Waiting.h"
#include "support/trial/TrialServer.h"
#include "sync/SyncEngine.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SilentNotificationBackend final : public NotificationBackend {
public:
    void initialise(const AppInfo&) override {}
    bool requestPermissions() override { return true; }
    void cancel(int) override {}
    void schedule(int, const QString&, const QString&, const QDateTime&) override {}
};

void shoot(QWidget* window, const char* name) {
    const QByteArray dir = qgetenv("QUILLORA_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// The program as a returning user starts it (introduction done) against the trial server, its data
// in a temporary folder.
struct TrialProgram {
    TrialProgram(const trial::TrialServer& server, const Clock& clock)
        : db(prepared(dir).filePath(QStringLiteral("support/tovrin.db")))
        , notes(backend, db, clock) {
        AppStartupOptions options;
        options.api = ApiClientOptions{server.baseUrl(), 0.5};
        options.makeTokenStore = [] {
            return std::make_unique<InMemoryTokenStore>();
        };
        options.settingsFile = dir.filePath(QStringLiteral("prefs.ini"));
        options.dataDirectory = dir.filePath(QStringLiteral("support"));
        options.database = &db;
        options.notifications = &notes;
        options.clock = &clock;
        startup = std::make_unique<AppStartup>(std::move(options));
        testsupport::awaitTask(startup->start());
    }

    static const QTemporaryDir& prepared(const QTemporaryDir& folder) {
        QSettings prefs(folder.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        prefs.setValue(QStringLiteral("onboarded"), true);
        return folder;
    }

    QTemporaryDir dir;
    DatabaseHelper db;
    SilentNotificationBackend backend;
    NotificationService notes;
    std::unique_ptr<AppStartup> startup;
};

TEST(TrialAppTest, TheSeededAccountSignsInToASyncedDashboardAndItsProfile) {
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));
    FixedClock clock(now);
    trial::ServerOptions serverOptions;
    serverOptions.seed = true;
    serverOptions.clock = &clock;
    trial::TrialServer server(serverOptions);

    TrialProgram program(server, clock);
    std::unique_ptr<AppStartup>& startup = program.startup;
    MainWindow* window = startup->window();
    Navigator* nav = window->navigator();

    QWidget* login = nav->topPage();
    login->findChild<LabeledField*>(QStringLiteral("loginEmail"))
        ->setText(QString::fromStdString(trial::TrialServer::seedEmail()));
    auto* password = login->findChild<LabeledField*>(QStringLiteral("loginPassword"));
    password->setText(QString::fromStdString(trial::TrialServer::seedPassword()));
    shoot(window, "1-sign-in.png");
    QTest::keyClick(password->lineEdit(), Qt::Key_Return);

    auto* shell = qobject_cast<MainShell*>(nav->topPage());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shell = qobject_cast<MainShell*>(nav->topPage())) != nullptr; },
                                testsupport::kEventWaitMs));
    SyncEngine& sync = *startup->services().sync;
    MedicineProvider& stock = *startup->services().stock;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sync.lastSyncedAt().has_value() && stock.products().size() >= 280; },
                        testsupport::kEventWaitMs));
    EXPECT_EQ(sync.status(), SyncStatus::idle);
    EXPECT_EQ(sync.issues().size(), 0u);
    auto* badge = shell->findChild<SyncBadge*>(QStringLiteral("syncBadge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return badge->text() == QStringLiteral("Synced"); }, testsupport::kEventWaitMs))
        << badge->text().toStdString();
    QTest::qWait(300);
    shoot(window, "2-dashboard.png");

    shell->selectTab(Tab::Profile);
    QTest::qWait(500);
    shoot(window, "3-profile.png");

    sync.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sync.isRunning(); }, testsupport::kEventWaitMs));
    startup.reset();
    QApplication::processEvents();
}

// The catalogue's name look-up and the sync engine share the session's token, which the server sent
// as JSON (so its text lives on the heap). A search that destroyed its copy of the token twice
// (g++ 12's double destruction of a conditional expression in an awaited call) freed the string the
// sync engine then read: the next sync sent garbage, the server answered 401 and the user was signed
// out. The sanitizer reports the freed string at once.
TEST(TrialAppTest, NameSearchesThenSyncRoundsKeepTheSession) {
    trial::ServerOptions serverOptions;
    serverOptions.seed = true;
    trial::TrialServer server(serverOptions);

    TrialProgram program(server, SystemClock::instance());
    std::unique_ptr<AppStartup>& startup = program.startup;

    AuthService& auth = *startup->services().auth;
    ASSERT_EQ(testsupport::awaitTask(auth.login(QString::fromStdString(trial::TrialServer::seedEmail()),
                                                QString::fromStdString(trial::TrialServer::seedPassword()))),
              std::nullopt);
    SyncEngine& sync = *startup->services().sync;
    const auto settled = [&] {
        return sync.lastSyncedAt().has_value() && sync.status() != SyncStatus::syncing;
    };
    ASSERT_TRUE(QTest::qWaitFor(settled, testsupport::kEventWaitMs));
    const MedicineCatalog& catalog = *startup->services().catalog;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const char* typed : {"para", "amox", "cet"}) {
            const std::vector<Json> found =
                testsupport::awaitTask(catalog.search(QString::fromLatin1(typed)));
            EXPECT_FALSE(found.empty()) << typed;
        }
        testsupport::awaitTask(sync.syncNow());
        ASSERT_TRUE(QTest::qWaitFor(settled, testsupport::kEventWaitMs));
        EXPECT_TRUE(auth.isLoggedIn());
        EXPECT_EQ(sync.status(), SyncStatus::idle);
        EXPECT_EQ(sync.issues().size(), 0u);
    }

    sync.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sync.isRunning(); }, testsupport::kEventWaitMs));
    startup.reset();
    QApplication::processEvents();
}

} // namespace
