#include "app/AppStartup.h"

#include "app/AppLifecycle.h"
#include "app/MainWindow.h"
#include "app/StartupErrorWindow.h"
#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/ReportRepository.h"
#include "presentation/platform/PluginRegistry.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/auth/LoginScreen.h"
#include "presentation/screens/shell/MainShell.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/ApiClient.h"
#include "services/AuthService.h"
#include "services/NotificationBackend.h"
#include "services/NotificationService.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"
#include "theme/SystemTheme.h"
#include "theme/ThemeCrossFade.h"

#include "support/AwaitTask.h"
#include "support/DatabaseFiles.h"
#include "support/DefaultLocale.h"
#include "support/FakeColorSchemePortal.h"
#include "support/FakeServer.h"
#include "support/FilePermissions.h"
#include "support/InMemoryTokenStore.h"
#include "support/LogCapture.h"
#include "support/ManualTimers.h"
#include "support/PrivateSessionBus.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace std::chrono_literals;
using testsupport::LogCapture;

namespace {

class RecordingNotificationBackend final : public NotificationBackend {
public:
    void initialise(const AppInfo&) override { ++initialised; }
    bool requestPermissions() override { return true; }
    void cancel(int) override {}
    void schedule(int, const QString&, const QString&, const QDateTime&) override { ++scheduled; }
    int initialised = 0;
    int scheduled = 0;
};

// Counts the main windows shown while it exists, and notes whether the theme was dark at the first.
class ShownMainWindows : public QObject {
public:
    ShownMainWindows() { qApp->installEventFilter(this); }
    int count = 0;
    std::optional<bool> darkAtFirst;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<MainWindow*>(watched)) {
            ++count;
            if (!darkAtFirst)
                darkAtFirst = AppTheme::isDark(nullptr);
        }
        return false;
    }
};

const Json kUser = {{"id", 7}, {"email", "asha@shop.in"}, {"name", "Asha"}};

class AppStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.on("GET", "/auth/me", FakeReply::json(200, {{"user", kUser}}));
        server.on("GET", "/shops/current", FakeReply::json(200, {{"has_data", false}}));
        server.on("GET", "/sync/pull",
                  FakeReply::json(200, {{"changes", Json::object()}, {"next", 0}, {"has_more", false}}));
        notes = std::make_unique<NotificationService>(backend, db, clock);
    }

    void TearDown() override { close(); }

    // Lets the answers still on their way arrive while the services exist, then ends the app.
    void close() {
        // A start stopped half way (by a failed check of its test) has no services.
        if (startup && !startup->hasFailed() && startup->services().sync) {
            startup->services().sync->stop();
            waitUntil([&] { return !startup->services().sync->isRunning(); });
            EXPECT_TRUE(testsupport::answerOpenRequests());
        }
        startup.reset();
        QApplication::processEvents();
    }

    QString prefsPath() const { return dir.filePath(QStringLiteral("prefs.ini")); }

    void writePrefs(std::initializer_list<std::pair<QString, QVariant>> values) const {
        QSettings prefs(prefsPath(), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            prefs.setValue(key, value);
        prefs.sync();
    }

    void storeSession(const QString& token) {
        tokens->token = token;
        writePrefs({{QStringLiteral("auth_token_secure"), true},
                    {QStringLiteral("auth_user_id"), QStringLiteral("7")},
                    {QStringLiteral("auth_email"), QStringLiteral("asha@shop.in")}});
    }

    AppStartupOptions options() {
        AppStartupOptions o;
        o.api = ApiClientOptions{server.baseUrl(), 0.25};
        o.makeTokenStore = [state = tokens] {
            return std::make_unique<InMemoryTokenStore>(state);
        };
        o.settingsFile = prefsPath();
        o.dataDirectory = dir.filePath(QStringLiteral("support"));
        o.database = &db;
        o.notifications = notes.get();
        o.clock = &clock;
        o.shell = [](AppServices&) {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("testShell"));
            return page;
        };
        return o;
    }

    AppStartup& launch(AppStartupOptions o) {
        startup = std::make_unique<AppStartup>(std::move(o));
        testsupport::awaitTask(startup->start());
        return *startup;
    }
    AppStartup& launch() { return launch(options()); }

    // The host's window and view with its platform services, made as the host program makes them
    // before the app starts.
    struct Host {
        Host()
            : view(new QWidget(&window))
            , plugins(view) {
            new QVBoxLayout(view);
            plugins.registerAll();
        }
        QWidget window;
        QWidget* view;
        PluginRegistry plugins;
    };

    // A signed-in start drawn into `host`.
    AppStartup& launchHosted(Host& host) {
        writePrefs({{QStringLiteral("onboarded"), true}});
        storeSession(QStringLiteral("tok-1"));
        AppStartupOptions o = options();
        o.view = host.view;
        o.plugins = &host.plugins;
        return launch(std::move(o));
    }

    // Requests of a sync run: the account check and the transfers.
    [[nodiscard]] size_t syncRequests() const {
        size_t n = 0;
        for (const RecordedRequest& r : server.requests())
            n += r.path.starts_with("/sync/") || r.path == "/shops/current" ? 1 : 0;
        return n;
    }
    [[nodiscard]] size_t profileRequests() const { return server.requestsTo("GET", "/auth/me").size(); }

    static bool waitUntil(const std::function<bool()>& condition) {
        return QTest::qWaitFor(condition, testsupport::kEventWaitMs);
    }

    // Waits until nothing more is on its way: no sync run and no request without its answer. A request
    // answered here starts what it starts at once (a profile answer, another sync run), so nothing can
    // follow unless a timer fires.
    bool settle() const {
        return waitUntil([&] { return !sync().isRunning() && ApiClient::openExchanges() == 0; });
    }

    // The timer of `timers` that was asked for `interval`; fails the test when there is none.
    static testsupport::ManualTimer* timerOf(const testsupport::ManualTimers& timers,
                                             std::chrono::milliseconds interval) {
        for (std::size_t i = 0; i < timers.count(); ++i)
            if (timers.at(i).interval() == interval)
                return &timers.at(i);
        ADD_FAILURE() << "no timer of " << interval.count() << " ms";
        return nullptr;
    }

    // The start failed and shows its error window with a sentence holding `causePart`, which is also
    // logged; closing the window asks for exit code 1. Answers the sentence.
    QString expectFailureShown(const QString& causePart, const LogCapture& log) {
        EXPECT_TRUE(startup->hasFailed());
        EXPECT_EQ(startup->window(), nullptr);
        StartupErrorWindow* error = startup->errorWindow();
        if (!error) {
            ADD_FAILURE() << "no error window";
            return {};
        }
        EXPECT_TRUE(error->isVisible());
        const QString shown = error->findChild<PlainLabel*>(QStringLiteral("startupErrorCause"))->text();
        EXPECT_TRUE(shown.contains(causePart)) << shown.toStdString();
        EXPECT_TRUE(log.joined().contains(QStringLiteral("[Startup] Quillora could not start: ") + shown))
            << log.joined().toStdString();
        QSignalSpy exit(startup.get(), &AppStartup::exitRequested);
        testsupport::clickThroughWindow(error->findChild<QPushButton*>(QStringLiteral("startupErrorClose")));
        EXPECT_EQ(exit.count(), 1);
        if (exit.count() == 1) {
            EXPECT_EQ(exit.at(0).at(0).toInt(), AppStartup::kFailureExitCode);
        }
        return shown;
    }

    QString dataFolder() const { return dir.filePath(QStringLiteral("support")); }

    // Types the address and the password into the login page on top and presses Enter.
    void signInOnTheLoginPage() const {
        QWidget* login = nav()->topPage();
        login->findChild<LabeledField*>(QStringLiteral("loginEmail"))
            ->setText(QStringLiteral("asha@shop.in"));
        auto* password = login->findChild<LabeledField*>(QStringLiteral("loginPassword"));
        password->setText(QStringLiteral("secret"));
        QTest::keyClick(password->lineEdit(), Qt::Key_Return);
    }

    Navigator* nav() const { return startup->window()->navigator(); }
    AuthService& auth() const { return *startup->services().auth; }
    SyncEngine& sync() const { return *startup->services().sync; }
    RootGate::Screen screen() const { return startup->gate()->current(); }

    QTemporaryDir dir;
    FakeServer server;
    std::shared_ptr<InMemoryTokenStore::State> tokens = std::make_shared<InMemoryTokenStore::State>();
    FixedClock clock{QDateTime(QDate(2025, 3, 10), QTime(10, 0))};
    DatabaseHelper db{dir.filePath(QStringLiteral("support/tovrin.db"))};
    RecordingNotificationBackend backend;
    std::unique_ptr<NotificationService> notes;
    std::unique_ptr<AppStartup> startup;
};

} // namespace

