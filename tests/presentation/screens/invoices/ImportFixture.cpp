/*
 * Sets up import and invoice screen tests in a full app window, backed by a fake API server and a
 * temporary database that holds two stock batches. SetUp signs in, seeds and loads stock, and
 * builds a sync engine pointed at a port with no listener, so sync never reaches a server. It then
 * wires the services into a screen registry and opens the window. The helpers open screens, fire
 * manual timers to drive polling and reloads, click buttons by label and build JSON replies.
 * AnswerGate holds fake replies until the test allows them, which is why TearDown opens it before
 * anything else.
 */
#include "ImportFixture.h"

#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/accounts/AccountScreens.h"
#include "presentation/screens/import/ImportScreens.h"
#include "presentation/screens/invoices/InvoiceScanScreen.h"
#include "presentation/screens/invoices/SupplierBillsModel.h"
#include "presentation/screens/invoices/SupplierBillsScreen.h"
#include "presentation/widgets/MessageBars.h"
#include "support/AwaitTask.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"
#include "theme/AppTheme.h"

#include <QFile>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace {

Medicine stockBatch(const QString& id, const QString& name, const QString& brand, const QDateTime& now) {
    return Medicine{.id = id,
                    .name = name,
                    .brand = brand,
                    .category = QStringLiteral("Uncategorised"),
                    .batchNo = QStringLiteral("A") + id,
                    .quantity = 40,
                    .unit = QStringLiteral("Tablets"),
                    .packSize = 10,
                    .lowStockThreshold = 10,
                    .purchasePrice = 30,
                    .sellingPrice = 45,
                    .expiryDate = QDateTime(QDate(2027, 6, 30), QTime(0, 0)),
                    .createdAt = now,
                    .updatedAt = now};
}

} // namespace

// Each caller takes a ticket in arrival order and waits until the gate is open or enough answers
// are allowed. With two allowed, the first two callers pass and a third waits.
void AnswerGate::pass() {
    std::unique_lock lock(m_mutex);
    const int mine = ++m_arrived;
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_open || m_allowed >= mine; });
}

// Allowances add up: calling allow(1) twice lets the first two arrivals through.
void AnswerGate::allow(int answers) {
    std::lock_guard lock(m_mutex);
    m_allowed += answers;
    m_changed.notify_all();
}

// Once open, the gate lets every waiting caller and every later one through, whatever the allowed
// count.
void AnswerGate::open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
}

int AnswerGate::arrived() const {
    std::lock_guard lock(m_mutex);
    return m_arrived;
}

// The handler holds its calling thread in pass() before returning the fixed reply. Because it
// captures this, the gate must outlive every use of the handler.
std::function<FakeReply(const RecordedRequest&)> AnswerGate::answering(FakeReply reply) {
    return [this, reply](const RecordedRequest&) {
        pass();
        return reply;
    };
}

