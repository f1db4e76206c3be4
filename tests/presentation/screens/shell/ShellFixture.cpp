/*
 * Builds the services a MainShell needs around a temporary database and a fake HTTP server, and
 * gives tests helpers to seed stock, run SQL, sync and pump events. SetUp links account u1,
 * registers canned server replies, then creates settings, auth, stock, sync engine, screen
 * registry and navigator in dependency order. TearDown drops the navigator first so no widget
 * outlives the services it uses, stops syncing, then releases the rest. The engine reads token,
 * email and user id through lambdas, so tests may change them between runs.
 */
#include "ShellFixture.h"

#include "ShellSeed.h"

#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/shell/MainShell.h"
#include "support/AwaitTask.h"
#include "support/InMemoryTokenStore.h"
#include "support/TempDatabase.h"
#include "support/Waiting.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QTest>

void ShellFixture::SetUp() {
    AppTheme::apply(AppTheme::light());
    m_prefs = std::make_unique<QSettings>(m_db.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    exec(
        "INSERT INTO sync_state (key, value) VALUES ('linked_account', 'u1'), ('linked_email', 'a@shop.in')");

    m_server.on("GET", "/shops/current", FakeReply::json(200, {{"has_data", false}}));
    // Answers ok with version 1 for each pushed mutation, so every queued change is accepted; an
    // empty list gives an empty results array.
    m_server.on("POST", "/sync/push", [](const RecordedRequest& r) {
        Json results = Json::array();
        for (const Json& m : r.json().value("mutations", Json::array())) {
            static_cast<void>(m);
            results.push_back({{"status", "ok"}, {"version", 1}});
        }
        return FakeReply::json(200, {{"results", results}});
    });
    m_server.on("GET", "/sync/pull",
                FakeReply::json(200, {{"changes", Json::object()}, {"next", 0}, {"has_more", false}}));

    m_settings = std::make_unique<SettingsService>();
    m_auth = std::make_unique<AuthService>(QStringLiteral("dev-1"), *m_prefs,
                                           std::make_unique<InMemoryTokenStore>(),
                                           ApiClientOptions{m_server.baseUrl(), 0.1});
    m_stock = std::make_unique<MedicineProvider>(m_db.helper(), m_clock);
    testsupport::awaitTask(m_stock->load());
    SyncEngineOptions options;
    options.api = {m_server.baseUrl(), 0.1};
    m_sync = std::make_unique<SyncEngine>([]() -> QCoro::Task<QString> { co_return QStringLiteral("dev-1"); },
                                          [this] { return m_token; }, [this] { return m_email; },
                                          [this] { return m_userId; }, m_db.helper(), options, m_clock);
    // Reloads stock whenever sync changes data; the returned task is discarded rather than
    // awaited.
    m_sync->setOnDataChanged([this] { static_cast<void>(m_stock->load()); });
    // Each queued outbox row notifies the engine, so local edits lead to a sync.
    QObject::connect(&m_db.helper().outboxNotifier(), &OutboxNotifier::queued, m_sync.get(),
                     &SyncEngine::onLocalChange);

    m_services.settings = m_settings.get();
    m_services.auth = m_auth.get();
    m_services.stock = m_stock.get();
    m_services.sync = m_sync.get();
    m_services.clock = &m_clock;
    m_services.deviceId = QStringLiteral("dev-1");
    // The registry is created once the services are filled in and is then stored back into the
    // same struct.
    m_screens = std::make_unique<ScreenRegistry>(m_services);
    m_services.screens = m_screens.get();
    m_nav = std::make_unique<Navigator>();
}

void ShellFixture::TearDown() {
    // Resetting the navigator first deletes the shell and its pages while every service they refer
    // to still exists.
    m_nav.reset();
    settle();
    if (m_sync) {
        // Clearing the token and stopping the engine, then waiting for it to finish, lets any run
        // end before the server stops.
        m_token.reset();
        m_sync->stop();
        waitFor([this] { return !m_sync->isRunning(); });
    }
    m_server.stop();
    settle();
    m_sync.reset();
    m_screens.reset();
    m_stock.reset();
    m_auth.reset();
    m_settings.reset();
    settle();
}

Medicine ShellFixture::medicine(const QString& name, int quantity, QDate expiry, int threshold,
                                const QString& category, const QString& brand) {
    return shellseed::medicine(name, quantity, expiry, threshold, category, brand);
}

void ShellFixture::store(const QList<Medicine>& batches) {
    testsupport::awaitTask(m_db.helper().run([&](SqliteConnection& conn) {
        for (const Medicine& m : batches)
            MedicineRepository::insert(conn, m, m_clock);
    }));
    // Reloads the provider so the shell sees the inserted batches.
    testsupport::awaitTask(m_stock->load());
}

void ShellFixture::seedDozen() {
    store(shellseed::dozen(m_clock.today()));
}

void ShellFixture::exec(const std::string& sql) {
    testsupport::awaitTask(m_db.helper().run([sql](SqliteConnection& conn) { conn.exec(sql); }));
}

void ShellFixture::sync() {
    testsupport::awaitTask(m_sync->syncNow());
    settle();
}

void ShellFixture::settle() {
    // Five rounds also run events that earlier handlers posted, and flush deleteLater requests,
    // which processEvents alone does not deliver.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool ShellFixture::waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, testsupport::kEventWaitMs);
}

void ShellFixture::showRoot(QWidget* page, int width, int height) {
    m_nav->resize(width, height);
    m_nav->setRoot(page);
    m_nav->show();
    settle();
}

// The navigator takes the new shell as its root page.
MainShell* ShellFixture::showShell(int width, int height) {
    auto* shell = new MainShell(*m_auth, *m_stock, *m_settings, *m_sync, *m_screens, m_clock);
    showRoot(shell, width, height);
    return shell;
}