TEST_F(AppStartupTest, HostedItDrawsIntoTheHostsViewWithTheHostsPlatformServices) {
    Host host;
    AppStartup& app = launchHosted(host);
    ASSERT_FALSE(app.hasFailed());
    EXPECT_EQ(app.services().plugins, &host.plugins);
    ASSERT_NE(app.window(), nullptr);
    EXPECT_FALSE(app.window()->isWindow());
    EXPECT_EQ(app.window()->parentWidget(), host.view);
    EXPECT_EQ(host.view->layout()->indexOf(app.window()), 0);
    EXPECT_EQ(nav()->topPage()->objectName(), QStringLiteral("testShell"));
    // Showing the window is the host's part, once the first frame is drawn.
    EXPECT_FALSE(host.window.isVisible());
    close();
    EXPECT_EQ(host.view->layout()->count(), 0);
}

// On a computer in another locale (weeks from Monday) the host makes its window before the app runs:
// the app gives that window its own locale, so every widget of the program, the host's view and the
// widgets made later in it included, is in English (India).
TEST_F(AppStartupTest, HostedEveryWidgetOfTheWindowIsInTheAppsLocale) {
    const testsupport::DefaultLocale computers(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Host host;
    AppStartup& app = launchHosted(host);
    ASSERT_FALSE(app.hasFailed());
    const QLocale india(QLocale::English, QLocale::India);
    EXPECT_EQ(QLocale(), india);
    auto* later = new QWidget(nav()->topPage());
    for (const QWidget* w :
         {&host.window, host.view, static_cast<QWidget*>(app.window()), nav()->topPage(), later}) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_EQ(w->locale(), india);
        EXPECT_EQ(w->locale().firstDayOfWeek(), Qt::Sunday);
    }
    close();
}

