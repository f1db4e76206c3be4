#include "app/AppStartup.h"

#include "app/AppLifecycle.h"
#include "app/MainWindow.h"
#include "app/PortalSystemTheme.h"
#include "app/StartupDatabase.h"
#include "app/StartupErrorWindow.h"
#include "core/Clock.h"
#include "core/LoopbackAddress.h"
#include "core/Spawn.h"
#include "data/db/DatabaseHelper.h"
#include "data/repositories/OutboxNotifier.h"
#include "input/InputFilters.h"
#include "presentation/platform/PluginRegistry.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/AccountScreens.h"
#include "presentation/screens/billing/BillDetailScreen.h"
#include "presentation/screens/billing/BillsScreen.h"
#include "presentation/screens/billing/NewBillScreen.h"
#include "presentation/screens/billing/ShopSettingsScreen.h"
#include "presentation/screens/import/ImportScreens.h"
#include "presentation/screens/inventory/InventoryScreens.h"
#include "presentation/screens/medicine/AddEditMedicineScreen.h"
#include "presentation/screens/profile/ProfileScreen.h"
#include "presentation/screens/reports/ReportScreens.h"
#include "presentation/widgets/Navigator.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "services/AvatarFetcher.h"
#include "services/BillingApi.h"
#include "services/DBusNotificationBackend.h"
#include "services/DesktopColorScheme.h"
#include "services/DeviceId.h"
#include "services/InvoiceScanService.h"
#include "services/MedicineCatalog.h"
#include "services/NotificationService.h"
#include "services/ReportsApi.h"
#include "services/SettingsService.h"
#include "services/SingleInstance.h"
#include "services/TokenStore.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"
#include "theme/SystemTheme.h"
#include "theme/ThemeCrossFade.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <stdexcept>
#include <utility>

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

// Creates the data folder, readable by its owner only (it holds the account e-mail and the shop's
// prices). An existing folder keeps its permissions.
bool makeDataFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir();
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner) ||
           QFileInfo(folder).isDir();
}

// Plain http for pictures only when the app itself talks to a loopback server (tests, local work):
// a release build's server address is https, so its pictures must be too.
bool isLoopbackHttp(const QUrl& base) {
    return base.scheme() == QLatin1String("http") &&
           (base.host() == QLatin1String("localhost") || isLoopbackAddress(base.host()));
}

// Fires once a window has painted for the first time (on the next turn of the event loop, so the
// frame is on screen first), or after `fallback` when it never paints (shown minimised).
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget& window, std::chrono::milliseconds fallback)
        : m_window(window) {
        m_done.setSingleShot(true);
        m_done.start(fallback);
        window.installEventFilter(this);
    }

    [[nodiscard]] QTimer& done() { return m_done; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Paint) {
            m_window.removeEventFilter(this);
            m_done.start(0);
        }
        return false;
    }

private:
    QWidget& m_window;
    QTimer m_done;
};

// How long the first frame waits at most for the desktop's colour scheme, so a dark desktop does not see
// the light theme first; a portal that answers later still changes the theme then.
constexpr std::chrono::milliseconds kSystemThemeWait{300};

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
    , m_notifications(m_options.notifications)
    , m_plugins(m_options.plugins) {
    if (!m_plugins) {
        m_ownPlugins = std::make_unique<PluginRegistry>();
        m_ownPlugins->registerAll();
        m_plugins = m_ownPlugins.get();
    }
}

AppStartup::~AppStartup() = default;

