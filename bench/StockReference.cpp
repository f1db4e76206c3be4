// The stock store's work next to the least the same work can cost: raw SQLite through its C API,
// reading into plain structs and binding prepared inserts. Each pair runs in turn (ours, raw, ours,
// raw, ...) in one process on the same data, and the median of the per-pair ratios is printed, so a
// machine whose speed drifts still gives a fair ratio.
//
//     bench_stock_reference pairs [runs [load|imports|searches]]   the rows paired in-process
//     bench_stock_reference make-db FILE N   a shop database with N batches
//     bench_stock_reference load FILE        the stock view's load, once (whole-process pairs: time, memory)
//     bench_stock_reference scan FILE        the raw scan of the same query, once
//
// bench/stock_ratios.sh runs all of it, the whole-process pairs run in turn.
#include "StockBenchRows.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "state/MedicineProvider.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Seconds = std::chrono::duration<double>;

// One fixed time shared by the database makers and the loaded view's clock, so the stock created
// with it and the view that judges expiry from it agree on the same "now" in every run.
const QDateTime kStamp(QDate(2024, 3, 5), QTime(12, 0));

using StockBenchRows::await;

// Times one call on the steady clock, which never goes backwards when the wall clock is set, and
// returns seconds as a double; pair scales them to milliseconds.
double timeOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

// Takes the vector by value, so sorting leaves the caller's list in run order. An even count
// averages the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `ours` and `raw` in turn `runs` times after one warm-up each and prints the medians and the
// median, lowest and highest of the pairwise ratios.
void pair(const char* what, int runs, const std::function<void()>& ours, const std::function<void()>& raw) {
    // The warm-up calls are untimed, so opening files, filling SQLite's page cache and the first
    // allocations fall outside the measured runs.
    ours();
    raw();
    std::vector<double> a, b, ratio;
    // Each iteration times ours straight before raw and keeps their quotient, so a slowdown
    // lasting a few seconds touches both halves of a pair. Ours at 12 ms against raw at 4 ms adds
    // a ratio of 3.0.
    for (int i = 0; i < runs; ++i) {
        a.push_back(timeOf(ours));
        b.push_back(timeOf(raw));
        ratio.push_back(a.back() / b.back());
    }
    std::printf("%-34s ours %9.3f ms   raw %9.3f ms   ratio median %.3f (min %.3f, max %.3f)\n", what,
                median(a) * 1e3, median(b) * 1e3, median(ratio),
                *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
    // Flushes each result line at once, so a script reading the piped output sees every pair as it
    // finishes rather than when the buffer fills.
    std::fflush(stdout);
}

// Builds a shop database at `path` through the real schema and repository import, so both the view
// and the raw scan read rows the application itself wrote. The import's result is discarded.
void makeDb(const QString& path, int batches) {
    SqliteConnection conn(path);
    Schema::prepare(conn);
    (void)MedicineRepository::importStock(conn, StockBenchRows::shopRows(batches, kStamp), {},
                                          FixedClock(kStamp));
}

// A loaded stock view over the database file at `path`.
struct LoadedStock {
    explicit LoadedStock(const QString& path)
        : helper(path) {
        // await blocks until the first load completes, so a LoadedStock is ready to read or reload
        // when the constructor returns.
        await(stock.load());
    }
    DatabaseHelper helper;
    FixedClock clock{kStamp};
    // Declared after helper and clock because members are built in declaration order, and the
    // provider is given both at construction.
    MedicineProvider stock{helper, clock};
};

// Owns one raw SQLite handle for the reference side. Every failure prints SQLite's message and
// exits with status 1, so no timing is printed for a failed statement.
struct Sqlite {
    sqlite3* db = nullptr;
    explicit Sqlite(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    ~Sqlite() { sqlite3_close(db); }
    void exec(const char* sql) const {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::exit(1);
        }
    }
    // A length of -1 makes SQLite read the SQL up to its terminating NUL. The caller owns the
    // returned statement and finalizes it.
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
            std::exit(1);
        }
        return st;
    }
};

