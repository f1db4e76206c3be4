/*
 * Rebuilds or resolves the local side of the sync outbox inside transactions. queueAllLocal
 * empties the outbox and queues every live product, then every live batch of a live product, then
 * every unsent movement of a live batch. useTheirs drops a refused entry. keepMine writes the
 * queued values back to the row through fixed column lists and queues them again over the server's
 * edit_version, folding in a newer pending edit of the same row. The helpers convert between
 * SQLite values and JSON.
 */
#include "sync/LocalRequeue.h"

#include "core/JsonText.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "data/repositories/MedicineRepository.h"
#include "data/repositories/Outbox.h"
#include "domain/ProductKey.h"
#include "sync/ServerRows.h"

#include <QDateTime>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One writable column: notNull makes writeBack skip a null or unconvertible value instead of
// storing it; isDate sends the JSON value through ServerRows::millis instead of sqlOf.
struct Column {
    const char* name;
    bool notNull;
    bool isDate;
};

// The columns a kept local change may write back. Nothing else from the queued data reaches SQL.
constexpr Column kProductColumns[] = {
    {"name", true, false},        {"manufacturer", false, false},
    {"category", false, false},   {"composition", false, false},
    {"unit", false, false},       {"pack_size", true, false},
    {"hsn", false, false},        {"gst_rate_bp", false, false},
    {"barcode", false, false},    {"low_stock_threshold_units", true, false},
    {"discount_bp", true, false}, {"notes", false, false},
};
// Only these batch fields may be written back; the expiry is required, so an unreadable expiry
// leaves the stored one.
constexpr Column kBatchColumns[] = {
    {"batch_no", false, false}, {"expiry_date", true, true},          {"mfg_date", false, true},
    {"mrp_paise", true, false}, {"purchase_rate_paise", true, false},
};

// Integers, reals and text map across; any other value becomes JSON null.
Json jsonOf(const SqliteValue& value) {
    if (const qint64* n = std::get_if<qint64>(&value))
        return *n;
    if (const double* d = std::get_if<double>(&value))
        return *d;
    if (const QString* s = std::get_if<QString>(&value))
        return s->toStdString();
    return nullptr;
}

// Booleans become 1 or 0, an integer that jsonTruncatedInteger cannot give becomes null, and
// arrays or objects are stored as their JSON text.
SqliteValue sqlOf(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean())
        return qint64(value.get<bool>() ? 1 : 0);
    if (value.is_number_integer()) {
        if (const auto n = jsonTruncatedInteger(value))
            return *n;
        return std::monostate{};
    }
    if (value.is_number_float())
        return value.get<double>();
    if (value.is_null())
        return std::monostate{};
    return QString::fromStdString(value.dump());
}