QCoro::Task<> AppStartup::start() {
    // English (India) is the app's one locale, whatever the computer's is: dates, digit grouping, the
    // first day of the week and the toolkit's own texts. The host made its window before the app ran,
    // in the computer's locale, and a widget put in it takes the window's: the window takes the app's
    // too, so that every widget of the program is in one locale (a calendar made in one and shown in
    // the other moved its days one column under its ring).
    const QLocale appLocale(QLocale::English, QLocale::India);
    QLocale::setDefault(appLocale);
    if (QWidget* view = m_options.view)
        view->window()->setLocale(appLocale);
    std::optional<QString> failure;
    try {
        // The preparation runs up to its first wait (a returning user's stored session, read from the
        // credential store); the theme (the font database above all) is set up on this thread
        // meanwhile, as the stock database is checked on its worker.
        QCoro::Task<> preparing = prepare();
        if (!m_otherCopy)
            followSystemTheme();
        installInputFilters();
        applyTheme();
        co_await std::move(preparing);
        if (m_otherCopy) {
            co_await handOverToOtherCopy();
            co_return;
        }
        // The first page is built in the desktop's theme, not changed to it once built.
        co_await awaitSystemTheme();
        createServices();
        buildRoot();
    } catch (const StartupFailure& error) {
        failure = QString::fromStdString(error.what());
    } catch (const std::exception& error) {
        failure = QStringLiteral("An unexpected error stopped the start: %1")
                      .arg(QString::fromStdString(error.what()));
    }
    // The stock database was opened and checked on its worker meanwhile; its verdict comes before
    // anything is shown or read from it.
    std::optional<QString> problem = co_await databaseVerdict();
    if (problem && !failure)
        failure = std::move(problem);
    if (failure) {
        m_gate.reset();
        m_window.reset();
        fail(*failure);
        co_return;
    }
    spawn(m_stock.get(), m_stock->load());
    // The file was judged sound and writable: the indexes it may lack are built now, on the worker
    // after the first stock load, while the first page shows.
    spawn(this, StartupDatabase::addMissingIndexes(*m_database));
    showRoot();
    // The first frame first: the faces it does not draw with, listening for later starts, sync,
    // the account refresh and notifications come once it is drawn.
    {
        FirstFrame frame(*m_window, std::chrono::seconds(1));
        co_await qCoro(frame.done()).waitForTimeout();
    }
    AppTheme::loadFonts();
    m_instance->listen();
    followLogin();
    co_await startBackgroundServices();
}

QCoro::Task<std::optional<QString>> AppStartup::databaseVerdict() {
    if (!m_databaseCheck)
        co_return std::nullopt;
    try {
        QCoro::Task<std::optional<QString>> check = std::move(*m_databaseCheck);
        m_databaseCheck.reset();
        co_return co_await std::move(check);
    } catch (const std::exception& error) {
        co_return StartupDatabase::openFailure(QString::fromStdString(error.what()), m_dbPath);
    }
}

