#pragma once

#include "app/RootGate.h"
#include "core/Timer.h"
#include "presentation/AppServices.h"
#include "services/ApiClient.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AccountingApi;
class AppLifecycle;
class AuthService;
class AvatarFetcher;
class BillingApi;
class Clock;
class DatabaseHelper;
class DesktopColorScheme;
class InvoiceScanService;
class MainWindow;
class MedicineCatalog;
class MedicineProvider;
class NotificationBackend;
class NotificationService;
class PluginRegistry;
class QSettings;
class QWidget;
class ReportsApi;
class ScreenRegistry;
class SettingsService;
class SingleInstance;
class StartupErrorWindow;
class SyncEngine;
class SystemTheme;
class TokenStore;

// What the composition root may be handed instead of its defaults. A release build keeps every default:
// the built-in server URL, the operating system's credential store, the platform's preferences store,
// the application-support folder, the process-wide database and notification service, the system clock.
// Tests point these at a loopback server and temporary files.
struct AppStartupOptions {
    ApiClientOptions api;
    // Empty: the secure store of the platform services (PluginRegistry::makeTokenStore).
    std::function<std::unique_ptr<TokenStore>()> makeTokenStore;
    // The platform services the host registered; null: every desktop service (PluginRegistry::registerAll).
    PluginRegistry* plugins = nullptr;
    // The engine's view the pages are drawn into; null: the app's own top-level window (tests, tools).
    QWidget* view = nullptr;
    // An INI file for the preferences; empty: the platform's preferences store.
    QString settingsFile;
    // The application-support folder that holds tovrin.db; empty: QStandardPaths::AppDataLocation.
    QString dataDirectory;
    // Null: a database helper over tovrin.db in the data folder, and a notification service over the
    // desktop's notifications, both made and owned by start-up.
    DatabaseHelper* database = nullptr;
    NotificationService* notifications = nullptr;
    // Null: the system clock.
    const Clock* clock = nullptr;
    // Null: the operating system's light or dark preference, on Linux the desktop portal's colour scheme
    // read over `sessionBus`.
    const SystemTheme* systemTheme = nullptr;
    // Empty: the session bus.
    std::optional<QDBusConnection> sessionBus;
    std::chrono::milliseconds syncPeriod{60000};
    std::chrono::milliseconds syncDebounce{2000};
    // Empty: Qt timers for the sync's period and debounce and for the account refresh.
    TimerFactory makeTimer;
    std::chrono::milliseconds accountRefreshPeriod{std::chrono::hours(1)};
    // Empty: a Qt timer for the longest wait of the first frame for the desktop's colour scheme.
    TimerFactory makeThemeWaitTimer;
    // Empty: the sign-in pages' own precise timers for the least time their buttons show as busy.
    TimerFactory makeSignInTimer;
    // Empty: the app's main shell (RootGate::makeShell).
    RootGate::ShellFactory shell;
};

// The composition root: creates the long-lived services once, in order, wires their listeners and
// timers, shows the root gate in the host's view (or its own window without one), then starts the
// background services.
//
//     AppStartup startup;                       // the app's defaults
//     QObject::connect(&startup, &AppStartup::exitRequested, qApp, &QCoreApplication::exit);
//     startup.start();                          // not awaited; the event loop drives it
//     const int code = QApplication::exec();
//     return startup.hasFailed() ? AppStartup::kFailureExitCode : code;
//
// Only the preparation (folder, the one-copy lock, the stock database, preferences, installation id,
// stored session) is awaited; the database is checked on its worker while the services and the first
// page are made, and nothing is shown before its verdict (a sound file then gets the report indexes it
// lacks on the worker, while the first page shows). When it fails the cause is logged and shown in a
// StartupErrorWindow; closing that asks for exit code 1. When another copy already runs on the same data
// folder, it is asked to bring its window forward and exit code 0 is asked for at once (connect exitRequested
// queued, so a request made before the event loop runs is not lost). Everything lives as long as this object;
// the window goes first.
class AppStartup : public QObject {
    Q_OBJECT
public:
    static constexpr int kFailureExitCode = 1;
    static inline const QString kWindowTitle =
        QStringLiteral("Quillora \u2014 Medicine Stock & Expiry Tracker");
    static inline const QString kDatabaseFile = QStringLiteral("tovrin.db");

    explicit AppStartup(AppStartupOptions options = {}, QObject* parent = nullptr);
    ~AppStartup() override;