// Milliseconds since the epoch as ISO text in UTC with milliseconds, e.g. 0 gives
// 1970-01-01T00:00:00.000Z.
QString isoUtc(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// A missing day, or one that ymd cannot format, becomes JSON null.
Json ymdJson(std::optional<qint64> ms) {
    const std::optional<QString> text = MedicineRepository::ymd(ms);
    return text ? Json(text->toStdString()) : Json(nullptr);
}

// Queues each live product in insertion order, passing 0 where keepMine passes the server's
// edit_version; the keys follow the SELECT's columns after id.
void queueProducts(SqliteTransaction& tx, const Clock& clock) {
    static constexpr const char* keys[] = {
        "name",        "manufacturer", "category",    "composition", "unit",
        "pack_size",   "hsn",          "gst_rate_bp", "barcode",     "low_stock_threshold_units",
        "discount_bp", "notes"};
    SqliteStatement st = tx.connection().prepare(
        "SELECT id, name, manufacturer, category, composition, unit, pack_size, hsn, gst_rate_bp, barcode, "
        "low_stock_threshold_units, discount_bp, notes FROM products WHERE is_deleted = 0 ORDER BY rowid");
    while (st.step()) {
        Json data = Json::object();
        for (int i = 0; i < int(std::size(keys)); ++i)
            data[keys[i]] = jsonOf(st.value(i + 1));
        Outbox::upsert(tx, data, st.text(0), 0, QStringLiteral("products"), clock);
    }
}

// Batches of a deleted product are left out even when the batch itself is live; dates go out as
// day texts.
void queueBatches(SqliteTransaction& tx, const Clock& clock) {
    SqliteStatement st =
        tx.connection().prepare("SELECT b.id, b.product_id, b.batch_no, b.expiry_date, b.mfg_date, "
                                "b.mrp_paise, b.purchase_rate_paise "
                                "FROM batches b JOIN products p ON p.id = b.product_id "
                                "WHERE b.is_deleted = 0 AND p.is_deleted = 0 ORDER BY b.rowid");
    while (st.step()) {
        Json data = Json::object();
        data["product_id"] = jsonOf(st.value(1));
        data["batch_no"] = jsonOf(st.value(2));
        data["expiry_date"] = ymdJson(st.optInt64(3));
        data["mfg_date"] = ymdJson(st.optInt64(4));
        data["mrp_paise"] = jsonOf(st.value(5));
        data["purchase_rate_paise"] = jsonOf(st.value(6));
        Outbox::upsert(tx, data, st.text(0), 0, QStringLiteral("batches"), clock);
    }
}

// Only movements that are not yet synced and whose batch is not deleted are queued; occurred_at is
// sent as UTC text.
void queueMovements(SqliteTransaction& tx, const Clock& clock) {
    SqliteStatement st =
        tx.connection().prepare("SELECT m.id, m.batch_id, m.delta_units, m.reason, m.ref_type, m.occurred_at "
                                "FROM inv_movements m JOIN batches b ON b.id = m.batch_id "
                                "WHERE m.synced = 0 AND b.is_deleted = 0 ORDER BY m.rowid");
    while (st.step()) {
        Json data = Json::object();
        data["batch_id"] = jsonOf(st.value(1));
        data["delta_units"] = jsonOf(st.value(2));
        data["reason"] = jsonOf(st.value(3));
        data["ref_type"] = jsonOf(st.value(4));
        data["occurred_at"] = isoUtc(st.int64(5)).toStdString();
        Outbox::movement(tx, st.text(0), data, clock);
    }
}

// Writes the values of `data` that belong to `columns` to row `rowId` of `table`.
void writeBack(SqliteConnection& conn, const char* table, std::span<const Column> columns, const Json& data,
               const QString& rowId, qint64 now) {
    // Builds one UPDATE from the columns present in data, e.g.
    // {"name":"Para","pack_size":null,"x":1} gives SET name = ?, name_norm = ?, updated_at = ?:
    // pack_size is skipped because it is required and null, and x is not a column.
    std::string sql = std::string("UPDATE ") + table + " SET ";
    std::vector<SqliteValue> values;
    for (const Column& column : columns) {
        const auto it = data.find(column.name);
        if (it == data.end())
            continue;
        SqliteValue value;
        // A date that millis cannot read stays null, so a required expiry is then skipped.
        if (column.isDate) {
            if (const std::optional<qint64> ms = ServerRows::millis(*it))
                value = *ms;
        } else {
            value = sqlOf(*it);
        }
        // A value the column cannot hold keeps what the row has.
        if (column.notNull && std::holds_alternative<std::monostate>(value))
            continue;
        sql += column.name;
        sql += " = ?, ";
        values.push_back(std::move(value));
        // A text name also refreshes name_norm, so name_norm keeps following name.
        if (std::string_view(column.name) == "name") {
            if (const QString* name = std::get_if<QString>(&values.back())) {
                sql += "name_norm = ?, ";
                values.emplace_back(normName(*name));
            }
        }
    }
    // Nothing writable: the row and its updated_at stay as they were.
    if (values.empty())
        return;
    sql += "updated_at = ? WHERE id = ?";
    values.emplace_back(now);
    values.emplace_back(rowId);
    SqliteStatement st = conn.prepare(sql);
    for (int i = 0; i < int(values.size()); ++i)
        st.bind(i + 1, values[i]);
    st.run();
}

} // namespace

// Clears every outbox entry, then queues in parent-first order (products, batches, movements) and
// commits only at the end.
void LocalRequeue::queueAllLocal(SqliteConnection& conn, const Clock& clock) {
    SqliteTransaction tx(conn);
    conn.exec("DELETE FROM outbox");
    queueProducts(tx, clock);
    queueBatches(tx, clock);
    queueMovements(tx, clock);
    tx.commit();
}

