// The whole program against the trial server: sign in with the seeded account through the login
// page, land on the dashboard with the seeded stock and the badge "Synced", open the profile.
// With QUILLORA_SHOT_DIR set, the window is saved there as PNG at each step, to look at.
#include "app/AppStartup.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "presentation/screens/billing/CartItemCard.h"
#include "presentation/screens/billing/SaleResultTile.h"
#include "presentation/screens/reports/ReportsScreen.h"
#include "presentation/screens/shell/MainShell.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/SyncBadge.h"
#include "services/AuthService.h"
#include "services/MedicineCatalog.h"
#include "services/NotificationBackend.h"
#include "services/NotificationService.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/InMemoryTokenStore.h"
#include "support/QtPrinters.h"
#include "support/Waiting.h"
#include "support/trial/TrialServer.h"
#include "sync/SyncEngine.h"
#include "theme/FocusRing.h"
#include "theme/ThemeCrossFade.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace {

class SilentNotificationBackend final : public NotificationBackend {
public:
    void initialise(const AppInfo&) override {}
    bool requestPermissions() override { return true; }
    void cancel(int) override {}
    void schedule(int, const QString&, const QString&, const QDateTime&) override {}
};

// Lets what the program posted run: rebuilds, and the keys placed after them.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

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

// The trial's seeded shop on 14 December 2026 at 10:00, and the program started against it.
struct SeededShop {
    SeededShop()
        : clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)))
        , server(optionsAt(clock))
        , program(server, clock) {}

    static trial::ServerOptions optionsAt(const Clock& clock) {
        trial::ServerOptions options;
        options.seed = true;
        options.clock = &clock;
        return options;
    }

    FixedClock clock;
    trial::TrialServer server;
    TrialProgram program;
};

TEST(TrialAppTest, TheSeededAccountSignsInToASyncedDashboardAndItsProfile) {
    SeededShop shop;
    std::unique_ptr<AppStartup>& startup = shop.program.startup;
    MainWindow* window = startup->window();
    Navigator* nav = window->navigator();

    QWidget* login = nav->topPage();
    login->findChild<LabeledField*>(QStringLiteral("loginEmail"))
        ->setText(QString::fromStdString(trial::TrialServer::seedEmail()));
    auto* password = login->findChild<LabeledField*>(QStringLiteral("loginPassword"));
    password->setText(QString::fromStdString(trial::TrialServer::seedPassword()));
    shoot(window, "1-sign-in.png");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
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
    // Signed in from the keys, the keys go on to the dashboard: "Search or add medicine" has them, ringed,
    // through the dashboard's rebuilds for the window's size and for the stock that came.
    settle();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("searchBox"));
    EXPECT_TRUE(FocusRing::shows(focused));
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