QCoro::Task<> AppStartup::prepare() {
    // The application-support folder.
    const QString folder = m_options.dataDirectory.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : m_options.dataDirectory;
    if (folder.isEmpty())
        throw StartupFailure(
            QStringLiteral("This computer does not say where programs may keep their data."));
    if (!makeDataFolder(folder))
        throw StartupFailure(
            QStringLiteral("The data folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder)));
    if (!m_database) {
        m_ownDatabase = std::make_unique<DatabaseHelper>(QDir(folder).filePath(kDatabaseFile));
        m_database = m_ownDatabase.get();
    }
    m_dbPath = m_database->path();

    // One running copy per data folder: a second one would share the database, settings and outbox.
    m_instance = std::make_unique<SingleInstance>(folder);
    switch (m_instance->claim()) {
    case SingleInstance::Claim::Held:
        connect(m_instance.get(), &SingleInstance::comeForwardRequested, this, &AppStartup::bringForward);
        break;
    case SingleInstance::Claim::OtherCopy:
        m_otherCopy = true;
        co_return;
    case SingleInstance::Claim::Failed:
        throw StartupFailure(StartupDatabase::openFailure(m_instance->errorText(), m_dbPath));
    }

    // The stock database, opened and checked now rather than at the first failing write: on its
    // worker, while the preferences, the services and the first page are made (start() awaits it).
    m_databaseCheck = StartupDatabase::open(*m_database, m_dbPath);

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
        m_options.makeTokenStore ? m_options.makeTokenStore() : m_plugins->makeTokenStore();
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

    AuthService* auth = m_auth.get();
    const auto current = [](const std::optional<QString>& value) -> std::optional<QString> {
        return value && !value->isEmpty() ? value : std::nullopt;
    };
    SyncEngineOptions syncOptions{m_options.api, m_options.syncPeriod, m_options.syncDebounce};
    if (m_options.makeTimer)
        syncOptions.makeTimer = m_options.makeTimer;
    m_sync = std::make_unique<SyncEngine>([id = m_deviceId] { return readyText(id); },
                                          [auth, current] { return current(auth->token()); },
                                          [auth] { return auth->email(); }, [auth] { return auth->userId(); },
                                          *m_database, syncOptions, *m_clock);
    // Every committed local change is pushed soon.
    connect(&m_database->outboxNotifier(), &OutboxNotifier::queued, m_sync.get(), &SyncEngine::onLocalChange);
    MedicineProvider* stock = m_stock.get();
    m_sync->setOnDataChanged([stock] { spawn(stock, stock->load()); });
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

    // The typed server APIs, bound to the session: they read its token and report a refused one.
    const ApiSession session{[auth] { return auth->token().value_or(QString()); },
                             auth->sessionRejectedHook()};
    m_server = std::make_unique<ApiClient>(m_options.api);
    m_billing = std::make_unique<BillingApi>(m_options.api, session, *m_clock);
    m_accounting = std::make_unique<AccountingApi>(m_options.api, session, *m_clock);
    AvatarFetcher::Options pictures;
    pictures.allowLoopbackHttp = isLoopbackHttp(m_server->baseUrl());
    m_avatars = std::make_unique<AvatarFetcher>(pictures);
    m_services.server = m_server.get();
    m_services.billing = m_billing.get();
    m_services.accounting = m_accounting.get();
    m_services.avatars = m_avatars.get();
    m_catalog =
        std::make_unique<MedicineCatalog>(*m_server, [auth, current] { return current(auth->token()); });
    m_services.catalog = m_catalog.get();
    m_invoiceScans = std::make_unique<InvoiceScanService>(m_options.api, session);
    m_services.invoiceScans = m_invoiceScans.get();
    m_services.plugins = m_plugins;
    m_reports = std::make_unique<ReportsApi>(m_options.api, session);
    m_services.reports = m_reports.get();

    m_screens = std::make_unique<ScreenRegistry>(m_services);
    m_services.screens = m_screens.get();
    m_screens->set(ScreenId::Profile, [](AppServices& s, const QVariant&) {
        return new ProfileScreen(*s.settings, *s.auth, *s.stock, *s.screens, *s.clock, *s.server, *s.avatars,
                                 s.plugins->seams(), s.notifications);
    });
    m_screens->set(ScreenId::AddEditMedicine, [](AppServices& s, const QVariant& inputs) {
        return new AddEditMedicineScreen(*s.stock, *s.clock, *s.screens, *s.catalog,
                                         inputs.value<MedicineFormInputs>());
    });
    registerInventoryScreens(*m_screens);
    registerImportScreens(*m_screens);
    registerReportScreens(*m_screens);
    m_screens->set(ScreenId::NewBill, [db = m_database](AppServices& s, const QVariant& bill) {
        return new NewBillScreen(
            s, bill.canConvert<Bill>() ? std::optional<Bill>(bill.value<Bill>()) : std::nullopt, *db);
    });
    m_screens->set(ScreenId::ShopSettings, [](AppServices& s, const QVariant&) {
        return new ShopSettingsScreen(*s.billing, *s.auth, *s.clock);
    });
    m_screens->set(ScreenId::Bills, [](AppServices& s, const QVariant& active) {
        return new BillsScreen(s, active.toBool());
    });
    m_screens->set(ScreenId::BillDetail, [db = m_database](AppServices& s, const QVariant& request) {
        return new BillDetailScreen(s, request.value<BillDetailRequest>(), *db, s.plugins->seams());
    });
    registerAccountScreens(*m_screens);

    // Sync follows the session from the first frame on (start()), starting with the state loaded then.
    m_wasLoggedIn = false;
    connect(auth, &AuthService::changed, this, &AppStartup::followLogin);
    connect(auth, &AuthService::signedIn, this, &AppStartup::holdStockUntilFirstSync);
    // Queued: a run that ends may start the next one at once, and that start is seen by then.
    connect(m_sync.get(), &SyncEngine::changed, this, &AppStartup::releaseStockAfterFirstSync,
            Qt::QueuedConnection);

    m_lifecycle = std::make_unique<AppLifecycle>(qGuiApp);
    connect(m_lifecycle.get(), &AppLifecycle::resumed, this, &AppStartup::onResumed);

    m_accountRefresh = m_options.makeTimer ? m_options.makeTimer() : makeQtTimer();
    m_accountRefresh->setInterval(m_options.accountRefreshPeriod);
    connect(m_accountRefresh.get(), &Timer::timeout, this, &AppStartup::refreshAccountIfSignedIn);
    m_accountRefresh->start();
}

void AppStartup::buildRoot() {
    connect(m_settings.get(), &SettingsService::changed, this, [this] {
        m_stock->setWarningDays(m_settings->warningDays());
        applyTheme();
    });
    applyTheme();
    // Made apart and hidden: the host shows its window once its view holds a visible page (showRoot).
    m_window = std::make_unique<MainWindow>();
    if (QWidget* view = m_options.view)
        // At the view's size already, so the first page lays itself out once, for the size it shows at.
        m_window->resize(view->size());
    else
        m_window->setWindowTitle(kWindowTitle);
    m_gate = std::make_unique<RootGate>(*m_window->navigator(), m_services, m_options.shell,
                                        m_options.makeSignInTimer);
}

void AppStartup::showRoot() {
    QWidget* view = m_options.view;
    if (!view) {
        m_window->showCentred();
        return;
    }
    // The pages fill the host's view: QMainWindow made itself a window; here it is one child of it.
    m_window->setParent(view, Qt::Widget);
    if (view->layout())
        view->layout()->addWidget(m_window.get());
    // The host gives its view the focus as it starts and whenever the window is activated; the
    // navigator hands it on to the page's control.
    view->setFocusProxy(m_window->navigator());
    m_window->show();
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
    // Every notification of the session while signed in (the sign-in, each profile answer or edit)
    // starts sync again: a run at once, or one more after the running one, and the period afresh.
    // Only the change to signed out stops it.
    const bool loggedIn = m_auth->isLoggedIn();
    const bool wasLoggedIn = std::exchange(m_wasLoggedIn, loggedIn);
    if (loggedIn) {
        m_sync->start();
        return;
    }
    if (!wasLoggedIn)
        return;
    m_sync->stop();
    if (m_awaitingFirstSync) {
        m_awaitingFirstSync = false;
        m_stock->holdLoading(false);
    }
    // Signed out (by the user or by a rejected token): close every page and dialog over the first one.
    if (m_window)
        m_window->navigator()->popUntilFirst();
}

void AppStartup::holdStockUntilFirstSync() {
    // The account's stock is still on its way from the server: until the first sync after the sign-in
    // has ended, the screens show the stock view loading, never the empty local stock as the shop's.
    m_awaitingFirstSync = true;
    m_stock->holdLoading(true);
}

void AppStartup::releaseStockAfterFirstSync() {
    if (!m_awaitingFirstSync || m_sync->isRunning())
        return;
    m_awaitingFirstSync = false;
    // A reload the sync started runs on; the stock view reports loading until it ends.
    m_stock->holdLoading(false);
}

void AppStartup::refreshAccountIfSignedIn() {
    if (m_auth && m_auth->isLoggedIn())
        spawn(m_auth.get(), m_auth->refreshMe());
}

void AppStartup::onResumed() {
    spawn(m_sync.get(), m_sync->syncNow());
    refreshAccountIfSignedIn();
}

QCoro::Task<> AppStartup::handOverToOtherCopy() {
    const bool forwarded = co_await m_instance->askOtherCopyToComeForward();
    if (!forwarded) {
        fail(
            QStringLiteral("Quillora is already open with this data folder but does not answer. Close it (or "
                           "end it in the task manager) and open Quillora again."));
        co_return;
    }
    qInfo().noquote() << QStringLiteral(
        "[Startup] Quillora is already open; its window was brought forward.");
    Q_EMIT exitRequested(0);
}

void AppStartup::bringForward() {
    QWidget* shown = m_window ? m_window->window() : static_cast<QWidget*>(m_errorWindow.get());
    qInfo().noquote() << QStringLiteral("[Startup] another start asked this window to come forward");
    Q_EMIT comeForwardRequested();
    if (!shown)
        return;
    // Out of the task bar as it went in: a maximised window comes back maximised.
    if (shown->isMinimized())
        shown->setWindowState(shown->windowState() & ~Qt::WindowMinimized);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void AppStartup::fail(const QString& cause) {
    m_failure = cause;
    qCritical().noquote() << QStringLiteral("[Startup] Quillora could not start: ") + cause;
    m_errorWindow = std::make_unique<StartupErrorWindow>(cause);
    connect(m_errorWindow.get(), &StartupErrorWindow::closed, this,
            [this] { Q_EMIT exitRequested(kFailureExitCode); });
    m_errorWindow->show();
}

void AppStartup::followSystemTheme() {
    m_systemTheme = m_options.systemTheme;
    if (!m_systemTheme) {
        QDBusConnection bus = m_options.sessionBus ? *m_options.sessionBus : QDBusConnection::sessionBus();
        m_colorScheme = std::make_unique<DesktopColorScheme>(std::move(bus));
        m_ownSystemTheme = std::make_unique<PortalSystemTheme>(*m_colorScheme);
        m_systemTheme = m_ownSystemTheme.get();
    }
    connect(m_systemTheme, &SystemTheme::changed, this, &AppStartup::applyTheme);
    if (m_colorScheme)
        m_colorScheme->start();
}

QCoro::Task<> AppStartup::awaitSystemTheme() {
    if (!m_colorScheme || m_colorScheme->hasAnswered())
        co_return;
    const std::unique_ptr<Timer> cap =
        m_options.makeThemeWaitTimer ? m_options.makeThemeWaitTimer() : makeQtTimer();
    cap->setSingleShot(true);
    cap->setInterval(kSystemThemeWait);
    // The wait ends at the first of the two: the answer ends it as the time would.
    connect(m_colorScheme.get(), &DesktopColorScheme::answered, cap.get(), &Timer::timeout);
    cap->start();
    co_await qCoro(cap.get(), &Timer::timeout);
    if (!m_colorScheme->hasAnswered())
        qInfo().noquote() << QStringLiteral("[Startup] the desktop's colour scheme has not come yet");
}

void AppStartup::applyTheme() {
    const SystemTheme fallback;
    const SystemTheme& system = m_systemTheme ? *m_systemTheme : fallback;
    const int mode = m_settings ? static_cast<int>(m_settings->themeMode()) : 0;
    const bool dark = AppTheme::brightnessFor(mode, system) == Brightness::Dark;
    if (m_dark == dark)
        return;
    m_dark = dark;
    const ThemeData theme = dark ? AppTheme::dark() : AppTheme::light();
    ThemeCrossFade::over(m_window.get(), [&theme] { AppTheme::apply(theme); });
}
