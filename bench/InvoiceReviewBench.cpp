/*
 * Builds one shared review once and times two operations on it. The Review constructor writes
 * 50,000 batches into a fresh database and loads them into the stock provider. It then creates the
 * services the screen needs, all given one local address, and shows a scanned 300-line invoice on
 * the screen. Before returning, it waits until the screen's duplicate check has finished. Both
 * benchmarks reuse that screen, and each leaves it idle again through settle.
 */
#include "StockBenchRows.h"
#include "WidgetBenchMain.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/models/InvoiceScan.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/invoices/InvoiceScanScreen.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "services/InvoiceScanService.h"
#include "services/UnavailableTokenStore.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"

#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// The invoice review of a 300-line supplier bill over a stock of 50,000 batches: one edit of a line
// (the draft replaced, one card redrawn, the header's counts worked out again, the list laid out and
// painted), and the duplicate check of all 300 lines, which asks the stock store in one job.
// Run with QT_QPA_PLATFORM=offscreen.
namespace {

// The invoice lines pick products from 0 to kBatches / 5 - 1, which is 0 to 9,999.
constexpr int kBatches = 50'000;
constexpr int kLines = 300;

using StockBenchRows::await;

struct Review {
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    std::unique_ptr<DatabaseHelper> db;
    std::unique_ptr<MedicineProvider> stock;
    std::unique_ptr<QSettings> prefs;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<InvoiceScanService> scans;
    std::unique_ptr<AccountingApi> accounts;
    std::unique_ptr<InvoiceScanScreen> screen;

    // The import runs on its own SqliteConnection inside a block, so that connection closes before
    // DatabaseHelper opens the same file. The stock is loaded before the screen is built.
    Review() {
        const QString path = dir.filePath(QStringLiteral("stock.db"));
        {
            SqliteConnection conn(path);
            Schema::prepare(conn);
            const std::vector<StockImportRow> rows = StockBenchRows::shopRows(kBatches, clock.now());
            (void)MedicineRepository::importStock(conn, rows, {}, clock);
        }
        db = std::make_unique<DatabaseHelper>(path);
        stock = std::make_unique<MedicineProvider>(*db, clock);
        await(stock->load());
        prefs = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        // One set of options is shared by the auth, scan and accounting services.
        const ApiClientOptions nowhere{QStringLiteral("http://127.0.0.1:9/api/v1")};
        auth = std::make_unique<AuthService>(QStringLiteral("bench"), *prefs,
                                             std::make_unique<UnavailableTokenStore>(), nowhere);
        sync =
            std::make_unique<SyncEngine>([]() -> QCoro::Task<QString> { co_return QStringLiteral("bench"); },
                                         [] { return std::optional<QString>(); }, [] { return QString(); },
                                         [] { return QString(); }, *db, SyncEngineOptions{}, clock);
        scans = std::make_unique<InvoiceScanService>(nowhere, ApiSession{});
        accounts = std::make_unique<AccountingApi>(nowhere, ApiSession{}, clock);

        // Every line names a product in stock; half of them a batch that is already there.
        Json items = Json::array();
        for (int i = 0; i < kLines; ++i) {
            // Even lines take 'B' plus five times the product, and odd lines take 'N' plus the
            // line index. For example, i = 2 gives product 74 and batch "B370", while i = 3 gives
            // product 111 and batch "N3".
            const int product = i * 37 % (kBatches / 5);
            std::string batch(1, i % 2 == 0 ? 'B' : 'N');
            batch += std::to_string(i % 2 == 0 ? product * 5 : i);
            items.push_back(Json{{"product_name", "Medicine " + std::to_string(product)},
                                 {"manufacturer", "Maker " + std::to_string(product % 40)},
                                 {"pack", "1x10"},
                                 {"batch_no", batch},
                                 {"expiry_date", "2028-01"},
                                 {"quantity", 10 + i % 5},
                                 {"mrp", 32.5},
                                 {"purchase_rate", 21.0}});
        }
        const Json scan{{"id", 1},
                        {"status", "done"},
                        {"result",
                         {{"supplier_name", "Shree Balaji Pharma"},
                          {"invoice_no", "SB/1042"},
                          {"invoice_date", "2026-03-09"},
                          {"items", items}}}};
        screen = std::make_unique<InvoiceScanScreen>(*scans, *auth, *sync, *stock, *accounts, clock, nullptr,
                                                     InvoiceScanRequest{});
        screen->resize(720, 900);
        screen->show();
        // The screen is shown and given one event pass before the scan arrives.
        QApplication::processEvents();
        screen->showScan(InvoiceScan::fromJson(scan));
        // Waits here so that the fixture is handed out with no duplicate check in flight.
        settle();
    }

    // Polls the event loop, blocking up to 50 ms per pass, while a duplicate check runs. One final
    // pass then handles whatever that check's end posted.
    void settle() {
        while (screen->isCheckingDuplicates())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
    }
};

// Made on first use and left for the process's end: its widgets must not outlive the application,
// which is gone before static objects are destroyed.
Review& review() {
    static Review* instance = new Review;
    return *instance;
}

void BM_EditOneLineOf300(benchmark::State& state) {
    Review& r = review();
    // The middle line is used, number 150 of 300.
    const InvoiceDraftLine first = r.screen->draft()->lines.at(kLines / 2);
    InvoiceDraftLine::Changes more;
    more.quantity = first.quantity + 5;
    // Iterations alternate between a quantity raised by 5 and the original line. Every iteration
    // is therefore a real change, and the draft returns to its start after every two iterations.
    const InvoiceDraftLine edits[] = {first.copyWith(first.unit, more), first};
    int i = 0;
    for (auto _ : state) {
        r.screen->applyEdit(edits[i++ % 2]);
        // repaint() paints at once, so the painting counts in the iteration's time.
        r.screen->repaint();
        // Any duplicate check still running is waited out outside the timed span, so the next edit
        // starts from an idle screen.
        state.PauseTiming();
        r.settle();
        state.ResumeTiming();
    }
    // These counters come from the draft as it stands after the last edit.
    state.counters["lines"] = double(r.screen->draft()->lines.size());
    state.counters["duplicates"] = double(r.screen->duplicates().size());
}
BENCHMARK(BM_EditOneLineOf300)->Unit(benchmark::kMillisecond);

void BM_DuplicateCheck300LinesOver50000Batches(benchmark::State& state) {
    Review& r = review();
    for (auto _ : state)
        await(r.screen->checkDuplicates());
    state.counters["batches"] = double(r.stock->medicines().size());
    state.counters["duplicates"] = double(r.screen->duplicates().size());
}
BENCHMARK(BM_DuplicateCheck300LinesOver50000Batches)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