// Every control Tab reaches on the program's pages shows the ring, in both themes: a walk through each
// tab of the shell, each tab of the reports and the new bill, over the trial's seeded shop.
TEST(TrialAppTest, EveryControlTabReachesOnThePagesShowsTheRingInBothThemes) {
    SeededShop shop;
    std::unique_ptr<AppStartup>& startup = shop.program.startup;
    MainWindow* window = startup->window();
    Navigator* nav = window->navigator();
    ASSERT_EQ(testsupport::awaitTask(startup->services().auth->login(
                  QString::fromStdString(trial::TrialServer::seedEmail()),
                  QString::fromStdString(trial::TrialServer::seedPassword()))),
              std::nullopt);
    MainShell* shell = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (shell = qobject_cast<MainShell*>(nav->topPage())) != nullptr; },
                                testsupport::kEventWaitMs));
    SyncEngine& sync = *startup->services().sync;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sync.lastSyncedAt().has_value() && sync.status() != SyncStatus::syncing; },
        testsupport::kEventWaitMs));
    QApplication::setActiveWindow(window);

    // The controls Tab reaches from the top of the window round to the first again, each that shows
    // no ring named with where it stands.
    const auto unringed = [&](const QColor& ring) {
        QStringList faults;
        QWidget* first = nullptr;
        for (int press = 0; press < 200; ++press) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            settle();
            QWidget* focus = QApplication::focusWidget();
            if (!focus) {
                faults << QStringLiteral("nothing has the focus");
                break;
            }
            if (focus == first)
                break;
            if (!first)
                first = focus;
            const QRect box(focus->mapTo(window, QPoint()), focus->size());
            const QImage shot = window->grab(box.intersected(window->rect())).toImage();
            int ringed = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    ringed += shot.pixelColor(x, y) == ring ? 1 : 0;
            if (ringed >= 60)
                continue;
            QString where = QString::fromLatin1(focus->metaObject()->className());
            for (const QWidget* w = focus; w && w != window; w = w->parentWidget())
                if (!w->objectName().isEmpty() || !w->accessibleName().isEmpty())
                    where += QLatin1Char(' ') + w->objectName() + QLatin1Char('/') + w->accessibleName();
            faults << where;
        }
        return faults;
    };

    SettingsService& settings = *startup->services().settings;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(settings.setThemeMode(dark ? ThemeMode::Dark : ThemeMode::Light));
        settle();
        for (ThemeCrossFade* fade : window->findChildren<ThemeCrossFade*>())
            fade->animation()->setCurrentTime(fade->animation()->totalDuration());
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChildren<ThemeCrossFade*>().isEmpty(); },
                                    testsupport::kEventWaitMs));
        const QColor ring = FocusRing::colours(dark).ring;
        for (const Tab tab : kAllTabs) {
            SCOPED_TRACE(static_cast<int>(tab));
            shell->selectTab(tab);
            settle();
            EXPECT_EQ(unringed(ring), QStringList());
            if (tab != Tab::Reports)
                continue;
            QWidget* page = shell->tabPage(tab);
            auto* reports = qobject_cast<ReportsScreen*>(page);
            if (!reports)
                reports = page->findChild<ReportsScreen*>();
            ASSERT_NE(reports, nullptr);
            for (int report = ReportsScreen::ValuationTab; report <= ReportsScreen::ExpiryTab; ++report) {
                SCOPED_TRACE(report);
                reports->tabBar()->setCurrentIndex(report);
                settle();
                EXPECT_EQ(unringed(ring), QStringList());
            }
            // The valuation's day, in the date picker's calendar.
            reports->tabBar()->setCurrentIndex(ReportsScreen::ValuationTab);
            settle();
            auto* changeDate = reports->findChild<QAbstractButton*>(QStringLiteral("changeDate"));
            ASSERT_NE(changeDate, nullptr);
            changeDate->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 2; }, testsupport::kEventWaitMs));
            settle();
            EXPECT_EQ(unringed(ring), QStringList());
            nav->pop();
            ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 1; }, testsupport::kEventWaitMs));
        }
        // The medicine form: its drop-downs, fields and switches.
        auto* addMedicine = shell->findChild<QPushButton*>(QStringLiteral("railAddButton"));
        ASSERT_NE(addMedicine, nullptr);
        addMedicine->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 2; }, testsupport::kEventWaitMs));
        settle();
        EXPECT_EQ(unringed(ring), QStringList());
        nav->pop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 1; }, testsupport::kEventWaitMs));

        shell->selectTab(Tab::Home);
        settle();
        auto* newBill = shell->findChild<QPushButton*>(QStringLiteral("newBillButton"));
        ASSERT_NE(newBill, nullptr);
        newBill->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 2; }, testsupport::kEventWaitMs));
        settle();
        // With a medicine in the cart: its card's steps, quantity, discount and batch.
        auto* search = nav->topPage()->findChild<QLineEdit*>(QStringLiteral("billSearch"));
        ASSERT_NE(search, nullptr);
        QTest::keyClicks(search, QStringLiteral("para"));
        SaleResultTile* found = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (SaleResultTile* tile : nav->topPage()->findChildren<SaleResultTile*>())
                    if (tile->isVisible() && tile->isEnabled())
                        found = tile;
                return found != nullptr;
            },
            testsupport::kEventWaitMs));
        found->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav->topPage()->findChild<CartItemCard*>() != nullptr; },
                                    testsupport::kEventWaitMs));
        settle();
        EXPECT_EQ(unringed(ring), QStringList());
        nav->pop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return nav->depth() == 1; }, testsupport::kEventWaitMs));
    }

    sync.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sync.isRunning(); }, testsupport::kEventWaitMs));
    startup.reset();
    QApplication::processEvents();
}

} // namespace