std::string textAt(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    // sqlite3_column_bytes is read after sqlite3_column_text, so it gives the length of the UTF-8
    // text just fetched. A NULL column yields a null pointer and becomes an empty string.
    return p ? std::string(p, size_t(sqlite3_column_bytes(st, col))) : std::string();
}

// The stock view's query, column for column, read into plain structs.
struct RawBatch {
    // The fields follow kScanSql's result columns in order, 0 to 20, and rawScan fills them by
    // index. A column added to the query needs a field and a read at the same position.
    std::string id, productId, name, brand, category, batchNo, barcode, hsn;
    long long gstRateBp = 0, quantity = 0;
    std::string unit;
    long long packSize = 0, lowStock = 0;
    double purchase = 0, selling = 0;
    long long mfg = 0, expiry = 0;
    std::string notes;
    long long created = 0, updated = 0, deleted = 0;
};

// The quantity column adds to the server's count the sum of this batch's unsynced movements, with
// IFNULL turning no movements into 0: a server count of 100 with unsynced deltas -3 and -2 reads
// 95. Money columns divided by 100.0 come back as doubles, and the last column is 0 on every row
// the WHERE keeps. Rows sort by name ignoring case, then by earliest expiry.
const char* const kScanSql =
    "SELECT b.id, b.product_id, p.name, p.manufacturer, p.category, b.batch_no, p.barcode, p.hsn, "
    "p.gst_rate_bp, b.server_qty_units + IFNULL((SELECT SUM(m.delta_units) FROM inv_movements m "
    "WHERE m.batch_id = b.id AND m.synced = 0), 0), p.unit, p.pack_size, p.low_stock_threshold_units, "
    "b.purchase_rate_paise / 100.0, b.mrp_paise / 100.0, b.mfg_date, b.expiry_date, p.notes, "
    "b.created_at, b.updated_at, (b.is_deleted OR p.is_deleted) "
    "FROM batches b JOIN products p ON p.id = b.product_id WHERE b.is_deleted = 0 AND p.is_deleted = 0 "
    "ORDER BY p.name COLLATE NOCASE ASC, b.expiry_date ASC";

// Prepares the query on each call, so preparation is part of the timed cost, as it would be for a
// plain program. Every row is copied into a growing vector and the count is returned; the loop
// ends on SQLITE_DONE or on any error step.
size_t rawScan(const Sqlite& db) {
    sqlite3_stmt* st = db.prepare(kScanSql);
    std::vector<RawBatch> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        RawBatch& r = rows.emplace_back();
        r.id = textAt(st, 0);
        r.productId = textAt(st, 1);
        r.name = textAt(st, 2);
        r.brand = textAt(st, 3);
        r.category = textAt(st, 4);
        r.batchNo = textAt(st, 5);
        r.barcode = textAt(st, 6);
        r.hsn = textAt(st, 7);
        r.gstRateBp = sqlite3_column_int64(st, 8);
        r.quantity = sqlite3_column_int64(st, 9);
        r.unit = textAt(st, 10);
        r.packSize = sqlite3_column_int64(st, 11);
        r.lowStock = sqlite3_column_int64(st, 12);
        r.purchase = sqlite3_column_double(st, 13);
        r.selling = sqlite3_column_double(st, 14);
        r.mfg = sqlite3_column_int64(st, 15);
        r.expiry = sqlite3_column_int64(st, 16);
        r.notes = textAt(st, 17);
        r.created = sqlite3_column_int64(st, 18);
        r.updated = sqlite3_column_int64(st, 19);
        r.deleted = sqlite3_column_int64(st, 20);
    }
    sqlite3_finalize(st);
    return rows.size();
}

