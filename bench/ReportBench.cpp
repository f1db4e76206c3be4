// The report queries and builds at scale, each query beside a raw SQLite run of the same statement
// (the C API stepping the same rows into plain structs): 50,000 live batches with 1,000,000 movements
// over three years (one in ten not synced yet, 2,000 of them expiry write-offs), written in time order
// as a shop writes them, so one batch's movements lie scattered over the file.
//
// The runs with index:1 repeat a query on a copy of the database with indexes the schema does not
// have, to show what they would buy.
//
//     build/rel/bench/bench_reports
#include "core/Dates.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/ReportRepository.h"
#include "domain/reports/ExpiryLoss.h"
#include "domain/reports/StockValuation.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBatches = 50'000;
constexpr int kProducts = kBatches / 5;
constexpr int kMovements = 1'000'000;
constexpr int kWriteOffEvery = kMovements / 2'000;

const QDateTime kNow(QDate(2024, 3, 5), QTime(12, 0));
const QDateTime kPastDay(QDate(2023, 3, 5), QTime(12, 0));

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The shop's database file, made once: products and batches through prepared inserts, movements in
// time order, each against a batch picked by a fixed stride.
void writeShop(const QString& path) {
    {
        SqliteConnection schema(path);
        Schema::prepare(schema);
    }
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    static const char* const kCategories[] = {"Fever", "Antibiotic", "Pain Relief / Analgesic", "Supplement",
                                              "Cardiac"};
    sqlite3_stmt* product = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "INSERT INTO products (id, name, name_norm, manufacturer, category, unit, pack_size, "
              "created_at, updated_at) VALUES (?1, ?2, ?2, 'Cipla', ?3, 'Tablets', 10, 0, 0)",
              -1, &product, nullptr),
          db, "products");
    for (int p = 0; p < kProducts; ++p) {
        const std::string id = "p" + std::to_string(p);
        const std::string name = "Medicine " + std::to_string(p);
        sqlite3_bind_text(product, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(product, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(product, 3, kCategories[p % 5], -1, SQLITE_STATIC);
        check(sqlite3_step(product), db, "product");
        sqlite3_reset(product);
    }
    sqlite3_finalize(product);

    sqlite3_stmt* batch = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO batches (id, product_id, batch_no, expiry_date, mrp_paise, "
                             "purchase_rate_paise, server_qty_units, created_at, updated_at) "
                             "VALUES (?, ?, ?, ?, 2150, ?, ?, 0, 0)",
                             -1, &batch, nullptr),
          db, "batches");
    for (int b = 0; b < kBatches; ++b) {
        const std::string id = "b" + std::to_string(b);
        const std::string productId = "p" + std::to_string(b / 5);
        const std::string batchNo = "B" + std::to_string(b);
        const qint64 expiry = epochMs(localMidnight(QDate(2023, 6, 1).addDays((b * 37) % 1500)));
        sqlite3_bind_text(batch, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(batch, 2, productId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(batch, 3, batchNo.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(batch, 4, expiry);
        sqlite3_bind_int64(batch, 5, b % 10 == 0 ? 0 : 1550);
        sqlite3_bind_int64(batch, 6, 20 + b % 40);
        check(sqlite3_step(batch), db, "batch");
        sqlite3_reset(batch);
    }
    sqlite3_finalize(batch);

    sqlite3_stmt* movement = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, occurred_at, "
              "synced) VALUES (?, ?, ?, ?, ?, ?, ?)",
              -1, &movement, nullptr),
          db, "movements");
    const qint64 first = epochMs(kNow.addYears(-3));
    const qint64 span = epochMs(kNow) - first;
    for (int k = 0; k < kMovements; ++k) {
        const int b = int((qint64(k) * 7919) % kBatches);
        const std::string id = "m" + std::to_string(k);
        const std::string batchId = "b" + std::to_string(b);
        const std::string productId = "p" + std::to_string(b / 5);
        const bool writeOff = k % kWriteOffEvery == kWriteOffEvery - 1;
        sqlite3_bind_text(movement, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(movement, 2, batchId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(movement, 3, productId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(movement, 4, writeOff ? -5 : (k % 3 == 0 ? 10 : -2));
        sqlite3_bind_text(movement, 5, writeOff ? "expiry_writeoff" : (k % 3 == 0 ? "restock" : "sale"), -1,
                          SQLITE_STATIC);
        sqlite3_bind_int64(movement, 6, first + span * k / kMovements);
        sqlite3_bind_int64(movement, 7, k < kMovements - kMovements / 10 ? 1 : 0);
        check(sqlite3_step(movement), db, "movement");
        sqlite3_reset(movement);
    }
    sqlite3_finalize(movement);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// The shop, made once per run, and a copy of it with the indexes the report queries would use: one
// for each correlated sum (covering it, so no movement row is read) and one for the write-offs. (One
// index covering both sums does as well for a past day but reads every movement of a batch for the
// unsynced sum, about 1.5 times the time of these two for the current stock.)
struct Shop {
    QTemporaryDir dir;
    QString path = dir.filePath("shop.db");
    QString indexedPath = dir.filePath("indexed.db");

    Shop() {
        writeShop(path);
        QFile::copy(path, indexedPath);
        SqliteConnection(indexedPath)
            .exec("CREATE INDEX bench_mov_unsynced ON inv_movements(batch_id, synced, delta_units);"
                  "CREATE INDEX bench_mov_time ON inv_movements(batch_id, occurred_at, delta_units);"
                  "CREATE INDEX bench_mov_reason ON inv_movements(reason, occurred_at)");
    }

    static Shop& get() {
        static Shop shop;
        return shop;
    }
};

// One report row as a plain program would keep it.
struct RawRow {
    std::string batchId, productId, name, brand, category, batchNo, unit;
    long long packSize = 0, expiry = 0, mrp = 0, cost = 0, qty = 0;
};

std::string textAt(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, size_t(sqlite3_column_bytes(st, col))) : std::string();
}

// A statement through the C API, each row read into a plain struct by `read`.
template <class Bind, class Read> size_t rawRows(sqlite3* db, const std::string& sql, Bind bind, Read read) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, "prepare");
    bind(st);
    std::vector<RawRow> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        read(st, rows.emplace_back());
    sqlite3_finalize(st);
    return rows.size();
}

size_t rawStockAsOf(sqlite3* db, qint64 cutoff) {
    static const std::string sql = ReportRepository::statement(ReportRepository::kStockAsOfLines);
    return rawRows(
        db, sql, [cutoff](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, cutoff); },
        [](sqlite3_stmt* st, RawRow& r) {
            r.batchId = textAt(st, 0);
            r.productId = textAt(st, 1);
            r.name = textAt(st, 2);
            r.brand = textAt(st, 3);
            r.category = textAt(st, 4);
            r.batchNo = textAt(st, 5);
            r.unit = textAt(st, 6);
            r.packSize = sqlite3_column_int64(st, 7);
            r.expiry = sqlite3_column_int64(st, 8);
            r.mrp = sqlite3_column_int64(st, 9);
            r.cost = sqlite3_column_int64(st, 10);
            r.qty = sqlite3_column_int64(st, 11);
        });
}

size_t rawWriteOffs(sqlite3* db) {
    static const std::string sql = ReportRepository::statement(ReportRepository::kWriteOffLines);
    return rawRows(
        db, sql, [](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, "expiry_writeoff", -1, SQLITE_STATIC); },
        [](sqlite3_stmt* st, RawRow& r) {
            r.batchId = textAt(st, 0);
            r.productId = textAt(st, 1);
            r.name = textAt(st, 2);
            r.category = textAt(st, 3);
            r.unit = textAt(st, 4);
            r.packSize = sqlite3_column_int64(st, 5);
            r.batchNo = textAt(st, 6);
            r.expiry = sqlite3_column_int64(st, 7);
            r.qty = sqlite3_column_int64(st, 8);
            r.brand = std::to_string(sqlite3_column_int64(st, 9)); // occurred_at, kept like the rest
            r.mrp = sqlite3_column_int64(st, 10);
            r.cost = sqlite3_column_int64(st, 11);
        });
}