TEST_F(AppStartupTest, WithAStoredTokenTheFirstSyncReachesTheServerAndTheProfileIsRefreshed) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    storeSession(QStringLiteral("tok-1"));
    AppStartup& app = launch();
    ASSERT_FALSE(app.hasFailed());
    EXPECT_EQ(screen(), RootGate::Screen::Shell);
    EXPECT_EQ(nav()->topPage()->objectName(), QStringLiteral("testShell"));
    EXPECT_TRUE(sync().isStarted());
    ASSERT_TRUE(waitUntil([&] {
        return !server.requestsTo("GET", "/sync/pull").empty() && profileRequests() > 0;
    })) <<
        [&] {
            std::string s;
            for (const auto& r : server.requests())
                s += r.describe() + "\n";
            return s;
        }()
        << " sync status " << static_cast<int>(sync().status());
    for (const RecordedRequest& r : server.requests())
        EXPECT_EQ(r.header("Authorization"), std::optional<std::string>("Bearer tok-1")) << r.describe();

    EXPECT_EQ(app.window()->windowTitle(), QStringLiteral("Quillora \u2014 Medicine Stock & Expiry Tracker"));
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(app.databasePath(), dir.filePath(QStringLiteral("support/tovrin.db")));
    EXPECT_EQ(db.path(), app.databasePath());
    // The services are handed down from the one place that made them.
    const AppServices& s = app.services();
    EXPECT_NE(s.settings, nullptr);
    EXPECT_NE(s.stock, nullptr);
    EXPECT_EQ(s.notifications, notes.get());
    EXPECT_EQ(s.clock, &clock);
    ASSERT_NE(s.server, nullptr);
    EXPECT_EQ(s.server->baseUrl(), QUrl(server.baseUrl()));
    EXPECT_NE(s.billing, nullptr);
    EXPECT_NE(s.accounting, nullptr);
    EXPECT_NE(s.reports, nullptr);
    EXPECT_NE(s.avatars, nullptr);
    EXPECT_FALSE(s.deviceId.isEmpty());
    EXPECT_EQ(s.deviceId, QSettings(prefsPath(), QSettings::IniFormat).value("device_id").toString());
    // The invoice screens are registered and share the one invoice reader.
    EXPECT_NE(s.invoiceScans, nullptr);
    EXPECT_FALSE(s.screens->isPlaceholder(ScreenId::InvoiceScan));
    EXPECT_FALSE(s.screens->isPlaceholder(ScreenId::SupplierBills));
    EXPECT_FALSE(s.screens->isPlaceholder(ScreenId::Reports));
    // The background services: notifications set up and scheduled.
    EXPECT_EQ(backend.initialised, 1);
    ASSERT_TRUE(waitUntil([&] { return !s.stock->loading(); }));
    EXPECT_TRUE(QFile::exists(app.databasePath()));
}

TEST_F(AppStartupTest, WithoutATokenNoSyncRequestIsMade) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    launch();
    EXPECT_EQ(screen(), RootGate::Screen::Login);
    EXPECT_FALSE(sync().isStarted());
    // Coming back to the foreground while signed out does nothing either.
    startup->lifecycle()->handleStateChange(Qt::ApplicationActive);
    startup->lifecycle()->handleStateChange(Qt::ApplicationInactive);
    startup->lifecycle()->handleStateChange(Qt::ApplicationActive);
    // A run or a profile refresh would have started at once.
    EXPECT_FALSE(sync().isRunning());
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_EQ(syncRequests(), 0u);
    EXPECT_EQ(profileRequests(), 0u);
}

TEST_F(AppStartupTest, GateChoosesByOnboardingAndStoredToken) {
    struct Case {
        const char* name;
        bool onboarded;
        std::optional<QString> token;
        RootGate::Screen screen;
    };
    const Case cases[] = {
        {"fresh", false, std::nullopt, RootGate::Screen::Onboarding},
        {"not onboarded, token", false, QStringLiteral("tok-1"), RootGate::Screen::Onboarding},
        {"onboarded, no token", true, std::nullopt, RootGate::Screen::Login},
        {"onboarded, empty token", true, QString(""), RootGate::Screen::Login},
        {"onboarded, token", true, QStringLiteral("tok-1"), RootGate::Screen::Shell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(prefsPath());
        tokens->token.reset();
        writePrefs({{QStringLiteral("onboarded"), c.onboarded}});
        if (c.token)
            storeSession(*c.token);
        launch();
        EXPECT_EQ(screen(), c.screen);
        EXPECT_EQ(nav()->depth(), 1);
        EXPECT_EQ(sync().isStarted(), c.token && !c.token->isEmpty());
        close();
    }
}

TEST_F(AppStartupTest, FinishingOnboardingShowsLoginAndANewStartSkipsIt) {
    launch();
    ASSERT_EQ(screen(), RootGate::Screen::Onboarding);
    QPushButton* skip = nullptr;
    for (QPushButton* b : nav()->topPage()->findChildren<QPushButton*>(QStringLiteral("onboardingSkip")))
        skip = b->isVisible() ? b : skip;
    ASSERT_NE(skip, nullptr);
    testsupport::clickThroughWindow(skip);
    EXPECT_EQ(screen(), RootGate::Screen::Login);
    EXPECT_EQ(nav()->depth(), 1);

    close();
    launch();
    EXPECT_EQ(screen(), RootGate::Screen::Login);
}

TEST_F(AppStartupTest, SigningInFromTheLoginPageStartsSyncAndShowsTheShell) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    server.on("POST", "/auth/login", FakeReply::json(200, {{"token", "tok-2"}, {"user", kUser}}));
    // The account's stock takes a while to come.
    server.on(
        "GET", "/sync/pull",
        FakeReply::json(200, {{"changes", Json::object()}, {"next", 0}, {"has_more", false}}).after(400ms));
    testsupport::ManualTimers signInTimers;
    AppStartupOptions o = options();
    o.makeSignInTimer = signInTimers.factory();
    launch(std::move(o));
    ASSERT_EQ(screen(), RootGate::Screen::Login);
    const MedicineProvider& stock = *startup->services().stock;
    ASSERT_TRUE(waitUntil([&] { return !stock.loading(); }));
    signInOnTheLoginPage();
    ASSERT_TRUE(waitUntil([&] { return screen() == RootGate::Screen::Shell; }));
    EXPECT_EQ(nav()->depth(), 1);
    EXPECT_TRUE(sync().isStarted());
    // Until the first sync has brought the account's stock, the empty local stock is not the shop's.
    EXPECT_TRUE(stock.awaitingStock());
    EXPECT_TRUE(stock.loading());
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("GET", "/sync/pull").empty(); }));
    EXPECT_TRUE(stock.awaitingStock());
    ASSERT_TRUE(waitUntil([&] { return !sync().isRunning() && !stock.awaitingStock(); }));
    EXPECT_FALSE(stock.loading());
    EXPECT_EQ(tokens->token, QStringLiteral("tok-2"));
    // The store kept the session: nothing to say about it.
    EXPECT_EQ(nav()->messages()->currentText(), QString());
    // The login page's own wait ends after the gate replaced it; it must find the page gone quietly.
    ASSERT_EQ(signInTimers.count(), 1u);
    EXPECT_EQ(signInTimers.at(0).interval(), std::chrono::milliseconds(LoginScreen::kMinBusyMs));
    EXPECT_TRUE(signInTimers.at(0).fire());
    EXPECT_EQ(screen(), RootGate::Screen::Shell);
    EXPECT_EQ(nav()->depth(), 1);
}

