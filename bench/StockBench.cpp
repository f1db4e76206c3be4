#include "IndexCost.h"
#include "StockBenchRows.h"

#include "core/Clock.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The stock store on a database file with the app's schema: a bulk import of 10,000 rows (and what
// the report indexes of the opening cost it, paired in one run), and the read of all live stock (the
// stock view's load) over 50,000 batches.
namespace {

const FixedClock kClock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};

struct BenchDb {
    QTemporaryDir dir;
    SqliteConnection conn{dir.filePath("bench.db")};
    BenchDb() { Schema::prepare(conn); }
};

void BM_ImportStock(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchDb db;
    const std::vector<StockImportRow> rows = StockBenchRows::importRows(count);
    for (auto _ : state) {
        const StockImportResult result = MedicineRepository::importStock(db.conn, rows, {}, kClock);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        db.conn.exec(
            "DELETE FROM products; DELETE FROM batches; DELETE FROM inv_movements; DELETE FROM outbox");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same import on a file with the indexes Schema adds at opening and on one without (as the
// release before left its files), in turn; `growth` is what they cost it.
void BM_ImportStockIndexCost(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchDb with;
    BenchDb without;
    for (std::string_view index : Schema::openingIndexNames())
        without.conn.exec("DROP INDEX " + std::string(index));
    const std::vector<StockImportRow> rows = StockBenchRows::importRows(count);
    indexcost::withAndWithout(
        state,
        [&](bool indexed) {
            benchmark::DoNotOptimize(
                MedicineRepository::importStock((indexed ? with : without).conn, rows, {}, kClock));
        },
        [&](bool indexed) {
            (indexed ? with : without)
                .conn.exec("DELETE FROM products; DELETE FROM batches; DELETE FROM inv_movements; DELETE "
                           "FROM outbox");
        });
}

void BM_GetAllLiveStock(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchDb db;
    (void)MedicineRepository::importStock(db.conn, StockBenchRows::importRows(count), {}, kClock);
    // A second movement on every batch, half of them already counted by the server.
    db.conn.exec(
        "INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, occurred_at, synced) "
        "SELECT id || '-sale', batch_id, product_id, -1, 'sale', occurred_at, rowid % 2 "
        "FROM inv_movements");
    for (auto _ : state) {
        const std::vector<Medicine> stock = MedicineRepository::getAll(db.conn);
        if (stock.size() != size_t(count))
            state.SkipWithError("wrong number of batches");
        benchmark::DoNotOptimize(stock);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_ImportStock)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportStockIndexCost)
    ->Arg(10'000)
    ->Iterations(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetAllLiveStock)->Arg(50'000)->Unit(benchmark::kMillisecond);
