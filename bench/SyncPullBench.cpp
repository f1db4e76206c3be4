#include "IndexCost.h"

#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "sync/ServerRows.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// Applying a pull of 20,000 server rows, in 40 pages of 500, to a database that holds 10,000
// products with 50,000 batches and 1,000 unsent outbox entries. Each page is one transaction with
// its cursor, as in a sync run; the HTTP exchange is not part of the figure. Then the same pull on a
// file with the indexes the opening adds and on one without, in turn, for what they cost it.
namespace {

constexpr int kProducts = 10'000;
constexpr int kBatches = 50'000;
constexpr int kRows = 20'000;
constexpr int kPageSize = 500;

std::string numbered(const char* prefix, int i) {
    std::string text = prefix;
    text += std::to_string(i);
    return text;
}
std::string productId(int i) {
    return numbered("prod-", i);
}
std::string batchId(int i) {
    return numbered("batch-", i);
}

void fill(SqliteConnection& conn) {
    Schema::prepare(conn);
    SqliteTransaction tx(conn);
    for (int i = 0; i < kProducts; ++i)
        conn.execute("INSERT INTO products (id, name, name_norm, unit, created_at, updated_at) "
                     "VALUES (?, ?, ?, 'Tablets', 1, 1)",
                     productId(i), numbered("Medicine ", i), numbered("medicine ", i));
    for (int i = 0; i < kBatches; ++i)
        conn.execute(
            "INSERT INTO batches (id, product_id, batch_no, expiry_date, mrp_paise, server_qty_units, "
            "created_at, updated_at) VALUES (?, ?, ?, 1767139200000, 5000, 100, 1, 1)",
            batchId(i), productId(i % kProducts), numbered("B", i));
    for (int i = 0; i < 1'000; ++i)
        conn.execute("INSERT INTO outbox (mutation_id, table_name, op, row_id, data, created_at) "
                     "VALUES (?, 'batches', 'upsert', ?, '{}', 1)",
                     numbered("mut-", i), batchId(i * 37));
    tx.commit();
}

// A quarter products, half batches (updates of existing ones and new ones), a quarter movements.
std::vector<Json> pages() {
    std::vector<Json> out;
    for (int start = 0; start < kRows; start += kPageSize) {
        Json products = Json::array();
        Json batches = Json::array();
        Json movements = Json::array();
        for (int i = start; i < start + kPageSize; ++i) {
            switch (i % 4) {
            case 0:
                products.push_back({{"id", productId(i % (kProducts + 2'000))},
                                    {"name", numbered("Server medicine ", i)},
                                    {"unit", "Tablets"},
                                    {"pack_size", 10},
                                    {"gst_rate_bp", 1200},
                                    {"edit_version", 2}});
                break;
            case 1:
            case 2:
                batches.push_back({{"id", batchId(i * 3)},
                                   {"product_id", productId(i % kProducts)},
                                   {"batch_no", numbered("S", i)},
                                   {"expiry_date", "2026-12-31"},
                                   {"mfg_date", "2024-12-01"},
                                   {"mrp_paise", 6200},
                                   {"purchase_rate_paise", 4100},
                                   {"qty_units", 80},
                                   {"edit_version", 3}});
                break;
            default:
                movements.push_back({{"id", numbered("mov-", i)},
                                     {"batch_id", batchId(i)},
                                     {"product_id", productId(i % kProducts)},
                                     {"delta_units", -2},
                                     {"reason", "sale"},
                                     {"ref_type", "bill"},
                                     {"ref_id", numbered("bill-", i)},
                                     {"occurred_at", "2025-01-10T08:15:00Z"}});
            }
        }
        out.push_back({{"products", products}, {"batches", batches}, {"stock_movements", movements}});
    }
    return out;
}

// The pages applied in turn, each with its cursor, as a sync run applies them.
void applyPull(SqliteConnection& conn, const std::vector<Json>& all) {
    int cursor = 0;
    for (const Json& changes : all) {
        cursor += kPageSize;
        benchmark::DoNotOptimize(ServerRows::applyPage(conn, changes, QString::number(cursor), 1));
    }
}

void BM_Pull20kRowsInto50kBatches(benchmark::State& state) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.db"));
    {
        SqliteConnection conn(base);
        fill(conn);
    }
    const std::vector<Json> all = pages();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = dir.filePath(QStringLiteral("run%1.db").arg(round++));
        QFile::copy(base, path);
        auto conn = std::make_unique<SqliteConnection>(path);
        Schema::configure(*conn);
        state.ResumeTiming();

        applyPull(*conn, all);

        state.PauseTiming();
        conn.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The same pull on a copy of the file with the indexes Schema adds at opening and on a copy of one
// without (as the release before left its files), in turn; `growth` is what they cost it.
void BM_Pull20kRowsIndexCost(benchmark::State& state) {
    QTemporaryDir dir;
    const QString base[2] = {dir.filePath(QStringLiteral("without.db")),
                             dir.filePath(QStringLiteral("with.db"))};
    {
        SqliteConnection conn(base[1]);
        fill(conn);
    }
    QFile::copy(base[1], base[0]);
    {
        SqliteConnection conn(base[0]);
        for (std::string_view index : Schema::openingIndexNames())
            conn.exec("DROP INDEX " + std::string(index));
    }
    const std::vector<Json> all = pages();
    std::unique_ptr<SqliteConnection> conn[2];
    int round = 0;
    const auto open = [&](bool indexed) {
        const QString path = dir.filePath(QStringLiteral("run%1.db").arg(round++));
        QFile::copy(base[indexed], path);
        conn[indexed] = std::make_unique<SqliteConnection>(path);
        Schema::configure(*conn[indexed]);
    };
    open(true);
    open(false);
    indexcost::withAndWithout(
        state, [&](bool indexed) { applyPull(*conn[indexed], all); },
        [&](bool indexed) {
            const QString path = conn[indexed]->path();
            conn[indexed].reset();
            QFile::remove(path);
            open(indexed);
        });
}

} // namespace

BENCHMARK(BM_Pull20kRowsInto50kBatches)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pull20kRowsIndexCost)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