struct RawDb {
    sqlite3* db = nullptr;
    explicit RawDb(const QString& path) { check(sqlite3_open(path.toUtf8().constData(), &db), db, "open"); }
    ~RawDb() { sqlite3_close(db); }
};

// Argument 0: the schema as it is; 1: the copy with the indexes.
const QString& pathFor(benchmark::State& state) {
    return state.range(0) ? Shop::get().indexedPath : Shop::get().path;
}

void BM_StockAsOfNow(benchmark::State& state) {
    SqliteConnection conn(pathFor(state));
    for (auto _ : state) {
        const std::vector<StockRow> rows = ReportRepository::stockAsOf(conn, ReportRepository::kNoCutoff);
        if (rows.size() != size_t(kBatches))
            state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(rows);
    }
}

void BM_StockAsOfNowRaw(benchmark::State& state) {
    const RawDb raw(pathFor(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(rawStockAsOf(raw.db, ReportRepository::kNoCutoff));
}

void BM_StockAsOfPastDay(benchmark::State& state) {
    SqliteConnection conn(pathFor(state));
    const qint64 cutoff = ReportRepository::cutoffMs(kPastDay);
    for (auto _ : state) {
        const std::vector<StockRow> rows = ReportRepository::stockAsOf(conn, cutoff);
        if (rows.size() != size_t(kBatches))
            state.SkipWithError("wrong number of rows");
        benchmark::DoNotOptimize(rows);
    }
}

void BM_StockAsOfPastDayRaw(benchmark::State& state) {
    const RawDb raw(pathFor(state));
    const qint64 cutoff = ReportRepository::cutoffMs(kPastDay);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawStockAsOf(raw.db, cutoff));
}

void BM_WriteOffs(benchmark::State& state) {
    SqliteConnection conn(pathFor(state));
    for (auto _ : state) {
        const std::vector<WriteOff> rows = ReportRepository::writeOffs(conn);
        if (rows.size() != size_t(kMovements / kWriteOffEvery))
            state.SkipWithError("wrong number of write-offs");
        benchmark::DoNotOptimize(rows);
    }
}

void BM_WriteOffsRaw(benchmark::State& state) {
    const RawDb raw(pathFor(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(rawWriteOffs(raw.db));
}

void BM_StockValuationBuild(benchmark::State& state) {
    SqliteConnection conn(Shop::get().path);
    const std::vector<StockRow> rows = ReportRepository::stockAsOf(conn, ReportRepository::kNoCutoff);
    for (auto _ : state)
        benchmark::DoNotOptimize(StockValuation::build(rows, kNow, 30));
}

void BM_ExpiryLossBuild(benchmark::State& state) {
    SqliteConnection conn(Shop::get().path);
    const std::vector<StockRow> rows = ReportRepository::stockAsOf(conn, ReportRepository::kNoCutoff);
    const std::vector<WriteOff> writeOffs = ReportRepository::writeOffs(conn);
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpiryLoss::build(rows, kNow, writeOffs));
}

} // namespace

BENCHMARK(BM_StockAsOfNow)->DenseRange(0, 1)->ArgName("index")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAsOfNowRaw)->DenseRange(0, 1)->ArgName("index")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAsOfPastDay)->DenseRange(0, 1)->ArgName("index")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAsOfPastDayRaw)->DenseRange(0, 1)->ArgName("index")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOffs)->DenseRange(0, 1)->ArgName("index")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOffsRaw)->DenseRange(0, 1)->ArgName("index")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockValuationBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpiryLossBuild)->Unit(benchmark::kMillisecond);