TEST_F(AppStartupTest, ASignInOnAComputerWithoutAPasswordStoreSaysSoOnceAndKeepsTheTokenNowhere) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    tokens->failWrite = true;
    server.on("POST", "/auth/login", FakeReply::json(200, {{"token", "tok-4"}, {"user", kUser}}));
    testsupport::ManualTimers signInTimers;
    AppStartupOptions o = options();
    o.makeSignInTimer = signInTimers.factory();
    launch(std::move(o));
    signInOnTheLoginPage();
    ASSERT_TRUE(waitUntil([&] { return screen() == RootGate::Screen::Shell; }));
    EXPECT_TRUE(auth().isLoggedIn());
    EXPECT_EQ(nav()->messages()->currentText(), RootGate::kSessionNotKept);
    // It stays until dismissed, past the login page's own wait.
    EXPECT_FALSE(nav()->messages()->hidesByItself());
    ASSERT_EQ(signInTimers.count(), 1u);
    EXPECT_TRUE(signInTimers.at(0).fire());
    EXPECT_EQ(nav()->messages()->currentText(), RootGate::kSessionNotKept);
    EXPECT_EQ(tokens->token, std::nullopt);
    QFile prefs(prefsPath());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_FALSE(prefs.readAll().contains("tok-4"));

    // Said once: the profile refreshes that follow say nothing more.
    nav()->messages()->clear();
    testsupport::awaitTask(auth().refreshMe());
    QApplication::processEvents();
    EXPECT_EQ(nav()->messages()->currentText(), QString());
}

TEST_F(AppStartupTest, ASuccessfulSignUpLandsOnTheShellWithNoSignInPageLeft) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    server.on("POST", "/auth/register", FakeReply::json(201, {{"token", "tok-3"}, {"user", kUser}}));
    testsupport::ManualTimers signInTimers;
    AppStartupOptions o = options();
    o.makeSignInTimer = signInTimers.factory();
    launch(std::move(o));
    testsupport::clickThroughWindow(nav()->topPage()->findChild<QPushButton*>(QStringLiteral("signupLink")));
    ASSERT_EQ(nav()->depth(), 2);
    QWidget* signup = nav()->topPage();
    signup->findChild<LabeledField*>(QStringLiteral("signupName"))->setText(QStringLiteral("Asha"));
    signup->findChild<LabeledField*>(QStringLiteral("signupEmail"))->setText(QStringLiteral("asha@shop.in"));
    signup->findChild<LabeledField*>(QStringLiteral("signupPassword"))->setText(QStringLiteral("secret123"));
    testsupport::clickThroughWindow(signup->findChild<QPushButton*>(QStringLiteral("signupSubmit")));
    ASSERT_TRUE(waitUntil([&] { return screen() == RootGate::Screen::Shell; }));
    // The sign-up page's own wait ends after the gate replaced the pages.
    ASSERT_EQ(signInTimers.count(), 1u);
    EXPECT_TRUE(signInTimers.at(0).fire());
    EXPECT_EQ(nav()->depth(), 1);
    EXPECT_EQ(nav()->topPage()->objectName(), QStringLiteral("testShell"));
}

