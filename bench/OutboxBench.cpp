#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "data/repositories/Outbox.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// 10,000 single-row outbox upserts of different rows in one transaction, and 500 each in its own,
// on a database file with the app's schema and SQLite's default durability (a synced journal per
// commit).
namespace {

constexpr int kUpserts = 10'000;

struct BenchDb {
    QTemporaryDir dir;
    SqliteConnection conn{dir.filePath("bench.db")};
    BenchDb() { Schema::prepare(conn); }
};

Json rowData(int i) {
    return Json{{"name", "Medicine " + std::to_string(i)}, {"unit", "Tablets"}, {"pack_size", 10}};
}

void BM_UpsertsInOneTransaction(benchmark::State& state) {
    BenchDb db;
    for (auto _ : state) {
        SqliteTransaction tx(db.conn);
        for (int i = 0; i < kUpserts; ++i)
            Outbox::upsert(tx, rowData(i), QString::number(i), 0, QStringLiteral("products"),
                           SystemClock::instance());
        tx.commit();
        state.PauseTiming();
        db.conn.exec("DELETE FROM outbox");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUpserts);
}

// A synced commit per upsert costs milliseconds on a disk, so this case writes a twentieth as many rows:
// the rate per item (in wall time: the wait is the disk's) is the figure to compare.
void BM_UpsertsInSeparateTransactions(benchmark::State& state) {
    constexpr int kSeparateUpserts = kUpserts / 20;
    BenchDb db;
    for (auto _ : state) {
        for (int i = 0; i < kSeparateUpserts; ++i) {
            SqliteTransaction tx(db.conn);
            Outbox::upsert(tx, rowData(i), QString::number(i), 0, QStringLiteral("products"),
                           SystemClock::instance());
            tx.commit();
        }
        state.PauseTiming();
        db.conn.exec("DELETE FROM outbox");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSeparateUpserts);
}

} // namespace

BENCHMARK(BM_UpsertsInOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpsertsInSeparateTransactions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
