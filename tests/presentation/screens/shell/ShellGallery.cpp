// Pictures of the main shell, the dashboard and the sync page over a dozen seeded products, in the light
// and the dark theme, at a phone width and two desktop widths, for review:
//   QT_QPA_PLATFORM=offscreen shell_gallery <folder>
#include "ShellSeed.h"

#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/shell/MainShell.h"
#include "presentation/screens/sync/SyncIssuesScreen.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/InMemoryTokenStore.h"
#include "support/TempDatabase.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Eight rounds of event processing rather than one, because work posted while a round runs, such
// as a deferred rebuild or a resumed coroutine, is only handled on a later round.
void settle() {
    for (int i = 0; i < 8; ++i)
        QApplication::processEvents();
}

// Settles first so the window is painted in its final state before it is grabbed. A write failure
// is reported with its path and returns false, so main can keep taking the other pictures and
// still exit with 1.
bool grab(QWidget& window, const QDir& dir, const QString& name) {
    settle();
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Builds one result per mutation, in the order they were sent. With refuse false every mutation is
// accepted at version 1. With refuse true a product comes back as a conflict carrying the shop's
// row, a batch is rejected as invalid, and other tables are still accepted.
Json answerEach(const RecordedRequest& r, bool refuse) {
    Json results = Json::array();
    const Json body = r.json();
    for (const Json& m : body["mutations"]) {
        if (refuse && m["table"] == "products")
            results.push_back({{"status", "conflict"},
                               {"reason", "version_mismatch"},
                               {"row",
                                {{"id", m["id"]},
                                 {"name", "Zincovit Tablets"},
                                 {"manufacturer", "Apex Labs"},
                                 {"category", "Vitamins"},
                                 {"edit_version", 4}}}});
        else if (refuse && m["table"] == "batches")
            results.push_back({{"status", "rejected"}, {"reason", "invalid"}});
        else
            results.push_back({{"status", "ok"}, {"version", 1}});
    }
    // The push answer wraps the per-mutation list under "results".
    return {{"results", results}};
}

} // namespace