TEST_F(AppStartupTest, ARejectedTokenStopsSyncClosesDialogAndSubPageAndAsksToLogInAgain) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    storeSession(QStringLiteral("tok-1"));
    server.on("GET", "/sync/pull", FakeReply::json(503, Json::object()));
    launch();
    ASSERT_TRUE(waitUntil([&] { return syncRequests() > 0 && !sync().isRunning(); }));
    QWidget* shell = nav()->topPage();
    [[maybe_unused]] auto sub = nav()->push(AdaptiveLayout::route(shell, new QWidget));
    [[maybe_unused]] auto dialog = nav()->push({new QWidget, RouteKind::Dialog, 420});
    ASSERT_EQ(nav()->depth(), 3);

    server.on("GET", "/sync/pull", FakeReply::json(401, {{"message", "Unauthenticated."}}));
    server.on("POST", "/sync/push", FakeReply::json(401, {{"message", "Unauthenticated."}}));
    [[maybe_unused]] auto run = sync().syncNow();
    ASSERT_TRUE(waitUntil([&] { return screen() == RootGate::Screen::Login; }));
    EXPECT_EQ(nav()->depth(), 1);
    EXPECT_FALSE(sync().isStarted());
    EXPECT_FALSE(auth().isLoggedIn());
    EXPECT_EQ(tokens->token, std::nullopt);
    EXPECT_EQ(nav()->topPage()->findChild<PlainLabel*>(QStringLiteral("authSubtitle"))->text(),
              QStringLiteral("Your session has expired. Please log in again."));
    // No more sync requests once stopped: once the abandoned run has ended, nothing runs and no period or
    // local change can start a run.
    ASSERT_TRUE(settle());
    EXPECT_FALSE(sync().isStarted());
    const size_t before = syncRequests();
    sync().onLocalChange();
    EXPECT_FALSE(sync().isRunning());
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_EQ(syncRequests(), before);
}

// Signing in again as the account used before signs out first, and the gate makes the login page on
// that sign-out: the page shows the address it was asked for all the same.
TEST_F(AppStartupTest, SigningInAgainAsThePreviousAccountFillsItsAddressOnTheLoginPage) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    storeSession(QStringLiteral("tok-1"));
    server.on("POST", "/auth/logout", FakeReply::json(200, Json::object()).after(200ms));
    launch();
    ASSERT_EQ(screen(), RootGate::Screen::Shell);
    const QString previous = QString::fromStdString(std::string("old") + "@shop.in");
    testsupport::awaitTask(auth().signInAgainAs(previous));
    ASSERT_EQ(screen(), RootGate::Screen::Login);
    QWidget* login = nav()->topPage();
    EXPECT_EQ(login->findChild<LabeledField*>(QStringLiteral("loginEmail"))->text(), previous);
    EXPECT_EQ(login->findChild<PlainLabel*>(QStringLiteral("authSubtitle"))->text(),
              QStringLiteral("Log in as old@shop.in to upload the changes saved on this device."));
}

TEST_F(AppStartupTest, ReturningToTheForegroundSyncsAndRefreshesTheAccountWhichStartsSyncAgain) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    storeSession(QStringLiteral("tok-1"));
    testsupport::ManualTimers timers;
    AppStartupOptions o = options();
    o.makeTimer = timers.factory();
    launch(std::move(o));
    ASSERT_TRUE(waitUntil([&] { return syncRequests() > 0 && profileRequests() > 0; }));
    ASSERT_TRUE(settle());
    const size_t syncs = syncRequests();
    const size_t profiles = profileRequests();
    startup->lifecycle()->handleStateChange(Qt::ApplicationActive);
    startup->lifecycle()->handleStateChange(Qt::ApplicationInactive);
    startup->lifecycle()->handleStateChange(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return syncRequests() > syncs && profileRequests() > profiles; }));

    // Each notification of the session while signed in starts sync again: a run at once and the
    // 60-second period afresh.
    ASSERT_TRUE(settle());
    const size_t settled = syncRequests();
    testsupport::ManualTimer& period = timers.at(0);
    EXPECT_EQ(period.interval(), 60s);
    const int periodStarts = period.starts();
    QSignalSpy changed(&auth(), &AuthService::changed);
    testsupport::awaitTask(auth().refreshMe());
    EXPECT_GE(changed.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return syncRequests() > settled; }));
    EXPECT_EQ(period.starts(), periodStarts + changed.count());
    EXPECT_TRUE(period.isActive());
    EXPECT_TRUE(sync().isStarted());
}

TEST_F(AppStartupTest, TheAccountRefreshTimerActsOnlyWhileSignedIn) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn ? "signed in" : "signed out");
        if (signedIn)
            storeSession(QStringLiteral("tok-1"));
        testsupport::ManualTimers timers;
        AppStartupOptions o = options();
        o.makeTimer = timers.factory();
        launch(std::move(o));
        // One refresh at start-up when signed in.
        ASSERT_TRUE(waitUntil([&] { return profileRequests() == (signedIn ? 1u : 0u); }));
        ASSERT_TRUE(settle());
        testsupport::ManualTimer* hourly = timerOf(timers, std::chrono::hours(1));
        ASSERT_NE(hourly, nullptr);
        EXPECT_FALSE(hourly->isSingleShot());
        EXPECT_TRUE(hourly->isActive());
        for (int hour = 1; hour <= 2; ++hour) {
            ASSERT_TRUE(hourly->fire());
            if (signedIn) {
                ASSERT_TRUE(waitUntil([&] { return profileRequests() == 1u + hour; }));
            } else {
                // A refresh would have been sent at once.
                EXPECT_EQ(ApiClient::openExchanges(), 0);
                EXPECT_EQ(profileRequests(), 0u);
            }
            ASSERT_TRUE(settle());
        }
        close();
    }
}

