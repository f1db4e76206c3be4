#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "data/repositories/Outbox.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// 10,000 single-row outbox upserts of different rows, on a database file with the app's schema
// and SQLite's default durability (a synced journal per commit).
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

void BM_UpsertsInSeparateTransactions(benchmark::State& state) {
    BenchDb db;
    for (auto _ : state) {
        for (int i = 0; i < kUpserts; ++i) {
            SqliteTransaction tx(db.conn);
            Outbox::upsert(tx, rowData(i), QString::number(i), 0, QStringLiteral("products"),
                           SystemClock::instance());
            tx.commit();
        }
        state.PauseTiming();
        db.conn.exec("DELETE FROM outbox");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kUpserts);
}

} // namespace

BENCHMARK(BM_UpsertsInOneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpsertsInSeparateTransactions)->Unit(benchmark::kMillisecond)->Iterations(2);