// The search a plain SQL program would run for one keystroke: the same five fields, any batch.
size_t rawLike(const Sqlite& db, const char* text) {
    // The one parameter, ?1, is bound once and used by all five LIKE tests. DISTINCT counts
    // products rather than batches, since a product matches through any of its batches; SQLite's
    // LIKE ignores case for ASCII letters.
    sqlite3_stmt* st = db.prepare(
        "SELECT DISTINCT b.product_id FROM batches b JOIN products p ON p.id = b.product_id "
        "WHERE b.is_deleted = 0 AND p.is_deleted = 0 AND (p.name LIKE ?1 OR p.manufacturer LIKE ?1 OR "
        "b.batch_no LIKE ?1 OR p.barcode LIKE ?1 OR p.category LIKE ?1)");
    // Wraps the text in % on both sides so it matches anywhere: "b99999" becomes "%b99999%".
    const std::string pattern = std::string("%") + text + "%";
    sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    size_t found = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        ++found;
    sqlite3_finalize(st);
    return found;
}

// The rows an import of `rows` writes, as prepared inserts in one transaction: products, batches,
// movements and their outbox entries, ids and JSON texts formatted in place.
void rawInsert(const Sqlite& db, const std::vector<StockImportRow>& rows) {
    struct Texts {
        std::vector<std::string> v;
        const char* operator[](size_t i) const { return v[i].c_str(); }
    };
    // Converts every text once, before the transaction. The vectors live until the function
    // returns, which keeps the SQLITE_STATIC bindings below pointing at live strings while each
    // statement steps.
    std::vector<std::string> name, brand, category, unit, batchNo, hsn, key;
    for (const StockImportRow& r : rows) {
        name.push_back(r.medicine.name.toStdString());
        brand.push_back(r.medicine.brand.toStdString());
        category.push_back(r.medicine.category.toStdString());
        unit.push_back(r.medicine.unit.toStdString());
        batchNo.push_back(r.medicine.batchNo.toStdString());
        hsn.push_back(r.medicine.hsn.toStdString());
        key.push_back(r.productKey.toStdString());
    }
    // All inserts run in one transaction committed at the end, as an import would, so the database
    // commits once rather than once per row.
    db.exec("BEGIN");
    sqlite3_stmt* product =
        db.prepare("INSERT INTO products (id, name, manufacturer, category, unit, pack_size, barcode, "
                   "low_stock_threshold_units, notes, hsn, gst_rate_bp, name_norm, created_at, updated_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* batch =
        db.prepare("INSERT INTO batches (id, product_id, batch_no, expiry_date, mfg_date, mrp_paise, "
                   "purchase_rate_paise, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* movement = db.prepare("INSERT INTO inv_movements (id, batch_id, product_id, delta_units, "
                                        "reason, occurred_at) VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* outbox =
        db.prepare("INSERT INTO outbox (mutation_id, table_name, op, row_id, base_version, data, created_at) "
                   "VALUES (?, ?, 'upsert', ?, NULL, ?, ?)");
    // A fixed time for every outbox entry's created_at, so each run writes the same values.
    const long long now = 1709622000000;
    // The id generator starts from the same state on every call, so every run produces the same
    // ids. This works only because kEmptyStock clears the tables before each run.
    unsigned long long seed = 88172645463325252ULL;
    // Each id advances the 64-bit state twice by shift-and-xor and prints 36 characters in
    // 8-4-4-4-12 hex groups, with the 4 and the a written as literals. With the NUL that fills the
    // 37 bytes allowed; callers pass 40-byte buffers.
    auto uuid = [&seed](char* out) {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        const unsigned long long a = seed;
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        std::snprintf(out, 37, "%08llx-%04llx-4%03llx-a%03llx-%012llx", a >> 32, (a >> 16) & 0xffff,
                      a & 0xfff, seed >> 52, seed & 0xffffffffffffULL);
    };
    // Adds one outbox row for one written row, with a fresh mutation id. The table name is a
    // string literal, so it is bound as static, and the statement is reset for the next entry.
    auto queue = [&](const char* table, const char* rowId, const std::string& data) {
        char mutation[40];
        uuid(mutation);
        sqlite3_bind_text(outbox, 1, mutation, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(outbox, 2, table, -1, SQLITE_STATIC);
        sqlite3_bind_text(outbox, 3, rowId, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(outbox, 4, data.c_str(), int(data.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(outbox, 5, now);
        sqlite3_step(outbox);
        sqlite3_reset(outbox);
    };
    // A product row is written only when the product key changes from the previous row, so rows of
    // one product must come together: keys A, A, B give two products and three batches. productId
    // keeps the last generated id for the batches that follow.
    std::string lastKey;
    char productId[40] = {};
    // One buffer is reused for every JSON text; each queue call has SQLite copy it before it is
    // overwritten.
    char text[512];
    for (size_t i = 0; i < rows.size(); ++i) {
        const Medicine& m = rows[i].medicine;
        // The row's creation time, in milliseconds since the epoch, serves as created_at and
        // updated_at of both product and batch and as the movement's occurred_at.
        const long long t = m.createdAt.toMSecsSinceEpoch();
        if (key[i] != lastKey) {
            lastKey = key[i];
            uuid(productId);
            sqlite3_bind_text(product, 1, productId, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(product, 2, name[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(product, 3, brand[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(product, 4, category[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(product, 5, unit[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(product, 6, m.packSize);
            sqlite3_bind_text(product, 7, "", -1, SQLITE_STATIC);
            sqlite3_bind_int64(product, 8, m.lowStockThreshold);
            sqlite3_bind_text(product, 9, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(product, 10, hsn[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(product, 11, m.gstRateBp.value_or(0));
            sqlite3_bind_text(product, 12, name[i].c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(product, 13, t);
            sqlite3_bind_int64(product, 14, t);
            sqlite3_step(product);
            sqlite3_reset(product);
            std::snprintf(text, sizeof text,
                          "{\"name\":\"%s\",\"manufacturer\":\"%s\",\"category\":\"%s\",\"unit\":\"%s\","
                          "\"pack_size\":%d,\"barcode\":\"\",\"low_stock_threshold_units\":%d,\"notes\":\"\","
                          "\"hsn\":\"%s\",\"gst_rate_bp\":%d}",
                          name[i].c_str(), brand[i].c_str(), category[i].c_str(), unit[i].c_str(), m.packSize,
                          m.lowStockThreshold, hsn[i].c_str(), m.gstRateBp.value_or(0));
            queue("products", productId, text);
        }
        // Batches keep the id the import row already carries; only products, movements and
        // mutations get generated ids.
        const std::string batchId = m.id.toStdString();
        const long long expiry = m.expiryDate.toMSecsSinceEpoch();
        sqlite3_bind_text(batch, 1, batchId.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(batch, 2, productId, -1, SQLITE_STATIC);
        sqlite3_bind_text(batch, 3, batchNo[i].c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(batch, 4, expiry);
        sqlite3_bind_null(batch, 5);
        // Prices become whole paise by adding 0.5 before truncation: 45.5 gives 4550.5, stored as
        // 4550, and 9.999 gives about 1000.4, stored as 1000.
        sqlite3_bind_int64(batch, 6, (long long)(m.sellingPrice * 100 + 0.5));
        sqlite3_bind_int64(batch, 7, (long long)(m.purchasePrice * 100 + 0.5));
        sqlite3_bind_int64(batch, 8, t);
        sqlite3_bind_int64(batch, 9, t);
        sqlite3_step(batch);
        sqlite3_reset(batch);
        // The expiry day goes into the batch's JSON as year-month-day with zero padding.
        const QDate day = m.expiryDate.date();
        std::snprintf(text, sizeof text,
                      "{\"product_id\":\"%s\",\"batch_no\":\"%s\",\"expiry_date\":\"%04d-%02d-%02d\","
                      "\"mfg_date\":null,\"mrp_paise\":%lld,\"purchase_rate_paise\":%lld}",
                      productId, batchNo[i].c_str(), day.year(), day.month(), day.day(),
                      (long long)(m.sellingPrice * 100 + 0.5), (long long)(m.purchasePrice * 100 + 0.5));
        queue("batches", batchId.c_str(), text);

        // Each batch gets one movement with reason opening, whose delta is the row's quantity,
        // followed by its own outbox entry.
        char movementId[40];
        uuid(movementId);
        sqlite3_bind_text(movement, 1, movementId, -1, SQLITE_STATIC);
        sqlite3_bind_text(movement, 2, batchId.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(movement, 3, productId, -1, SQLITE_STATIC);
        sqlite3_bind_int64(movement, 4, m.quantity);
        sqlite3_bind_text(movement, 5, "opening", -1, SQLITE_STATIC);
        sqlite3_bind_int64(movement, 6, t);
        sqlite3_step(movement);
        sqlite3_reset(movement);
        std::snprintf(text, sizeof text,
                      "{\"batch_id\":\"%s\",\"delta_units\":%d,\"reason\":\"opening\","
                      "\"occurred_at\":\"2024-03-01T03:30:00.000Z\"}",
                      batchId.c_str(), m.quantity);
        queue("stock_movements", movementId, text);
    }
    for (sqlite3_stmt* st : {product, batch, movement, outbox})
        sqlite3_finalize(st);
    db.exec("COMMIT");
}

// Run before every timed import on both sides, so each run writes into empty tables and
// rawInsert's repeated ids never meet earlier rows.
const char* const kEmptyStock = "DELETE FROM products; DELETE FROM batches; DELETE FROM inv_movements; "
                                "DELETE FROM outbox";

// Every pair, or only those of one part ("load", "imports", "searches").
int pairs(int runs, const QString& only) {
    // Holds every database file of this run; the directory and its files are removed when pairs
    // returns. An empty `only` selects every part.
    QTemporaryDir dir;
    const auto wanted = [&only](const char* part) {
        return only.isEmpty() || only == QLatin1String(part);
    };

    if (wanted("load")) {
        const QString path = dir.filePath("load.db");
        // The database is built once, outside any timing. Both the raw handle and the view then
        // open the same file, and the view's first load happens in its constructor.
        makeDb(path, 50'000);
        const Sqlite raw(path);
        LoadedStock loaded(path);
        pair(
            "load 50,000 batches", runs, [&] { await(loaded.stock.load()); }, [&] { rawScan(raw); });
    }

    if (wanted("imports")) {
        // Each size on its own pair of files, so the growth from 10,000 to 40,000 rows is a ratio of
        // runs made in turn too (40,000, 10,000, 40,000, ...), for ours and for the raw inserts.
        struct Import {
            // Each import owns its rows and both connections. The lambdas below capture the
            // element by reference, which stays valid because the array lives until the block
            // ends.
            const char* name;
            std::vector<StockImportRow> rows;
            std::unique_ptr<SqliteConnection> conn;
            std::unique_ptr<Sqlite> raw;
        };
        Import imports[] = {{"import 10,000 rows", StockBenchRows::importRows(10'000), {}, {}},
                            {"import 40,000 rows", StockBenchRows::importRows(40'000), {}, {}}};
        const FixedClock clock(kStamp);
        std::function<void()> ours[2], raw[2];
        for (int i = 0; i < 2; ++i) {
            Import& im = imports[i];
            const QString oursPath = dir.filePath(QStringLiteral("import-ours-%1.db").arg(i));
            const QString rawPath = dir.filePath(QStringLiteral("import-raw-%1.db").arg(i));
            im.conn = std::make_unique<SqliteConnection>(oursPath);
            Schema::prepare(*im.conn);
            {
                // Prepares the raw file's schema through the application's own connection in a
                // scope of its own, so that connection is closed before the raw handle opens the
                // file.
                SqliteConnection rawSchema(rawPath);
                Schema::prepare(rawSchema);
            }
            im.raw = std::make_unique<Sqlite>(rawPath);
            ours[i] = [&im, &clock] {
                im.conn->exec(kEmptyStock);
                (void)MedicineRepository::importStock(*im.conn, im.rows, {}, clock);
            };
            raw[i] = [&im] {
                im.raw->exec(kEmptyStock);
                rawInsert(*im.raw, im.rows);
            };
        }
        // Each size is first paired against its own raw inserts. The two growth pairs then reuse
        // the same closures, so their ratio is 40,000-row time over 10,000-row time, about 4.0 if
        // cost grows linearly.
        for (int i = 0; i < 2; ++i)
            pair(imports[i].name, runs, ours[i], raw[i]);
        // Both sides of these are the same program: "ours" is 40,000 rows, "raw" 10,000.
        pair("import growth 10,000 -> 40,000", runs, ours[1], ours[0]);
        pair("raw insert growth 10,000 -> 40,000", runs, raw[1], raw[0]);
    }

    if (wanted("searches")) {
        const QString path = dir.filePath("search.db");
        makeDb(path, 100'000);
        const Sqlite raw(path);
        LoadedStock loaded(path);
        MedicineProvider& stock = loaded.stock;
        const struct {
            const char* what;
            const char* text;
            MedicineFilter filter;
        } searches[] = {
            {"search 100,000 'cipla' expiring", "cipla", MedicineFilter::expiring},
            {"search 100,000 'medicine 1'", "medicine 1", MedicineFilter::all},
            {"search 100,000 'b99999'", "b99999", MedicineFilter::all},
            {"search 100,000 'zzz'", "zzz", MedicineFilter::all},
        };
        for (const auto& s : searches) {
            // The filter is set before pair, so the warm-up and every timed run use it. rawLike
            // takes only the text, so the raw side searches without a filter.
            stock.setFilter(s.filter);
            pair(
                s.what, runs,
                [&] {
                    // A query the timed one does not contain: each run searches everything afresh.
                    stock.setQuery(QStringLiteral("#"));
                    (void)stock.visibleProducts();
                    stock.setQuery(QString::fromLatin1(s.text));
                    // Any search other than "zzz" that shows nothing exits with status 2, so an
                    // empty result is never reported as a fast search.
                    if (stock.visibleProducts().isEmpty() && std::strcmp(s.text, "zzz") != 0)
                        std::exit(2);
                },
                [&] { rawLike(raw, s.text); });
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Its arguments give the mode, and a missing mode means pairs; runs default to 9, and an
    // absent part name selects every part.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1, QStringLiteral("pairs"));
    if (mode == QLatin1String("pairs"))
        return pairs(args.size() > 2 ? args[2].toInt() : 9, args.value(3));
    // make-db, scan and load each need their file argument, and make-db also needs N. With too few
    // arguments they fall through to the usage message and exit status 64.
    if (mode == QLatin1String("make-db") && args.size() > 3) {
        makeDb(args[2], args[3].toInt());
        return 0;
    }
    if (mode == QLatin1String("scan") && args.size() > 2) {
        const Sqlite raw(args[2]);
        std::printf("%zu\n", rawScan(raw));
        return 0;
    }
    if (mode == QLatin1String("load") && args.size() > 2) {
        const LoadedStock loaded(args[2]);
        // Prints the number of batches the view loaded, a count of the same kind that scan prints
        // for the raw query.
        std::printf("%lld\n", static_cast<long long>(loaded.stock.medicines().size()));
        return 0;
    }
    std::fprintf(stderr,
                 "usage: %s pairs [runs [load|imports|searches]] | make-db FILE N | load FILE | scan FILE\n",
                 argv[0]);
    return 64;
}
