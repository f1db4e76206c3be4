#include "StockBenchRows.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "state/MedicineProvider.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

// The stock view over a database of many batches (five per product): a full load, and what a
// keystroke in the inventory search costs (setQuery, then the list the screen reads).
namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench_stock_view";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

using StockBenchRows::await;

// A database file with `batches` batches and a stock view over it (not yet loaded).
struct StockDb {
    QTemporaryDir dir;
    std::unique_ptr<DatabaseHelper> db;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
    std::unique_ptr<MedicineProvider> stock;

    explicit StockDb(int batches) {
        app();
        const QString path = dir.filePath("stock.db");
        {
            SqliteConnection conn(path);
            Schema::prepare(conn);
            (void)MedicineRepository::importStock(conn, StockBenchRows::shopRows(batches, clock.now()), {},
                                                  clock);
        }
        db = std::make_unique<DatabaseHelper>(path);
        stock = std::make_unique<MedicineProvider>(*db, clock);
    }
    ~StockDb() {
        stock.reset();
        db.reset();
    }
};

void BM_Load(benchmark::State& state) {
    StockDb db(int(state.range(0)));
    await(db.stock->load()); // opens the database
    for (auto _ : state)
        await(db.stock->load());
    state.counters["batches"] = double(db.stock->medicines().size());
}
BENCHMARK(BM_Load)->Arg(50'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One keystroke: the new search text, then the visible list the inventory screen rebuilds from.
void searchBench(benchmark::State& state, const char* query, MedicineFilter filter) {
    static std::unique_ptr<StockDb> db;
    if (!db) {
        db = std::make_unique<StockDb>(100'000);
        await(db->stock->load());
    }
    db->stock->setFilter(filter);
    qsizetype shown = 0;
    for (auto _ : state) {
        // Untimed: a query the timed one does not contain, so each keystroke searches everything.
        state.PauseTiming();
        db->stock->setQuery(QStringLiteral("#"));
        (void)db->stock->visibleProducts();
        state.ResumeTiming();
        db->stock->setQuery(QString::fromUtf8(query));
        shown = db->stock->visibleProducts().size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["products_shown"] = double(shown);
}

void BM_SetQueryBroad(benchmark::State& state) {
    searchBench(state, "medicine 1", MedicineFilter::all);
}
void BM_SetQueryNarrow(benchmark::State& state) {
    searchBench(state, "  B99999 ", MedicineFilter::all);
}
void BM_SetQueryNoMatch(benchmark::State& state) {
    searchBench(state, "zzz", MedicineFilter::all);
}
void BM_SetQueryExpiringFilter(benchmark::State& state) {
    searchBench(state, "cipla", MedicineFilter::expiring);
}
BENCHMARK(BM_SetQueryBroad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetQueryNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetQueryNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetQueryExpiringFilter)->Unit(benchmark::kMillisecond);

} // namespace
