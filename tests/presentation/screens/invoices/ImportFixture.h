#pragma once

#include "../../medicine/FormWindow.h"
#include "support/PlatformFakes.h"

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/InvoiceScan.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/invoices/InvoiceScanRequest.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "services/InvoiceScanService.h"
#include "state/MedicineProvider.h"
#include "support/FakeServer.h"
#include "support/InMemoryTokenStore.h"
#include "support/ManualTimers.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"
#include "sync/SyncEngine.h"

#include <QSettings>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class InvoiceScanScreen;
class SupplierBillsScreen;

// Holds the fake server's answers until the test lets them go, so a test looks at a screen while
// a request is surely on its way, whatever the machine's speed. Handlers call pass(); it returns
// once the test allowed that many answers, or opened the gate.
class AnswerGate {
public:
    void pass();
    void allow(int answers = 1);
    void open();
    // How many requests have reached the gate.
    [[nodiscard]] int arrived() const;
    // A handler that waits at the gate, then answers `reply`.
    [[nodiscard]] std::function<FakeReply(const RecordedRequest&)> answering(FakeReply reply);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    int m_allowed = 0;
    bool m_open = false;
};

// The invoice screens over a fake server: a signed-in session whose token is made at run time, the
// invoice reader bound to it, a stock database with a few medicines under a fixed clock
// (2026-03-10 12:00), a sync engine that never runs by itself, a recording file picker, timers the
// test fires by hand, both screens registered as the app registers them, and a shown window.
class ImportFixture : public ::testing::Test {
public:
    // A scan object as the server sends it.
    [[nodiscard]] static Json scanJson(qint64 id, const std::string& status, Json extra = Json::object());
    // A reading whose items are named `names` (an empty name: an item the mapper leaves out).
    [[nodiscard]] static Json readingJson(const std::vector<std::string>& names);

protected:
    void SetUp() override;
    void TearDown() override;

    // Points the invoice reader and the accounts at another address (the trial server).
    void useServer(const QString& baseUrl);
    // A window of this size (replacing the previous one).
    void showWindow(int width, int height = 900);

    // Pushes the scan screen as a page and lets it run its start.
    InvoiceScanScreen* openScan(InvoiceScanRequest request = {});
    SupplierBillsScreen* openQueue();
    [[nodiscard]] QWidget* topPage() const;

    // Fires the pending poll of `screen` and waits until its answer was handled.
    void pollOnce(InvoiceScanScreen* screen);
    // Fires the queue's pending reload and waits for its answer.
    void reloadOnce(SupplierBillsScreen* screen);
    // The newest timer made by a screen.
    [[nodiscard]] testsupport::ManualTimer& newestTimer() const;

    // Makes the sync engine report offline: one run against an address where nothing listens. Later
    // runs end idle.
    void goOffline();
    // A file of these bytes in the temporary folder, for the file picker to hand over.
    QString writeFile(const QString& name, const QByteArray& bytes);

    static void settle() { formtest::settle(); }
    // Presses the visible button labelled `label` on the top route (a dialog, a sheet) through the window.
    void answer(const QString& label);
    static bool waitFor(const std::function<bool()>& done);
    [[nodiscard]] QString barText() const;
    [[nodiscard]] size_t requestCount(std::string_view method, std::string_view path) const;

    // Opened before the server stops.
    std::shared_ptr<AnswerGate> m_gate = std::make_shared<AnswerGate>();
    testsupport::TempDatabase m_db{QStringLiteral("db/quillora.db")};
    FixedClock m_clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    FakeServer m_server;
    QString m_token;
    std::unique_ptr<QSettings> m_prefs;
    std::shared_ptr<InMemoryTokenStore::State> m_tokens = std::make_shared<InMemoryTokenStore::State>();
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<MedicineProvider> m_stock;
    testsupport::ManualTimers m_syncTimers;
    std::optional<QString> m_syncUser;
    std::unique_ptr<SyncEngine> m_sync;
    std::unique_ptr<InvoiceScanService> m_scans;
    std::unique_ptr<AccountingApi> m_accounts;
    std::shared_ptr<FakeFilePicker> m_picker = std::make_shared<FakeFilePicker>();
    testsupport::ManualTimers m_timers;
    AppServices m_services;
    std::unique_ptr<ScreenRegistry> m_screens;
    std::unique_ptr<formtest::FormWindow> m_win;
};
