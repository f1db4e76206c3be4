#include "StockBenchRows.h"

#include "core/Clock.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The stock store on a database file with the app's schema: a bulk import of 10,000 rows, and the
// read of all live stock (the stock view's load) over 50,000 batches.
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
BENCHMARK(BM_GetAllLiveStock)->Arg(50'000)->Unit(benchmark::kMillisecond);
