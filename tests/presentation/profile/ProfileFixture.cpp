/*
 * Builds, for each test, the app's services over a temporary database, a preferences file and a
 * fake server, then a bare window holding a navigator, with helpers to show the profile screen,
 * click through the window and read the message bar. SetUp runs in a fixed order: the settings
 * read the preferences, the stock list loads before any screen reads it, and the registry is built
 * from m_services before signIn fills in its auth entry. Helpers that use m_screen, such as
 * clickRow, need showScreen to have run first.
 */
#include "ProfileFixture.h"

#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/profile/ProfileScreen.h"
#include "presentation/screens/profile/SettingsRow.h"
#include "presentation/screens/profile/StockDataActions.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/TempDatabase.h"
#include "theme/AppTheme.h"

#include "support/Waiting.h"
#include "support/WindowClicks.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QStandardPaths>
#include <QVBoxLayout>

void ProfileFixture::SetUp() {
    // Exported files go to the test locations, not the user's cache.
    QStandardPaths::setTestModeEnabled(true);
    // Every test starts from the light theme, whatever an earlier test applied.
    AppTheme::apply(AppTheme::light());
    // The preferences file lives in the temporary folder, not in the user's own settings.
    m_prefs = std::make_unique<QSettings>(m_db.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    m_settings = std::make_unique<SettingsService>();
    m_settings->init(*m_prefs);
    m_stock = std::make_unique<MedicineProvider>(m_db.helper(), SystemClock::instance());
    // awaitTask blocks until the load finishes, so the stock list is ready before any screen or
    // test reads it.
    testsupport::awaitTask(m_stock->load());

    m_services.settings = m_settings.get();
    m_services.stock = m_stock.get();
    m_services.clock = &SystemClock::instance();
    m_services.deviceId = QStringLiteral("dev-1");
    // The options are kept in m_api because signIn hands the same ones to every AuthService it
    // builds.
    m_api = ApiClientOptions{m_server.baseUrl(), 0.25};
    m_client = std::make_unique<ApiClient>(m_api);
    AvatarFetcher::Options pictures;
    // Allows avatar addresses that use plain HTTP on a loopback host.
    pictures.allowLoopbackHttp = true;
    m_avatars = std::make_unique<AvatarFetcher>(pictures);
    m_services.server = m_client.get();
    m_services.avatars = m_avatars.get();
    m_registry = std::make_unique<ScreenRegistry>(m_services);
    m_services.screens = m_registry.get();
    // Signs in with a default profile. A test can call signIn again to replace it.
    signIn(QStringLiteral("Asha Rao"), QStringLiteral("asha@shop.in"));

    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The navigator is parented to the window, so destroying m_window takes it and its pages with
    // it.
    m_nav = new Navigator(m_window.get());
    layout->addWidget(m_nav);
}

void ProfileFixture::TearDown() {
    // The window goes first, so the pages are destroyed while the services they were given still
    // exist. processEvents then runs any events still queued.
    m_window.reset();
    QApplication::processEvents();
}

void ProfileFixture::signIn(const std::optional<QString>& name, const std::optional<QString>& email,
                            const std::optional<QString>& avatarUrl) {
    // The profile keys are written and synced before the new AuthService is built, so its init
    // reads them.
    m_prefs->setValue(QStringLiteral("auth_token_secure"), true);
    for (const auto& [key, value] :
         {std::pair{QStringLiteral("auth_name"), name}, std::pair{QStringLiteral("auth_email"), email},
          std::pair{QStringLiteral("auth_avatar_url"), avatarUrl}}) {
        // A missing value removes the key instead of storing an empty string. This lets the tests
        // tell a missing name from an empty one.
        if (value)
            m_prefs->setValue(key, *value);
        else
            m_prefs->remove(key);
    }
    m_prefs->sync();
    // m_tokens is shared with the in-memory store, so the token set here is the one the new
    // service finds.
    m_tokens->token = QStringLiteral("t-1");
    // Each call builds a new AuthService and destroys the one from the previous call.
    m_auth = std::make_unique<AuthService>(QStringLiteral("dev-1"), *m_prefs,
                                           std::make_unique<InMemoryTokenStore>(m_tokens), m_api);
    testsupport::awaitTask(m_auth->init());
    m_services.auth = m_auth.get();
}

PlatformSeams ProfileFixture::seams() const {
    // The fakes are shared pointers, so the tests keep the same objects and can read what the
    // screen asked of them. The fifth seam is null.
    return PlatformSeams{m_files, m_images, m_links, m_share, nullptr};
}

ProfileScreen* ProfileFixture::makeScreen() const {
    // Each call builds a new screen from the fixture's current members, including whatever
    // m_notifications points to at that moment.
    return new ProfileScreen(*m_settings, *m_auth, *m_stock, *m_registry, SystemClock::instance(), *m_client,
                             *m_avatars, seams(), m_notifications);
}

ProfileScreen* ProfileFixture::showScreen(int width, int height) {
    m_screen = makeScreen();
    m_screen->stockData()->setExportDir(m_db.filePath(QStringLiteral("exports")));
    // m_screen is a QPointer, so it reads null once the screen is destroyed.
    m_nav->setRoot(m_screen);
    resize(width, height);
    m_window->show();
    // Runs the layout and show events before any test measures widgets.
    QApplication::processEvents();
    return m_screen;
}

void ProfileFixture::resize(int width, int height) {
    m_window->resize(width, height);
    QApplication::processEvents();
}

QString ProfileFixture::barText() const {
    return m_nav->messages()->currentText();
}

bool ProfileFixture::waitForBar(const QString& text) const {
    // qWaitFor keeps processing events and polls the bar until it matches or kEventWaitMs runs
    // out.
    return QTest::qWaitFor([&] { return barText() == text; }, testsupport::kEventWaitMs);
}

QWidget* ProfileFixture::topPage() const {
    return m_nav->topPage();
}

void ProfileFixture::click(QWidget* widget) {
    // A failed ASSERT in this void helper returns only from the helper, not from the test.
    ASSERT_NE(widget, nullptr);
    testsupport::clickThroughWindow(widget);
    QApplication::processEvents();
}

void ProfileFixture::clickRow(const QString& id) {
    ASSERT_NE(m_screen, nullptr);
    // An unknown id gives a null row, which fails the assertion in click.
    click(m_screen->row(id));
}

QString ProfileFixture::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString path = m_db.filePath(name);
    QFile file(path);
    // If the file cannot be opened, nothing is written but the path is still returned.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}