    // Runs start-up; completes once the background services have been started, or once the failure
    // window is shown. Call once.
    QCoro::Task<> start();

    [[nodiscard]] bool hasFailed() const { return m_failure.has_value(); }
    [[nodiscard]] const std::optional<QString>& failure() const { return m_failure; }
    [[nodiscard]] AppServices& services() { return m_services; }
    [[nodiscard]] MainWindow* window() const { return m_window.get(); }
    [[nodiscard]] RootGate* gate() const { return m_gate.get(); }
    [[nodiscard]] AppLifecycle* lifecycle() const { return m_lifecycle.get(); }
    [[nodiscard]] StartupErrorWindow* errorWindow() const { return m_errorWindow.get(); }
    [[nodiscard]] QSettings* preferences() const { return m_prefs.get(); }
    [[nodiscard]] const QString& databasePath() const { return m_dbPath; }
    // The light or dark preference of the system that "System default" follows.
    [[nodiscard]] const SystemTheme* systemTheme() const { return m_systemTheme; }

    // The account refresh of the hourly timer and of a return to the foreground: only when signed in.
    void refreshAccountIfSignedIn();
    // The reaction to a return of the window to the foreground.
    void onResumed();

    // True when another copy runs on the data folder and this start only brought it forward.
    [[nodiscard]] bool handedOver() const { return m_otherCopy; }

Q_SIGNALS:
    // The failure window was closed (code 1), or another copy took over this start (code 0).
    void exitRequested(int code);
    // A later start asked this copy to bring its window forward.
    void comeForwardRequested();

private:
    QCoro::Task<> prepare();
    QCoro::Task<std::optional<QString>> databaseVerdict();
    void createServices();
    void buildRoot();
    void showRoot();
    QCoro::Task<> startBackgroundServices();
    QCoro::Task<> refreshAlerts();
    void followLogin();
    void holdStockUntilFirstSync();
    void releaseStockAfterFirstSync();
    QCoro::Task<> handOverToOtherCopy();
    void bringForward();
    void fail(const QString& cause);
    void followSystemTheme();
    QCoro::Task<> awaitSystemTheme();
    void applyTheme();

    AppStartupOptions m_options;
    const Clock* m_clock;
    DatabaseHelper* m_database;
    NotificationService* m_notifications;
    QString m_deviceId;
    QString m_dbPath;
    std::optional<QString> m_failure;
    bool m_wasLoggedIn = false;
    // From a sign-in until the end of the first sync after it (the stock view reports loading).
    bool m_awaitingFirstSync = false;
    bool m_otherCopy = false;
    std::optional<bool> m_dark;
    // The desktop's colour scheme, when the options hand in no system theme.
    std::unique_ptr<DesktopColorScheme> m_colorScheme;
    std::unique_ptr<SystemTheme> m_ownSystemTheme;
    const SystemTheme* m_systemTheme = nullptr;

    // Made here unless the options hand them in; declared first so they go last.
    std::unique_ptr<DatabaseHelper> m_ownDatabase;
    // The open and check of the stock database, started by prepare() and awaited by start().
    std::optional<QCoro::Task<std::optional<QString>>> m_databaseCheck;
    std::unique_ptr<NotificationBackend> m_ownNotificationBackend;
    std::unique_ptr<NotificationService> m_ownNotifications;
    std::unique_ptr<PluginRegistry> m_ownPlugins;
    PluginRegistry* m_plugins;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<QSettings> m_prefs;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<MedicineProvider> m_stock;
    std::unique_ptr<SyncEngine> m_sync;
    std::unique_ptr<ApiClient> m_server;
    std::unique_ptr<BillingApi> m_billing;
    std::unique_ptr<AccountingApi> m_accounting;
    std::unique_ptr<AvatarFetcher> m_avatars;
    std::unique_ptr<MedicineCatalog> m_catalog;
    std::unique_ptr<InvoiceScanService> m_invoiceScans;
    std::unique_ptr<ReportsApi> m_reports;
    AppServices m_services;
    std::unique_ptr<ScreenRegistry> m_screens;
    std::unique_ptr<AppLifecycle> m_lifecycle;
    std::unique_ptr<Timer> m_accountRefresh;
    std::unique_ptr<StartupErrorWindow> m_errorWindow;
    // Declared last so it goes first: its pages hold on to the services above.
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<RootGate> m_gate;
};