// Discards the local change: its outbox entry goes, and a movement is marked synced so
// queueAllLocal will not queue it again.
void LocalRequeue::useTheirs(SqliteConnection& conn, const SyncIssue& issue) {
    SqliteTransaction tx(conn);
    conn.execute("DELETE FROM outbox WHERE seq = ?", issue.seq);
    if (issue.tableName == QLatin1String("stock_movements"))
        conn.execute("UPDATE inv_movements SET synced = 1 WHERE id = ?", issue.rowId);
    tx.commit();
}

// Tables other than these three throw before anything is written.
void LocalRequeue::keepMine(SqliteConnection& conn, const SyncIssue& issue, const Clock& clock) {
    const bool isProduct = issue.tableName == QLatin1String("products");
    const bool isBatch = issue.tableName == QLatin1String("batches");
    const bool isMovement = issue.tableName == QLatin1String("stock_movements");
    if (!isProduct && !isBatch && !isMovement)
        throw std::invalid_argument("no local table for sync issue of " + issue.tableName.toStdString());

    // The server's edit_version becomes the base of the re-queued entry; a missing or unreadable
    // value, or a server row that is not an object, gives 0.
    qint64 base = 0;
    if (issue.serverRow && issue.serverRow->is_object()) {
        if (const auto it = issue.serverRow->find("edit_version"); it != issue.serverRow->end())
            base = jsonTruncatedInteger(*it).value_or(0);
    }
    const qint64 now = clock.now().toMSecsSinceEpoch();
    // Data that is not an object counts as empty, so writeBack then changes nothing.
    const Json data = issue.data.is_object() ? issue.data : Json::object();

    SqliteTransaction tx(conn);
    conn.execute("DELETE FROM outbox WHERE seq = ?", issue.seq);
    if (isMovement) {
        // A conflict brought the server's copy in as synced; the re-sent movement counts until taken.
        Outbox::movement(tx, issue.rowId, data, clock);
        conn.execute("UPDATE inv_movements SET synced = 0 WHERE id = ?", issue.rowId);
        tx.commit();
        return;
    }
    const char* table = isProduct ? "products" : "batches";
    // A refused delete is applied locally and queued again over the server's version.
    if (issue.op == QLatin1String("delete")) {
        if (isProduct)
            conn.execute("UPDATE products SET is_deleted = 1, updated_at = ? WHERE id = ?", now, issue.rowId);
        else
            conn.execute("UPDATE batches SET is_deleted = 1, updated_at = ? WHERE id = ?", now, issue.rowId);
        Outbox::remove(tx, issue.rowId, base, issue.tableName, clock);
    } else {
        // A later local edit of the row may wait unsent behind the refused entry; its values are
        // newer than the kept ones and must survive the merge.
        Json values = data;
        // E.g. kept {"mrp_paise":1000,"notes":"a"} with a later pending {"mrp_paise":1200} gives
        // mrp_paise 1200 and notes "a"; only the newest such entry is read.
        std::optional<qint64> laterSeq;
        SqliteStatement later =
            conn.prepare("SELECT seq, data FROM outbox WHERE table_name = ? AND row_id = ? AND op = 'upsert' "
                         "AND status = 'pending' AND result IS NULL ORDER BY seq DESC LIMIT 1");
        later.bindAll(issue.tableName, issue.rowId);
        if (later.step()) {
            laterSeq = later.int64(0);
            // Parsed without exceptions: invalid text gives a discarded value that is_object
            // rejects, so nothing is merged.
            const Json newer = Json::parse(later.utf8(1), nullptr, false);
            if (newer.is_object())
                for (const auto& [key, value] : newer.items())
                    values[key] = value;
        }
        // Resets the read statement before the row and the outbox are written.
        later.reset();
        if (isProduct)
            writeBack(conn, table, kProductColumns, values, issue.rowId, now);
        else
            writeBack(conn, table, kBatchColumns, values, issue.rowId, now);
        Outbox::upsert(tx, values, issue.rowId, base, issue.tableName, clock);
        // The later entry now follows the re-queued one, so it takes the same base; a base of 0 is
        // stored as null.
        if (laterSeq)
            conn.execute("UPDATE outbox SET base_version = ? WHERE seq = ?",
                         base > 0 ? std::optional<qint64>(base) : std::nullopt, *laterSeq);
    }
    tx.commit();
}
