#include "app/AppStartup.h"

#include "app/AppLifecycle.h"
#include "app/MainWindow.h"
#include "app/StartupErrorWindow.h"
#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "data/repositories/OutboxNotifier.h"
#include "presentation/screens/ProfileScreen.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"
#include "services/DBusNotificationBackend.h"
#include "services/DeviceId.h"
#include "services/KeychainTokenStore.h"
#include "services/NotificationService.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"
#include "theme/SystemTheme.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace {

// A failed preparation step, with the sentence the failure window shows.
class StartupFailure : public std::runtime_error {
public:
    explicit StartupFailure(const QString& cause)
        : std::runtime_error(cause.toStdString()) {}
};

QCoro::Task<QString> readyText(QString text) {
    co_return text;
}

QString settingsStatusText(QSettings::Status status) {
    return status == QSettings::FormatError ? QStringLiteral("it is damaged")
                                            : QStringLiteral("it cannot be accessed");
}

} // namespace

AppStartup::AppStartup(AppStartupOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_clock(m_options.clock ? m_options.clock : &SystemClock::instance())
    , m_database(m_options.database)
    , m_notifications(m_options.notifications) {
    m_accountRefresh.setInterval(m_options.accountRefreshPeriod);
}

AppStartup::~AppStartup() = default;

QCoro::Task<> AppStartup::start() {
    // English (India) is the app's one locale: dates, digit grouping and the toolkit's own texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::India));
    applyTheme();
    try {
        co_await prepare();
    } catch (const StartupFailure& failure) {
        fail(QString::fromStdString(failure.what()));
        co_return;
    } catch (const std::exception& error) {
        fail(QStringLiteral("An unexpected error stopped the start: %1")
                 .arg(QString::fromStdString(error.what())));
        co_return;
    }
    createServices();
    showRoot();
    co_await startBackgroundServices();
}

QCoro::Task<> AppStartup::prepare() {
    // The application-support folder. The database itself opens on first use.
    const QString folder = m_options.dataDirectory.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : m_options.dataDirectory;
    if (folder.isEmpty())
        throw StartupFailure(
            QStringLiteral("This computer does not say where programs may keep their data."));
    if (!QDir().mkpath(folder))
        throw StartupFailure(
            QStringLiteral("The data folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder)));
    if (!m_database) {
        m_ownDatabase = std::make_unique<DatabaseHelper>(QDir(folder).filePath(kDatabaseFile));
        m_database = m_ownDatabase.get();
    }
    m_dbPath = m_database->path();

    // The preferences, loaded with their defaults.
    m_prefs = m_options.settingsFile.isEmpty()
                  ? std::make_unique<QSettings>()
                  : std::make_unique<QSettings>(m_options.settingsFile, QSettings::IniFormat);
    if (m_prefs->status() != QSettings::NoError)
        throw StartupFailure(
            QStringLiteral("The settings file %1 cannot be read: %2.")
                .arg(QDir::toNativeSeparators(m_prefs->fileName()), settingsStatusText(m_prefs->status())));
    m_settings = std::make_unique<SettingsService>();
    m_settings->init(*m_prefs);

    // The installation id; without a place to keep it every start would be a new installation.
    m_deviceId = DeviceId::get(*m_prefs);
    if (m_deviceId.isEmpty() || m_prefs->status() != QSettings::NoError)
        throw StartupFailure(
            QStringLiteral("The settings file %1 cannot be written: %2.")
                .arg(QDir::toNativeSeparators(m_prefs->fileName()), settingsStatusText(m_prefs->status())));

    // The session: the stored token and profile. An unreadable credential store leaves it signed out.
    std::unique_ptr<TokenStore> tokens =
        m_options.makeTokenStore ? m_options.makeTokenStore() : std::make_unique<KeychainTokenStore>();
    try {
        m_auth = std::make_unique<AuthService>(m_deviceId, *m_prefs, std::move(tokens), m_options.api);
    } catch (const std::invalid_argument& error) {
        throw StartupFailure(QStringLiteral("The server address of this build is not valid: %1")
                                 .arg(QString::fromStdString(error.what())));
    }
    co_await m_auth->init();
}

void AppStartup::createServices() {
    // The stock view loads in the background; screens first see it loading.
    m_stock = std::make_unique<MedicineProvider>(*m_database, *m_clock);
    m_stock->setWarningDays(m_settings->warningDays());
    [[maybe_unused]] auto firstLoad = m_stock->load();

    AuthService* auth = m_auth.get();
    const auto current = [](const std::optional<QString>& value) -> std::optional<QString> {
        return value && !value->isEmpty() ? value : std::nullopt;
    };
    SyncEngineOptions syncOptions{m_options.api, m_options.syncPeriod, m_options.syncDebounce};
    m_sync = std::make_unique<SyncEngine>([id = m_deviceId] { return readyText(id); },
                                          [auth, current] { return current(auth->token()); },
                                          [auth] { return auth->email(); }, [auth] { return auth->userId(); },
                                          *m_database, syncOptions, *m_clock);
    // Every committed local change is pushed soon.
    connect(&m_database->outboxNotifier(), &OutboxNotifier::queued, m_sync.get(), &SyncEngine::onLocalChange);
    MedicineProvider* stock = m_stock.get();
    m_sync->setOnDataChanged([stock] { [[maybe_unused]] auto reload = stock->load(); });
    m_sync->setOnSessionRejected([hook = auth->sessionRejectedHook()](const QString& token) { hook(token); });

    m_services.settings = m_settings.get();
    m_services.auth = auth;
    m_services.stock = stock;
    m_services.sync = m_sync.get();
    // The scheduler is made here, so every screen finds it; it is set up in the background.
    if (!m_notifications) {
        m_ownNotificationBackend = std::make_unique<DBusNotificationBackend>(*m_clock);
        m_ownNotifications =
            std::make_unique<NotificationService>(*m_ownNotificationBackend, *m_database, *m_clock);
        m_notifications = m_ownNotifications.get();
    }
    m_services.notifications = m_notifications;
    m_services.clock = m_clock;
    m_services.deviceId = m_deviceId;
    m_services.api = m_options.api;
    m_screens = std::make_unique<ScreenRegistry>(m_services);
    m_services.screens = m_screens.get();
    m_screens->set(ScreenId::Profile, [](AppServices& s, const QVariant&) { return new ProfileScreen(s); });

    // Sync follows the session from now on, starting with the state just loaded.
    m_wasLoggedIn = auth->isLoggedIn();
    connect(auth, &AuthService::changed, this, &AppStartup::followLogin);
    followLogin();

    m_lifecycle = std::make_unique<AppLifecycle>(qGuiApp);
    connect(m_lifecycle.get(), &AppLifecycle::resumed, this, &AppStartup::onResumed);

    connect(&m_accountRefresh, &QTimer::timeout, this, &AppStartup::refreshAccountIfSignedIn);
    m_accountRefresh.start();
}

void AppStartup::showRoot() {
    connect(m_settings.get(), &SettingsService::changed, this, [this] {
        m_stock->setWarningDays(m_settings->warningDays());
        applyTheme();
    });
    applyTheme();
    m_window = std::make_unique<MainWindow>();
    m_window->setWindowTitle(kWindowTitle);
    m_gate = std::make_unique<RootGate>(*m_window->navigator(), m_services, m_options.shell);
    m_window->showCentred();
}

QCoro::Task<> AppStartup::startBackgroundServices() {
    refreshAccountIfSignedIn();
    if (const std::optional<QString> error = m_notifications->init())
        qWarning().noquote() << QStringLiteral("Notification init skipped: ") + *error;
    else if (!m_notifications->requestPermissions())
        qWarning().noquote() << QStringLiteral("Notification init skipped: permission was not given");
    m_notifications->watch(*m_settings);
    connect(m_stock.get(), &MedicineProvider::changed, m_notifications, &NotificationService::stockChanged);
    co_await refreshAlerts();
}

QCoro::Task<> AppStartup::refreshAlerts() {
    const SettingsService& s = *m_settings;
    try {
        co_await m_notifications->refreshAll(s.reminderTime().hour(), s.reminderTime().minute(),
                                             s.notifExpiry(), s.notifLowStock(), s.warningDays());
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Alert scheduling skipped: ") +
                                    QString::fromUtf8(error.what());
    }
}

void AppStartup::followLogin() {
    const bool loggedIn = m_auth->isLoggedIn();
    if (loggedIn)
        m_sync->start();
    else
        m_sync->stop();
    // Signed out (by the user or by a rejected token): close every page and dialog over the first one.
    if (m_wasLoggedIn && !loggedIn && m_window)
        m_window->navigator()->popUntilFirst();
    m_wasLoggedIn = loggedIn;
}

void AppStartup::refreshAccountIfSignedIn() {
    if (m_auth && m_auth->isLoggedIn()) [[maybe_unused]]
        auto refresh = m_auth->refreshMe();
}

void AppStartup::onResumed() {
    [[maybe_unused]] auto sync = m_sync->syncNow();
    refreshAccountIfSignedIn();
}

void AppStartup::fail(const QString& cause) {
    m_failure = cause;
    qCritical().noquote() << QStringLiteral("[Startup] Quillora could not start: ") + cause;
    m_errorWindow = std::make_unique<StartupErrorWindow>(cause);
    connect(m_errorWindow.get(), &StartupErrorWindow::closed, this,
            [this] { Q_EMIT exitRequested(kFailureExitCode); });
    m_errorWindow->show();
}

void AppStartup::applyTheme() {
    const SystemTheme fallback;
    const SystemTheme& system = m_options.systemTheme ? *m_options.systemTheme : fallback;
    const int mode = m_settings ? static_cast<int>(m_settings->themeMode()) : 0;
    const bool dark = AppTheme::brightnessFor(mode, system) == Brightness::Dark;
    if (m_dark == dark)
        return;
    m_dark = dark;
    AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
}