TEST_F(AppStartupTest, AFailedPreparationNamesTheCauseAndExitsWithOneWhenClosed) {
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Case {
        const char* name;
        std::function<void(AppStartupOptions&)> spoil;
        QString causePart;
    };
    const Case cases[] = {
        {"data folder under a file",
         [&](AppStartupOptions& o) { o.dataDirectory = blocker.fileName() + QStringLiteral("/support"); },
         QStringLiteral("cannot be created")},
        {"settings file that is a folder", [&](AppStartupOptions& o) { o.settingsFile = dir.path(); },
         QStringLiteral("settings file")},
        {"server address that is not https",
         [&](AppStartupOptions& o) { o.api.baseUrl = QStringLiteral("http://example.com/api/v1"); },
         QStringLiteral("server address")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AppStartupOptions o = options();
        c.spoil(o);
        launch(std::move(o));
        expectFailureShown(c.causePart, log);
        close();
    }
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(AppStartupTest, TheSignedInPageIsTheMainShell) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    storeSession(QStringLiteral("tok-1"));
    AppStartupOptions o = options();
    o.shell = {};
    launch(std::move(o));
    ASSERT_EQ(screen(), RootGate::Screen::Shell);
    EXPECT_NE(qobject_cast<MainShell*>(nav()->topPage()), nullptr);
    // A profile refresh notifies the sign-in service; the shell stays the same page.
    QWidget* shell = nav()->topPage();
    ASSERT_TRUE(waitUntil([&] { return profileRequests() > 0; }));
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_EQ(nav()->topPage(), shell);
}

TEST_F(AppStartupTest, AStockDatabaseThatCannotBeUsedStopsTheStartAndIsKeptAsItWas) {
    const QString folder = dataFolder();
    const QString path = QDir(folder).filePath(AppStartup::kDatabaseFile);
    const auto writeNoise = [&] {
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        QRandomGenerator(16).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(noise);
    };
    const auto setMode = [](const QString& target, QFile::Permissions mode) {
        ASSERT_TRUE(QFile::setPermissions(target, mode));
    };
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions folderMode = readWrite | QFile::ExeOwner;
    // A folder elsewhere that holds the file the data folder's tovrin.db leads to.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QString linked = QDir(elsewhere).filePath(AppStartup::kDatabaseFile);
    struct Case {
        const char* name;
        std::function<void()> make;  // the file as it is found
        std::function<void()> spoil; // its permissions, after its bytes were noted
        QString causePart;
    };
    const Case cases[] = {
        {"random bytes", writeNoise, [] {},
         QStringLiteral("could not be opened: the file is not a database")},
        // Files of the release before lack the report indexes, which an opening that wrote before
        // judging would add.
        {"a damaged page",
         [&] { testsupport::writeDatabaseWithDamagedPage(path, testsupport::Release::Previous); }, [] {},
         QStringLiteral("could not be opened: the file is damaged")},
        {"an unreadable file", [&] { testsupport::writeDatabase(path); }, [&] { setMode(path, {}); },
         QStringLiteral("could not be opened: the file cannot be read")},
        {"a read-only file", [&] { testsupport::writeDatabase(path, 0, testsupport::Release::Previous); },
         [&] { setMode(path, QFile::ReadOwner); },
         QStringLiteral("could not be opened: the file is read-only, so no change could be saved")},
        {"a read-only folder", [&] { testsupport::writeDatabase(path); },
         [&] { setMode(folder, QFile::ReadOwner | QFile::ExeOwner); },
         QStringLiteral("could not be opened: the data folder %1 is read-only").arg(folder)},
        {"a folder in its place", [&] { ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside"))); },
         [] {}, QStringLiteral("could not be opened: there is a folder in its place")},
        {"a newer schema", [&] { testsupport::writeDatabase(path, Schema::version + 1); }, [] {},
         QStringLiteral("written by a newer version of Quillora")},
        // SQLite's own answer to it quoted the statement that met the other program's table.
        {"another program's file",
         [&] {
             SqliteConnection other(path);
             other.exec("CREATE TABLE products (code TEXT PRIMARY KEY, label TEXT)");
             other.exec("INSERT INTO products VALUES ('A1', 'Soap')");
         },
         [] {}, QStringLiteral("could not be opened: the file belongs to another program, not to Quillora.")},
        // Many programs set a data version: one of ours, or one above it, does not make the file ours.
        {"another program's file with data version 1", [&] { testsupport::writeForeignDatabase(path, 1); },
         [] {}, QStringLiteral("could not be opened: the file belongs to another program, not to Quillora.")},
        {"another program's file with data version 7", [&] { testsupport::writeForeignDatabase(path, 7); },
         [] {}, QStringLiteral("could not be opened: the file belongs to another program, not to Quillora.")},
        // The file is writable, but SQLite keeps the journal of every change beside it: each save would
        // fail, so the start does.
        {"a writable file in a read-only folder",
         [&] {
             testsupport::writeDatabase(linked);
             ASSERT_TRUE(QFile::link(linked, path));
         },
         [&] { setMode(elsewhere, QFile::ReadOwner | QFile::ExeOwner); },
         QStringLiteral("could not be opened: the folder %1 is read-only, so no change could be saved")
             .arg(elsewhere)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& place : {folder, elsewhere}) {
            if (QFileInfo::exists(place)) {
                QFile::setPermissions(place, folderMode);
                QFile::setPermissions(QDir(place).filePath(AppStartup::kDatabaseFile), readWrite);
                ASSERT_TRUE(QDir(place).removeRecursively());
            }
            ASSERT_TRUE(QDir().mkpath(place));
        }
        c.make();
        const QByteArray before = testsupport::fileBytes(path);
        const auto entries = [&] {
            const auto all = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
            return QDir(folder).entryList(all) + QDir(elsewhere).entryList(all);
        };
        const QStringList entriesBefore = entries();
        c.spoil();
        {
            // The database worker starts inside, so it meets the permissions as a user does.
            testsupport::ObeyFilePermissions obey;
            DatabaseHelper caseDb(path);
            AppStartupOptions o = options();
            o.database = &caseDb;
            LogCapture log;
            // The file is checked while the first page is made; that page never shows.
            ShownMainWindows windows;
            launch(std::move(o));
            EXPECT_EQ(windows.count, 0);
            const QString shown = expectFailureShown(c.causePart, log);
            EXPECT_TRUE(shown.startsWith(QStringLiteral("The stock database "))) << shown.toStdString();
            EXPECT_TRUE(shown.contains(path)) << shown.toStdString();
            // Plain words: no statement of SQLite's.
            for (const char* sql : {"CREATE", "SELECT", "PRAGMA", "INSERT"})
                EXPECT_FALSE(shown.contains(QLatin1String(sql))) << shown.toStdString();
            close();
        }
        QFile::setPermissions(folder, folderMode);
        QFile::setPermissions(elsewhere, folderMode);
        QFile::setPermissions(path, readWrite);
        // Never recreated or overwritten: the same bytes, and no file left beside it.
        EXPECT_EQ(testsupport::fileBytes(path), before);
        EXPECT_EQ(entries(), entriesBefore);
    }
    EXPECT_EQ(server.requests().size(), 0u);
}

// A file of the release before, which lacks the report indexes, and here two of the others besides, gets
// every index it lacks once it was judged sound, while the first page shows. When they cannot be added (a
// full disk; here a table in the place of one) the program runs on without them, its reports too, and the
// next start adds them.
TEST_F(AppStartupTest, IndexesThatCannotBeAddedLeaveTheProgramRunningAndTheNextStartAddsThem) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    const QString path = QDir(dataFolder()).filePath(AppStartup::kDatabaseFile);
    ASSERT_TRUE(QDir().mkpath(dataFolder()));
    testsupport::writeDatabase(path, 0, testsupport::Release::Previous);
    std::vector<std::string_view> ours = Schema::indexNames();
    ours.insert(ours.end(), Schema::openingIndexNames().begin(), Schema::openingIndexNames().end());
    SqliteConnection(path).exec("DROP INDEX idx_batches_product; DROP INDEX idx_inv_mov_batch");
    const std::string inTheWay(Schema::openingIndexNames().back());
    SqliteConnection(path).exec("CREATE TABLE " + inTheWay + " (x)");
    // Sent after the jobs of the start, so it runs once the indexes were tried.
    const auto indexesHeld = [&ours](DatabaseHelper& helper) {
        return testsupport::awaitTask(helper.run([&ours](SqliteConnection& conn) {
            std::size_t found = 0;
            for (std::string_view index : ours) {
                SqliteStatement st =
                    conn.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
                st.bindAll(index);
                found += st.step() && st.int64(0) == 1 ? 1 : 0;
            }
            return found;
        }));
    };
    const std::size_t held = ours.size() - Schema::openingIndexNames().size() - 2;
    {
        DatabaseHelper first(path);
        AppStartupOptions o = options();
        o.database = &first;
        LogCapture log;
        launch(std::move(o));
        ASSERT_FALSE(startup->hasFailed()) << startup->failure()->toStdString();
        EXPECT_EQ(screen(), RootGate::Screen::Login);
        EXPECT_EQ(indexesHeld(first), held) << "none of them, not half";
        EXPECT_TRUE(log.joined().contains(
            QStringLiteral("[Startup] the database's missing indexes could not be added")))
            << log.joined().toStdString();
        EXPECT_NO_THROW(testsupport::awaitTask(ReportRepository(first).stockAsOf()));
        close();
    }
    SqliteConnection(path).exec("DROP TABLE " + inTheWay);
    {
        DatabaseHelper next(path);
        AppStartupOptions o = options();
        o.database = &next;
        launch(std::move(o));
        ASSERT_FALSE(startup->hasFailed()) << startup->failure()->toStdString();
        EXPECT_EQ(indexesHeld(next), ours.size());
        close();
    }
}

TEST_F(AppStartupTest, ANewDataFolderAndDatabaseAreReadableByTheirOwnerOnly) {
    launch();
    ASSERT_FALSE(startup->hasFailed()) << startup->failure()->toStdString();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions folder = QFile::permissions(dataFolder());
    EXPECT_EQ(folder & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(folder & others, QFile::Permissions());
    const QFile::Permissions file = QFile::permissions(startup->databasePath());
    EXPECT_EQ(file & (QFile::ReadOwner | QFile::WriteOwner), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(file & others, QFile::Permissions());
    // The database was opened and given its schema while starting, before any screen asked for it.
    SqliteConnection conn(startup->databasePath(), SqliteConnection::Mode::ReadOnly);
    EXPECT_EQ(conn.scalar("PRAGMA user_version"), SqliteValue(qint64(Schema::version)));
}

TEST_F(AppStartupTest, ASecondStartOnTheSameDataFolderBringsTheFirstForwardAsItWasAndEndsWithZero) {
    writePrefs({{QStringLiteral("onboarded"), true}});
    AppStartup& first = launch();
    ASSERT_FALSE(first.hasFailed());
    QWidget* window = first.window()->window();
    QSignalSpy forward(&first, &AppStartup::comeForwardRequested);
    // Minimised from either state, the window comes back in it.
    for (const Qt::WindowState before : {Qt::WindowMaximized, Qt::WindowNoState}) {
        SCOPED_TRACE(before == Qt::WindowMaximized ? "maximised" : "normal");
        window->setWindowState(before);
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(window->isMinimized());
        DatabaseHelper otherDb(db.path());
        AppStartupOptions o = options();
        o.database = &otherDb;
        AppStartup second(std::move(o));
        QSignalSpy exit(&second, &AppStartup::exitRequested);
        LogCapture log;
        testsupport::awaitTask(second.start());
        ASSERT_EQ(exit.count(), 1);
        EXPECT_EQ(exit.at(0).at(0).toInt(), 0);
        EXPECT_TRUE(second.handedOver());
        EXPECT_FALSE(second.hasFailed());
        EXPECT_EQ(second.window(), nullptr);
        EXPECT_EQ(second.errorWindow(), nullptr);
        EXPECT_TRUE(log.joined().contains(QStringLiteral("its window was brought forward")))
            << log.joined().toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), before);
    }
    EXPECT_EQ(forward.count(), 2);
}

TEST_F(AppStartupTest, SystemDefaultFollowsTheDesktopsColourSchemeFromTheFirstFrameWithACrossFade) {
    testsupport::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    testsupport::FakeColorSchemePortal portal(bus.connect(QStringLiteral("portal")), 1);
    ASSERT_TRUE(portal.publish());
    writePrefs({{QStringLiteral("onboarded"), true}});
    AppStartupOptions o = options();
    o.sessionBus = bus.connect(QStringLiteral("app"));
    {
        ShownMainWindows shown;
        launch(std::move(o));
        ASSERT_TRUE(shown.darkAtFirst.has_value());
        EXPECT_TRUE(*shown.darkAtFirst) << "the window showed the light theme first";
    }
    MainWindow* window = startup->window();
    EXPECT_EQ(window->findChild<ThemeCrossFade*>(), nullptr) << "nothing fades before the first frame";

    // The desktop turns light: the window fades from its old look into the new one.
    portal.setScheme(2);
    ASSERT_TRUE(waitUntil([] { return !AppTheme::isDark(nullptr); }));
    auto* fade = window->findChild<ThemeCrossFade*>();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isVisible());
    EXPECT_EQ(fade->geometry(), window->rect());
    EXPECT_TRUE(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(fade->animation()->duration(), 200);
    fade->animation()->setCurrentTime(200);
    ASSERT_TRUE(waitUntil([&] { return window->findChild<ThemeCrossFade*>() == nullptr; }));

    // A theme the user chose holds whatever the desktop says.
    ASSERT_TRUE(startup->services().settings->setThemeMode(ThemeMode::Light));
    QSignalSpy heard(startup->systemTheme(), &SystemTheme::changed);
    portal.setScheme(1);
    ASSERT_TRUE(heard.wait(testsupport::kEventWaitMs));
    EXPECT_TRUE(startup->systemTheme()->prefersDark());
    EXPECT_FALSE(AppTheme::isDark(nullptr));
    ASSERT_TRUE(startup->services().settings->setThemeMode(ThemeMode::System));
    EXPECT_TRUE(waitUntil([] { return AppTheme::isDark(nullptr); }));
    close();
}

// The first frame waits for the desktop's colour scheme 300 ms at most: a portal slower than that finds
// the window shown in the light theme, and turns it dark when its answer comes.
TEST_F(AppStartupTest, TheFirstFrameWaitsForASlowDesktopPortalThreeHundredMillisecondsAtMost) {
    testsupport::PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    testsupport::FakeColorSchemePortal portal(bus.connect(QStringLiteral("portal")), 1, {.holdReads = true});
    ASSERT_TRUE(portal.publish());
    writePrefs({{QStringLiteral("onboarded"), true}});
    testsupport::ManualTimers waits;
    AppStartupOptions o = options();
    o.sessionBus = bus.connect(QStringLiteral("app"));
    o.makeThemeWaitTimer = waits.factory();
    ShownMainWindows shown;
    startup = std::make_unique<AppStartup>(std::move(o));
    QCoro::Task<> starting = startup->start();
    // The portal was asked and holds its answer; the first frame waits for it, and nothing shows yet.
    ASSERT_TRUE(waitUntil([&] { return !portal.reads().isEmpty() && waits.count() == 1; }));
    EXPECT_EQ(waits.at(0).interval(), 300ms);
    EXPECT_TRUE(waits.at(0).isActive());
    EXPECT_EQ(startup->window(), nullptr);
    EXPECT_EQ(shown.count, 0);

    // The time is up: the window shows, light, without the answer.
    ASSERT_TRUE(waits.at(0).fire());
    testsupport::awaitTask(std::move(starting));
    ASSERT_FALSE(startup->hasFailed());
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.darkAtFirst, std::optional<bool>(false));
    // The answer that comes later still turns it dark.
    portal.answerHeldReads();
    EXPECT_TRUE(waitUntil([] { return AppTheme::isDark(nullptr); }));
    close();
}