void ImportFixture::SetUp() {
    AppTheme::apply(AppTheme::light());
    m_token = QStringLiteral("inv-") + QString::number(73019);
    m_prefs = std::make_unique<QSettings>(m_db.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    // The preferences mark the token as securely stored and name the user. sync() writes them to
    // the ini file before AuthService is built on them.
    m_prefs->setValue(QStringLiteral("auth_token_secure"), true);
    m_prefs->setValue(QStringLiteral("auth_name"), QStringLiteral("Asha Rao"));
    m_prefs->sync();
    m_tokens->token = m_token;
    m_auth = std::make_unique<AuthService>(QStringLiteral("dev-1"), *m_prefs,
                                           std::make_unique<InMemoryTokenStore>(m_tokens),
                                           ApiClientOptions{m_server.baseUrl(), 0.25});
    // Sign-in setup finishes before the database is seeded.
    testsupport::awaitTask(m_auth->init());

    // Seeds "Dolo 650" and "Pan 40", with ids 1 and 2 and batches A1 and A2, each 40 tablets. The
    // provider loads afterwards, so it starts with both.
    m_db.run([this](SqliteConnection& conn) {
        MedicineRepository::insert(conn,
                                   stockBatch(QStringLiteral("1"), QStringLiteral("Dolo 650"),
                                              QStringLiteral("Micro Labs"), m_clock.now()),
                                   m_clock);
        MedicineRepository::insert(
            conn,
            stockBatch(QStringLiteral("2"), QStringLiteral("Pan 40"), QStringLiteral("Alkem"), m_clock.now()),
            m_clock);
    });
    m_stock = std::make_unique<MedicineProvider>(m_db.helper(), m_clock);
    testsupport::awaitTask(m_stock->load());

    // Sync runs reach nothing: without a user id a run ends at once and idle; with one (goOffline) it
    // fails as offline.
    QTcpServer probe;
    // Listening on port 0 picks a free port; closing the server leaves that port with no listener,
    // so sync requests sent there fail to connect.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 deadPort = probe.serverPort();
    probe.close();
    SyncEngineOptions syncOptions;
    syncOptions.api = {QStringLiteral("http://127.0.0.1:%1/api/v1").arg(deadPort), 0.25};
    syncOptions.makeTimer = m_syncTimers.factory();
    // The user id is read from m_syncUser on every call, which lets goOffline set it for a single
    // run.
    m_sync = std::make_unique<SyncEngine>([]() -> QCoro::Task<QString> { co_return QStringLiteral("dev-1"); },
                                          [this] { return m_auth->token(); },
                                          [] { return std::optional<QString>(); },
                                          [this] { return m_syncUser; }, m_db.helper(), syncOptions, m_clock);
    useServer(m_server.baseUrl());

    m_services.auth = m_auth.get();
    m_services.stock = m_stock.get();
    m_services.sync = m_sync.get();
    m_services.clock = &m_clock;
    m_screens = std::make_unique<ScreenRegistry>(m_services);
    m_services.screens = m_screens.get();
    registerImportScreens(*m_screens, m_picker, m_timers.factory());
    registerAccountScreens(*m_screens);
    showWindow(1280);
}

void ImportFixture::TearDown() {
    // The gate opens first, so any reply held in pass() returns instead of stalling the server's
    // stop.
    m_gate->open();
    m_win.reset();
    // A request the test left open is answered while the clock and services it is read with live.
    EXPECT_TRUE(testsupport::answerOpenRequests()) << "a request was still open at the end of the test";
    settle();
    m_server.stop();
    settle();
    // Services are released only after the window, and after the events that follow its
    // destruction have settled.
    m_sync.reset();
    m_screens.reset();
    m_scans.reset();
    m_accounts.reset();
    m_stock.reset();
    m_auth.reset();
    settle();
}

// Both API clients share one session that asks auth for the token at each call, or gets an empty
// string if there is none. Calling this again replaces both clients and their m_services pointers.
void ImportFixture::useServer(const QString& baseUrl) {
    AuthService* auth = m_auth.get();
    const ApiSession session{[auth] { return auth->token().value_or(QString()); },
                             auth->sessionRejectedHook()};
    m_scans = std::make_unique<InvoiceScanService>(ApiClientOptions{baseUrl, 0.25}, session);
    m_services.invoiceScans = m_scans.get();
    m_accounts = std::make_unique<AccountingApi>(ApiClientOptions{baseUrl, 0.25}, session, m_clock);
    m_services.accounting = m_accounts.get();
}

void ImportFixture::showWindow(int width, int height) {
    // The old window is destroyed and its events settle before the new one is built.
    m_win.reset();
    settle();
    m_win = std::make_unique<formtest::FormWindow>(width, height);
    settle();
}

InvoiceScanScreen* ImportFixture::openScan(InvoiceScanRequest request) {
    QWidget* page = m_screens->create(ScreenId::InvoiceScan, QVariant::fromValue(request));
    // The result of the push is discarded; settle then lets the page appear.
    static_cast<void>(m_win->nav->push({page, RouteKind::Page}));
    settle();
    return static_cast<InvoiceScanScreen*>(page);
}

SupplierBillsScreen* ImportFixture::openQueue() {
    QWidget* page = m_screens->create(ScreenId::SupplierBills);
    static_cast<void>(m_win->nav->push({page, RouteKind::Page}));
    settle();
    return static_cast<SupplierBillsScreen*>(page);
}

QWidget* ImportFixture::topPage() const {
    return m_win->nav->topPage();
}

testsupport::ManualTimer& ImportFixture::newestTimer() const {
    // This is the timer the import screens' factory made most recently.
    return m_timers.at(m_timers.count() - 1);
}

void ImportFixture::pollOnce(InvoiceScanScreen* screen) {
    // The screen may be deleted during the poll, so the wait checks the guard. It stops once the
    // screen is gone, is waiting to poll again, or has stopped polling.
    QPointer<InvoiceScanScreen> guard(screen);
    ASSERT_TRUE(screen->isWaitingToPoll());
    testsupport::ManualTimer& timer = newestTimer();
    ASSERT_TRUE(timer.fire());
    ASSERT_TRUE(waitFor([&] { return !guard || guard->isWaitingToPoll() || !guard->isPolling(); }));
    settle();
}

void ImportFixture::reloadOnce(SupplierBillsScreen* screen) {
    ASSERT_TRUE(screen->isReloadPending());
    // A load that read a list replaces the rows; one that failed sets the next reload.
    bool replaced = false;
    const QMetaObject::Connection watch = QObject::connect(&screen->model(), &QAbstractItemModel::modelReset,
                                                           screen, [&replaced] { replaced = true; });
    // Timer 0 is the first timer the factory made, which this helper takes to be the queue's
    // reload timer.
    ASSERT_TRUE(m_timers.at(0).fire());
    EXPECT_TRUE(waitFor([&] { return replaced || screen->isReloadPending(); }));
    QObject::disconnect(watch);
    settle();
}

void ImportFixture::goOffline() {
    // Only this run has a user id, so it reaches the dead port and ends offline. Clearing the id
    // afterwards keeps later runs idle.
    m_syncUser = QStringLiteral("u-") + QString::number(7);
    testsupport::awaitTask(m_sync->syncNow());
    m_syncUser.reset();
    settle();
    ASSERT_EQ(m_sync->status(), SyncStatus::offline);
}

QString ImportFixture::writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = m_db.filePath(name);
    QFile file(path);
    // A failed open is reported as a test failure, but the path is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

bool ImportFixture::waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, testsupport::kEventWaitMs);
}

