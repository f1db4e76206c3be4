#include "data/db/Schema.h"

#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"

#include <optional>
#include <set>
#include <string>
#include <variant>

namespace {

struct Definition {
    std::string_view name;
    std::string_view sql;
};

// The tables as the first schema version made them. Every file of this program holds them with at least
// these columns: a later version changes a file through steps of its own (adding tables and columns), so
// these stay as they are, and they tell a file of this program from another program's.
const Definition kTables[] = {
    {"products", "CREATE TABLE products ("
                 "id TEXT PRIMARY KEY, "
                 "name TEXT NOT NULL, "
                 "name_norm TEXT NOT NULL, "
                 "manufacturer TEXT, "
                 "category TEXT, "
                 "composition TEXT, "
                 "unit TEXT, "
                 "pack_size INTEGER NOT NULL DEFAULT 1, "
                 "hsn TEXT, "
                 "gst_rate_bp INTEGER, "
                 "barcode TEXT, "
                 "low_stock_threshold_units INTEGER NOT NULL DEFAULT 10, "
                 "discount_bp INTEGER NOT NULL DEFAULT 0, "
                 "master_id INTEGER, "
                 "notes TEXT, "
                 "version INTEGER NOT NULL DEFAULT 0, "
                 "created_at INTEGER NOT NULL, "
                 "updated_at INTEGER NOT NULL, "
                 "is_deleted INTEGER NOT NULL DEFAULT 0)"},
    {"batches", "CREATE TABLE batches ("
                "id TEXT PRIMARY KEY, "
                "product_id TEXT NOT NULL, "
                "batch_no TEXT, "
                "expiry_date INTEGER NOT NULL, "
                "mfg_date INTEGER, "
                "mrp_paise INTEGER NOT NULL DEFAULT 0, "
                "purchase_rate_paise INTEGER NOT NULL DEFAULT 0, "
                "server_qty_units INTEGER NOT NULL DEFAULT 0, "
                "version INTEGER NOT NULL DEFAULT 0, "
                "created_at INTEGER NOT NULL, "
                "updated_at INTEGER NOT NULL, "
                "is_deleted INTEGER NOT NULL DEFAULT 0)"},
    {"inv_movements", "CREATE TABLE inv_movements ("
                      "id TEXT PRIMARY KEY, "
                      "batch_id TEXT NOT NULL, "
                      "product_id TEXT NOT NULL, "
                      "delta_units INTEGER NOT NULL, "
                      "reason TEXT NOT NULL, "
                      "ref_type TEXT, "
                      "ref_id TEXT, "
                      "occurred_at INTEGER NOT NULL, "
                      "synced INTEGER NOT NULL DEFAULT 0)"},
    {"price_changes", "CREATE TABLE price_changes ("
                      "id TEXT PRIMARY KEY, "
                      "batch_id TEXT NOT NULL, "
                      "field TEXT NOT NULL, "
                      "old_paise INTEGER, "
                      "new_paise INTEGER, "
                      "device_id TEXT, "
                      "created_at INTEGER NOT NULL)"},
    {"outbox", "CREATE TABLE outbox ("
               "seq INTEGER PRIMARY KEY AUTOINCREMENT, "
               "mutation_id TEXT NOT NULL UNIQUE, "
               "table_name TEXT NOT NULL, "
               "op TEXT NOT NULL, "
               "row_id TEXT NOT NULL, "
               "base_version INTEGER, "
               "data TEXT NOT NULL, "
               "status TEXT NOT NULL DEFAULT 'pending', "
               "result TEXT, "
               "created_at INTEGER NOT NULL)"},
    {"sync_state", "CREATE TABLE sync_state (key TEXT PRIMARY KEY, value TEXT)"},
};

// Every index is made "IF NOT EXISTS": the same statements give a new file its indexes and give back
// those an existing file lacks (addMissingIndexes).
const Definition kIndexes[] = {
    {"idx_batches_product", "CREATE INDEX IF NOT EXISTS idx_batches_product ON batches(product_id)"},
    {"idx_batches_expiry", "CREATE INDEX IF NOT EXISTS idx_batches_expiry ON batches(expiry_date)"},
    {"idx_products_barcode", "CREATE INDEX IF NOT EXISTS idx_products_barcode ON products(barcode)"},
    {"idx_products_norm", "CREATE INDEX IF NOT EXISTS idx_products_norm ON products(name_norm)"},
    {"idx_inv_mov_batch", "CREATE INDEX IF NOT EXISTS idx_inv_mov_batch ON inv_movements(batch_id)"},
    {"idx_outbox_row", "CREATE INDEX IF NOT EXISTS idx_outbox_row ON outbox(row_id, status)"},
};

// Indexes of the report queries, which a file of an earlier release lacks: the start adds them with any
// other index the file lacks once it has found it sound and writable (a new file gets them with its
// schema). Both sums of stockAsOf read one covering index instead of every movement row of a batch: the
// movements the server has not counted yet are a range of it (batch, then synced = 0), those after a cutoff
// are read from a batch's entries. One index for both, as every index costs each movement written: a stock
// change at the counter writes one more index entry, not two. The write-offs come off a partial index of
// their own, already newest first (ties in the order they were written, as the sort without it gave them),
// which only a write-off costs. The schema version stays, so an earlier program still opens the file.
const Definition kOpeningIndexes[] = {
    {"idx_inv_mov_batch_synced_time", "CREATE INDEX IF NOT EXISTS idx_inv_mov_batch_synced_time ON "
                                      "inv_movements(batch_id, synced, occurred_at, delta_units)"},
    {"idx_inv_mov_writeoff",
     "CREATE INDEX IF NOT EXISTS idx_inv_mov_writeoff ON inv_movements(occurred_at DESC) "
     "WHERE reason = 'expiry_writeoff'"},
};

template <size_t N> std::vector<std::string_view> namesOf(const Definition (&defs)[N]) {
    std::vector<std::string_view> names;
    for (const Definition& def : defs)
        names.push_back(def.name);
    return names;
}

} // namespace