int main(int argc, char** argv) {
    // Picks the offscreen platform only when the caller has not chosen one. It has to be set
    // before QApplication is constructed to take effect.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing folder argument exits with 2, which keeps it apart from the 1 returned when a
    // picture could not be written.
    if (argc < 2) {
        std::fprintf(stderr, "usage: shell_gallery <folder>\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath with "." creates the given folder, and any missing parents, relative to itself.
    dir.mkpath(QStringLiteral("."));
    testsupport::TempDatabase temp;
    DatabaseHelper& db = temp.helper();
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    // Links the database to account u1 and inserts the dozen against the fixed clock's today. That
    // keeps every expired, expiring and fine batch in the same state on every run.
    testsupport::awaitTask(db.run([&](SqliteConnection& conn) {
        conn.exec("INSERT INTO sync_state (key, value) VALUES ('linked_account', 'u1'), ('linked_email', "
                  "'a@shop.in')");
        for (const Medicine& m : shellseed::dozen(clock.today()))
            MedicineRepository::insert(conn, m, clock);
    }));

    FakeServer server;
    bool refuse = false;
    server.on("GET", "/shops/current", FakeReply::json(200, {{"has_data", true}}));
    // The handler captures refuse by reference and reads it on every push, so setting it later
    // changes the answers without registering the route again.
    server.on("POST", "/sync/push",
              [&refuse](const RecordedRequest& r) { return FakeReply::json(200, answerEach(r, refuse)); });
    server.on("GET", "/sync/pull",
              FakeReply::json(200, {{"changes", Json::object()}, {"next", 0}, {"has_more", false}}));

    SettingsService settings;
    MedicineProvider stock(db, clock);
    // The stock view is loaded before any shell is built over it.
    testsupport::awaitTask(stock.load());
    SyncEngineOptions options;
    options.api = {server.baseUrl(), 1.0};
    // The engine gets its device id, token, email and user id from fixed lambdas, so it needs no
    // sign-in flow of its own.
    SyncEngine sync([]() -> QCoro::Task<QString> { co_return QStringLiteral("dev-1"); },
                    [] { return std::optional<QString>(QStringLiteral("tok")); },
                    [] { return std::optional<QString>(QStringLiteral("a@shop.in")); },
                    [] { return std::optional<QString>(QStringLiteral("u1")); }, db, options, clock);
    testsupport::awaitTask(sync.syncNow()); // everything goes up: "Synced"

    // Signed in, so the shell has its session.
    QSettings prefs(temp.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    // These preferences and the in-memory token let auth.init find a signed-in session for the
    // shell.
    prefs.setValue(QStringLiteral("auth_token_secure"), true);
    prefs.setValue(QStringLiteral("auth_email"), QStringLiteral("a@shop.in"));
    auto tokens = std::make_shared<InMemoryTokenStore::State>();
    tokens->token = QStringLiteral("tok");
    AuthService auth(QStringLiteral("dev-1"), prefs, std::make_unique<InMemoryTokenStore>(tokens),
                     ApiClientOptions{server.baseUrl(), 1.0});
    testsupport::awaitTask(auth.init());

    // The services struct only points at the objects on this stack, so all of them must outlive
    // every screen built here. The registry is built from services and then stored back into it.
    AppServices services;
    services.auth = &auth;
    services.settings = &settings;
    services.stock = &stock;
    services.sync = &sync;
    services.clock = &clock;
    ScreenRegistry screens(services);
    services.screens = &screens;

    // Each result is written as grab(...) && ok so the grab is always evaluated and every picture
    // is attempted, even after an earlier failure.
    bool ok = true;
    const QList<QSize> sizes = {{600, 900}, {1000, 800}, {1280, 900}};
    // Three widths per theme give files named like home-light-600 and home-dark-1280.
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const QSize& size : sizes) {
            // A fresh navigator for each size, destroyed at the end of the iteration, so no
            // picture carries state from the one before.
            Navigator nav;
            nav.resize(size);
            nav.setRoot(new MainShell(auth, stock, settings, sync, screens, clock));
            nav.show();
            ok = grab(nav, dir, QStringLiteral("home-%1-%2").arg(theme).arg(size.width())) && ok;
        }
    }

    // Two issues for the sync page: a conflict on the new product and a refused batch.
    testsupport::awaitTask(db.run([&](SqliteConnection& conn) {
        // A new product with its batch is added after the first sync. These become the changes the
        // next push carries.
        MedicineRepository::insert(conn,
                                   shellseed::medicine(QStringLiteral("Zincovit"), 40,
                                                       clock.today().addYears(1), 10,
                                                       QStringLiteral("Vitamins"), QStringLiteral("Apex")),
                                   clock);
    }));
    // From this push on the fake server refuses: the product comes back in conflict and the batch
    // rejected, leaving the engine with two issues to show.
    refuse = true;
    testsupport::awaitTask(sync.syncNow());
    for (const bool dark : {false, true}) {
        AppTheme::apply(dark ? AppTheme::dark() : AppTheme::light());
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Only the phone width and the widest desktop width are pictured for the issue screens.
        for (const QSize& size : {QSize(600, 900), QSize(1280, 900)}) {
            Navigator nav;
            nav.resize(size);
            nav.setRoot(new MainShell(auth, stock, settings, sync, screens, clock));
            nav.show();
            settle();
            // The shell is pictured with the issues showing before the sync page is pushed over
            // it.
            ok = grab(nav, dir, QStringLiteral("shell-issues-%1-%2").arg(theme).arg(size.width())) && ok;
            (void)nav.push({new SyncIssuesScreen(sync), RouteKind::Page, 0});
            // The sync page on top of the shell gives files named like sync-dark-600.
            ok = grab(nav, dir, QStringLiteral("sync-%1-%2").arg(theme).arg(size.width())) && ok;
        }
    }
    // The engine is stopped and its last events settled before the server goes away.
    sync.stop();
    settle();
    server.stop();
    return ok ? 0 : 1;
}
