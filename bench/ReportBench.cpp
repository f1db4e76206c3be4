// The report queries and builds at scale, each query beside a raw SQLite run of the same statement
// (the C API stepping the same rows into plain structs): 50,000 live batches with 1,000,000 movements
// over three years (one in ten not synced yet, 2,000 of them expiry write-offs), written in time order
// as a shop writes them, so one batch's movements lie scattered over the file.
//
// The runs with index:0 read the file as the previous release left it, without the movement indexes
// that the start now adds once it has judged the file (Schema::openingIndexNames); index:1 the same
// file once this program has added them. The time that took (on the database worker, after the first
// page shows) is printed first. Each query is beside the
// same statement stepped through the C API; a single stock change shows what the indexes cost a write.
//
//     build/rel/bench/bench_reports
#include "IndexCost.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "data/repositories/ReportRepository.h"
#include "domain/reports/ExpiryLoss.h"
#include "domain/reports/StockValuation.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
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

// "p12": a prefix and a number. (GCC 12 at -O2 takes a literal in front of a temporary string for an
// overflowing copy and warns.)
std::string numbered(const char* prefix, long long number) {
    std::string text = prefix;
    text += std::to_string(number);
    return text;
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The shop's database file as the previous release wrote it, made once: products and batches
// through prepared inserts, movements in time order, each against a batch picked by a fixed stride.
void writeShop(const QString& path) {
    {
        SqliteConnection schema(path);
        Schema::prepare(schema);
        for (std::string_view index : Schema::openingIndexNames())
            schema.exec("DROP INDEX " + std::string(index));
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
        const std::string id = numbered("p", p);
        const std::string name = numbered("Medicine ", p);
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
        const std::string id = numbered("b", b);
        const std::string productId = numbered("p", b / 5);
        const std::string batchNo = numbered("B", b);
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
        const std::string id = numbered("m", k);
        const std::string batchId = numbered("b", b);
        const std::string productId = numbered("p", b / 5);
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

// The shop, made once per run as the previous release left it, and a copy of it to which this
// program's start added the movement indexes.
struct Shop {
    QTemporaryDir dir;
    QString path = dir.filePath("shop.db");
    QString indexedPath = dir.filePath("indexed.db");

    Shop() {
        writeShop(path);
        QFile::copy(path, indexedPath);
        SqliteConnection conn(indexedPath);
        const auto start = std::chrono::steady_clock::now();
        Schema::addMissingIndexes(conn);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "the start built the indexes of a file of %d movements in %.0f ms (once)\n",
                     kMovements, seconds * 1e3);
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

// The statement ReportRepository runs for the cutoff, stepped through the C API.
size_t rawStockAsOf(sqlite3* db, qint64 cutoff) {
    static const std::string asOf = ReportRepository::statement(ReportRepository::kStockAsOfLines);
    static const std::string now = ReportRepository::statement(ReportRepository::kStockNowLines);
    const bool current = cutoff == ReportRepository::kNoCutoff;
    return rawRows(
        db, current ? now : asOf,
        [cutoff, current](sqlite3_stmt* st) {
            if (!current)
                sqlite3_bind_int64(st, 1, cutoff);
        },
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

// Argument 0: the file as the previous release left it; 1: the copy this program opened.
const QString& pathFor(benchmark::State& state) {
    return state.range(0) ? Shop::get().indexedPath : Shop::get().path;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs our query and the raw one back to back, once each per iteration, which goes first taking
// turns. The time shown is ours; `raw_ms` is the raw run's median and `ratio` the median of the
// iterations' ratios, so a machine whose speed drifts still gives a fair ratio.
void paired(benchmark::State& state, const std::function<size_t()>& ours, const std::function<size_t()>& raw,
            size_t expected) {
    std::vector<double> rawTimes, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        size_t rows = 0;
        double a = 0;
        double b = 0;
        const auto runOurs = [&] {
            a = secondsOf([&] { rows = ours(); });
        };
        const auto runRaw = [&] {
            b = secondsOf([&] { benchmark::DoNotOptimize(raw()); });
        };
        if (oursFirst) {
            runOurs();
            runRaw();
        } else {
            runRaw();
            runOurs();
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(a);
        if (rows != expected)
            state.SkipWithError("wrong number of rows");
        rawTimes.push_back(b);
        ratios.push_back(a / b);
    }
    state.counters["raw_ms"] = indexcost::median(rawTimes) * 1e3;
    state.counters["ratio"] = indexcost::median(ratios);
}

void BM_StockAsOfNow(benchmark::State& state) {
    SqliteConnection conn(pathFor(state));
    const RawDb raw(pathFor(state));
    paired(
        state, [&] { return ReportRepository::stockAsOf(conn, ReportRepository::kNoCutoff).size(); },
        [&] { return rawStockAsOf(raw.db, ReportRepository::kNoCutoff); }, kBatches);
}

void BM_StockAsOfPastDay(benchmark::State& state) {
    SqliteConnection conn(pathFor(state));
    const RawDb raw(pathFor(state));
    const qint64 cutoff = ReportRepository::cutoffMs(kPastDay);
    paired(
        state, [&] { return ReportRepository::stockAsOf(conn, cutoff).size(); },
        [&] { return rawStockAsOf(raw.db, cutoff); }, kBatches);
}

void BM_WriteOffs(benchmark::State& state) {
    SqliteConnection conn(pathFor(state));
    const RawDb raw(pathFor(state));
    paired(
        state, [&] { return ReportRepository::writeOffs(conn).size(); }, [&] { return rawWriteOffs(raw.db); },
        kMovements / kWriteOffEvery);
}

void BM_StockValuationBuild(benchmark::State& state) {
    SqliteConnection conn(Shop::get().indexedPath);
    const std::vector<StockRow> rows = ReportRepository::stockAsOf(conn, ReportRepository::kNoCutoff);
    for (auto _ : state)
        benchmark::DoNotOptimize(StockValuation::build(rows, kNow, 30));
}

void BM_ExpiryLossBuild(benchmark::State& state) {
    SqliteConnection conn(Shop::get().indexedPath);
    const std::vector<StockRow> rows = ReportRepository::stockAsOf(conn, ReportRepository::kNoCutoff);
    const std::vector<WriteOff> writeOffs = ReportRepository::writeOffs(conn);
    for (auto _ : state)
        benchmark::DoNotOptimize(ExpiryLoss::build(rows, kNow, writeOffs));
}

// One stock change (a ±1 step of the batch page) on the file with the movement indexes and on the
// one without, in turn: its movement and outbox rows written in one transaction, with the batch read
// back. Each pair of runs steps a batch up and down again, then takes the next one, so the pages of
// every index it touches are spread over the file as at the counter. The time is the change with the
// indexes (mostly the wait for the disk).
void BM_SingleStockChange(benchmark::State& state) {
    SqliteConnection with(Shop::get().indexedPath);
    SqliteConnection without(Shop::get().path);
    const FixedClock clock(kNow);
    int b = 0;
    indexcost::withAndWithout(state, [&](bool indexed) {
        const QString batchId = QStringLiteral("b%1").arg((b / 4 * 7919) % kBatches);
        const int delta = b / 2 % 2 ? -1 : 1;
        ++b;
        if (!MedicineRepository::adjustQuantity(indexed ? with : without, batchId, delta, StockReason::adjust,
                                                clock))
            state.SkipWithError("batch not found");
    });
}

} // namespace

// Without the indexes a stock query takes seconds: one pair is enough there.
BENCHMARK(BM_StockAsOfNow)
    ->Arg(0)
    ->ArgName("index")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAsOfNow)
    ->Arg(1)
    ->ArgName("index")
    ->Iterations(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAsOfPastDay)
    ->Arg(0)
    ->ArgName("index")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAsOfPastDay)
    ->Arg(1)
    ->ArgName("index")
    ->Iterations(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOffs)
    ->DenseRange(0, 1)
    ->ArgName("index")
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleStockChange)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StockValuationBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpiryLossBuild)->Unit(benchmark::kMillisecond);