NewerSchemaError::NewerSchemaError(long long fileVersion)
    : std::runtime_error("the database has schema version " + std::to_string(fileVersion) +
                         ", newer than this program's " + std::to_string(Schema::version))
    , m_fileVersion(fileVersion) {}

ForeignFileError::ForeignFileError(const std::string& why)
    : std::runtime_error(why) {}

void Schema::configure(SqliteConnection& conn) {
    conn.exec("PRAGMA foreign_keys = ON");
}

namespace {

// The file's user_version; 0 when it holds no number.
qint64 fileVersion(SqliteConnection& conn) {
    const SqliteValue current = conn.scalar("PRAGMA user_version");
    const qint64* value = std::get_if<qint64>(&current);
    return value ? *value : 0;
}

// The file holds no schema object at all: a file this program may give its schema.
bool isEmpty(SqliteConnection& conn) {
    const SqliteValue objects = conn.scalar("SELECT COUNT(*) FROM sqlite_master");
    const qint64* count = std::get_if<qint64>(&objects);
    return count && *count == 0;
}

using TableColumns = std::vector<std::pair<std::string_view, std::vector<std::string>>>;

// The columns of each of our tables, as SQLite reads them from their definitions, in a private database.
const TableColumns& ourColumns() {
    static const TableColumns columns = [] {
        SqliteConnection scratch(QStringLiteral(":memory:"));
        TableColumns out;
        for (const Definition& table : kTables) {
            scratch.exec(table.sql);
            SqliteStatement info = scratch.prepare("SELECT name FROM pragma_table_info(?)");
            info.bindAll(table.name);
            std::vector<std::string> names;
            while (info.step())
                names.push_back(info.utf8(0));
            out.emplace_back(table.name, std::move(names));
        }
        return out;
    }();
    return columns;
}

// The first of our tables the file lacks, or lacks a column of, in words for the log; none when it holds
// them all.
std::optional<std::string> missingTable(SqliteConnection& conn) {
    SqliteStatement held =
        conn.prepare("SELECT p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                     "WHERE m.type = 'table' AND m.name = ?");
    for (const auto& [table, columns] : ourColumns()) {
        held.reset();
        held.bindAll(table);
        std::set<std::string> names;
        while (held.step())
            names.insert(held.utf8(0));
        if (names.empty())
            return "it has no table " + std::string(table);
        for (const std::string& column : columns) {
            if (!names.contains(column))
                return "its table " + std::string(table) + " has no column " + column;
        }
    }
    return std::nullopt;
}

} // namespace

void Schema::refuseForeignOrNewer(SqliteConnection& conn) {
    const qint64 current = fileVersion(conn);
    if (current == 0 && isEmpty(conn))
        return;
    // This program sets its version with its tables, in one transaction, and never to 0 or below.
    if (current == 0)
        throw ForeignFileError("the file holds tables but no schema version of this program");
    if (current < 0)
        throw ForeignFileError("the file has schema version " + std::to_string(current) +
                               ", which this program never writes");
    if (const std::optional<std::string> missing = missingTable(conn))
        throw ForeignFileError("the file has schema version " + std::to_string(current) + " but " + *missing);
    if (current > version)
        throw NewerSchemaError(current);
}

bool Schema::prepare(SqliteConnection& conn) {
    configure(conn);
    refuseForeignOrNewer(conn);
    return createIfNew(conn);
}

bool Schema::createIfNew(SqliteConnection& conn) {
    // A file that has its schema is only read here: nothing is written to a file before it was judged.
    if (fileVersion(conn) != 0)
        return false;
    SqliteTransaction tx(conn);
    // Read again under the write lock: the file is new only if it still is.
    if (fileVersion(conn) != 0)
        return false;
    for (const Definition& table : kTables)
        conn.exec(table.sql);
    for (const Definition& index : kIndexes)
        conn.exec(index.sql);
    for (const Definition& index : kOpeningIndexes)
        conn.exec(index.sql);
    conn.exec("PRAGMA user_version = " + std::to_string(version));
    tx.commit();
    return true;
}

void Schema::addMissingIndexes(SqliteConnection& conn) {
    SqliteTransaction tx(conn);
    for (const Definition& index : kIndexes)
        conn.exec(index.sql);
    for (const Definition& index : kOpeningIndexes)
        conn.exec(index.sql);
    tx.commit();
}

const std::vector<std::string_view>& Schema::tableNames() {
    static const std::vector<std::string_view> names = namesOf(kTables);
    return names;
}

const std::vector<std::string_view>& Schema::indexNames() {
    static const std::vector<std::string_view> names = namesOf(kIndexes);
    return names;
}

const std::vector<std::string_view>& Schema::openingIndexNames() {
    static const std::vector<std::string_view> names = namesOf(kOpeningIndexes);
    return names;
}