QString ImportFixture::barText() const {
    MessageBars* bars = m_win->nav->messages();
    return bars ? bars->currentText() : QString();
}

size_t ImportFixture::requestCount(std::string_view method, std::string_view path) const {
    return m_server.requestsTo(method, path).size();
}

Json ImportFixture::scanJson(qint64 id, const std::string& status, Json extra) {
    Json scan{{"id", id}, {"status", status}};
    // Keys in extra overwrite id or status when they repeat.
    for (const auto& [key, value] : extra.items())
        scan[key] = value;
    return scan;
}

Json ImportFixture::readingJson(const std::vector<std::string>& names) {
    Json items = Json::array();
    int n = 0;
    for (const std::string& name : names) {
        // Batch numbers count up across the list, so {"A", "B"} gives BT1 and BT2.
        items.push_back(Json{{"product_name", name},
                             {"manufacturer", "Micro Labs"},
                             {"pack", "1x10"},
                             {"batch_no", "BT" + std::to_string(++n)},
                             {"expiry_date", "2028-01"},
                             {"quantity", 10},
                             {"mrp", 32.5},
                             {"purchase_rate", 21.0}});
    }
    return Json{{"supplier_name", "Shree Balaji Pharma"},
                {"invoice_no", "SB/1042"},
                {"invoice_date", "2026-03-09"},
                {"items", std::move(items)}};
}

void ImportFixture::answer(const QString& label) {
    settle();
    QWidget* top = m_win->nav->topPage();
    ASSERT_NE(top, nullptr);
    // The first visible button whose text matches exactly is clicked. Hidden buttons are skipped,
    // and the test fails if no button matches.
    for (QPushButton* b : top->findChildren<QPushButton*>()) {
        if (b->text() == label && b->isVisible()) {
            formtest::clickThroughWindow(b);
            settle();
            return;
        }
    }
    FAIL() << "no button " << label.toStdString();
}
