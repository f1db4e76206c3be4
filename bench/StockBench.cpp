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

// `count` new batches, five to a product, each with opening stock.
std::vector<StockImportRow> importRows(int count) {
    std::vector<StockImportRow> rows;
    rows.reserve(size_t(count));
    const QDateTime stamp(QDate(2024, 3, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        const QString product = QString::number(i / 5);
        Medicine m{.id = QStringLiteral("batch-%1").arg(i),
                   .name = QStringLiteral("Medicine ") + product,
                   .brand = QStringLiteral("Maker"),
                   .category = QStringLiteral("Antibiotic"),
                   .batchNo = QStringLiteral("B%1").arg(i),
                   .quantity = 10 + i % 50,
                   .unit = QStringLiteral("Tablets"),
                   .packSize = 10,
                   .purchasePrice = 12.5,
                   .sellingPrice = 19.99,
                   .expiryDate = QDateTime(QDate(2025, 1, 1).addDays(i % 700), QTime(0, 0)),
                   .createdAt = stamp,
                   .updatedAt = stamp,
                   .hsn = QStringLiteral("3004"),
                   .gstRateBp = 1200};
        rows.push_back(StockImportRow{.medicine = m, .productKey = product});
    }
    return rows;
}

void BM_ImportStock(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchDb db;
    const std::vector<StockImportRow> rows = importRows(count);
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
    (void)MedicineRepository::importStock(db.conn, importRows(count), {}, kClock);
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
