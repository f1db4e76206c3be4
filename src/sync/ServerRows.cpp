/*
 * Writes server rows into the local products, batches, inv_movements and price_changes tables.
 * Small readers take fields leniently: null counts as absent, a number can stand for a text, and a
 * numeric text can stand for an integer. Per-table appliers then update an existing row or insert
 * a new one. Products and batches hold back for pending local edits unless forced, while movements
 * and price changes are insert-or-ignore. applyPage() runs every row of a page and the cursor
 * write in one transaction, so a row that throws leaves neither the page's rows nor the new
 * cursor.
 */
#include "sync/ServerRows.h"

#include "core/JsonText.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "data/models/JsonDate.h"
#include "domain/ProductKey.h"
#include "sync/SyncState.h"

#include <stdexcept>

namespace {

// A JSON null is treated like a missing key, so null fields fall to the same defaults and nones as
// absent ones.
const Json* field(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it == row.end() || it->is_null() ? nullptr : &*it;
}

// Server texts are read leniently: a number stands for its own text (an HSN code may come as 3004).
std::optional<QString> text(const Json& row, const char* key) {
    const Json* value = field(row, key);
    if (!value)
        return std::nullopt;
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    return jsonNumberText(*value);
}

// A text is trimmed and read as a decimal integer: " 12 " gives 12, while "12.5" or "abc" give
// none. Non-texts go to jsonTruncatedInteger.
std::optional<qint64> integer(const Json& row, const char* key) {
    const Json* value = field(row, key);
    if (!value)
        return std::nullopt;
    if (value->is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    return jsonTruncatedInteger(*value);
}

// The fallback also covers a present but unreadable value: a pack_size of "abc" gives 1.
qint64 integerOr(const Json& row, const char* key, qint64 fallback) {
    return integer(row, key).value_or(fallback);
}

// Any non-null deleted_at, whatever its type, marks the row deleted.
int deletedFlag(const Json& row) {
    return field(row, "deleted_at") ? 1 : 0;
}

// Throws rather than skipping, so a product or batch without a text id rolls back the caller's
// whole transaction.
QString rowId(const Json& row, std::string_view table) {
    const auto it = row.find("id");
    if (it == row.end() || !it->is_string())
        throw std::runtime_error("a server row of " + std::string(table) + " has no text id");
    return QString::fromStdString(it->get<std::string>());
}

// Matches on row id alone, in any outbox table, and counts only entries still marked pending.
bool hasPendingEntry(SqliteConnection& conn, const QString& id) {
    const SqliteValue n =
        conn.scalar("SELECT COUNT(*) FROM outbox WHERE row_id = ? AND status = 'pending'", id);
    return std::get<qint64>(n) > 0;
}

bool exists(SqliteConnection& conn, std::string_view countSql, const QString& id) {
    return std::get<qint64>(conn.scalar(countSql, id)) > 0;
}

void applyProduct(SqliteConnection& conn, const Json& row, bool force, qint64 now) {
    const QString id = rowId(row, "products");
    // Forced rows never consult the outbox.
    const bool pending = !force && hasPendingEntry(conn, id);
    const std::optional<QString> name = text(row, "name");
    // normName() of the name, or of an empty text when the name is absent, fills name_norm.
    const QString nameNorm = normName(name.value_or(QString()));
    const auto manufacturer = text(row, "manufacturer");
    const auto category = text(row, "category");
    const auto composition = text(row, "composition");
    const auto unit = text(row, "unit");
    const qint64 packSize = integerOr(row, "pack_size", 1);
    const auto hsn = text(row, "hsn");
    const auto gstRate = integer(row, "gst_rate_bp");
    const auto barcode = text(row, "barcode");
    const qint64 threshold = integerOr(row, "low_stock_threshold_units", 10);
    const qint64 discount = integerOr(row, "discount_bp", 0);
    const auto masterId = integer(row, "master_id");
    const auto notes = text(row, "notes");
    // The server's edit_version becomes the local version, with 0 when it is absent.
    const qint64 version = integerOr(row, "edit_version", 0);
    const int deleted = deletedFlag(row);

    // A pending entry matters only for a row that already exists: a row not yet present is
    // inserted even while an entry for its id is pending.
    if (exists(conn, "SELECT COUNT(*) FROM products WHERE id = ?", id)) {
        if (pending)
            return;
        conn.execute("UPDATE products SET name = ?, name_norm = ?, manufacturer = ?, category = ?, "
                     "composition = ?, unit = ?, pack_size = ?, hsn = ?, gst_rate_bp = ?, barcode = ?, "
                     "low_stock_threshold_units = ?, discount_bp = ?, master_id = ?, notes = ?, "
                     "version = ?, is_deleted = ?, updated_at = ? WHERE id = ?",
                     name, nameNorm, manufacturer, category, composition, unit, packSize, hsn, gstRate,
                     barcode, threshold, discount, masterId, notes, version, deleted, now, id);
        // An update sets updated_at to now and leaves created_at alone, while an insert sets both
        // to now.
        return;
    }
    conn.execute("INSERT INTO products (id, name, name_norm, manufacturer, category, composition, unit, "
                 "pack_size, hsn, gst_rate_bp, barcode, low_stock_threshold_units, discount_bp, master_id, "
                 "notes, version, is_deleted, updated_at, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, name, nameNorm, manufacturer, category, composition, unit, packSize, hsn, gstRate,
                 barcode, threshold, discount, masterId, notes, version, deleted, now, now);
}

void applyBatch(SqliteConnection& conn, const Json& row, bool force, qint64 now) {
    const QString id = rowId(row, "batches");
    const bool pending = !force && hasPendingEntry(conn, id);
    // The server's figure goes to server_qty_units only, both on the pending path and on a full
    // write.
    const qint64 serverQty = integerOr(row, "qty_units", 0);
    const auto productId = text(row, "product_id");
    const auto batchNo = text(row, "batch_no");
    const Json* expiryValue = field(row, "expiry_date");
    // A missing or unreadable expiry date is stored as 0, while an unreadable mfg_date leaves mfg
    // at its default SqliteValue. For example, "2025-03-31" becomes the epoch milliseconds of
    // local midnight of that day.
    const qint64 expiry = expiryValue ? ServerRows::millis(*expiryValue).value_or(0) : 0;
    SqliteValue mfg;
    if (const Json* mfgValue = field(row, "mfg_date")) {
        if (const std::optional<qint64> ms = ServerRows::millis(*mfgValue))
            mfg = *ms;
    }
    const qint64 mrp = integerOr(row, "mrp_paise", 0);
    const qint64 rate = integerOr(row, "purchase_rate_paise", 0);
    const qint64 version = integerOr(row, "edit_version", 0);
    const int deleted = deletedFlag(row);

    if (exists(conn, "SELECT COUNT(*) FROM batches WHERE id = ?", id)) {
        // A pending local edit keeps every local column except the server quantity.
        if (pending) {
            conn.execute("UPDATE batches SET server_qty_units = ? WHERE id = ?", serverQty, id);
            return;
        }
        conn.execute("UPDATE batches SET product_id = ?, batch_no = ?, expiry_date = ?, mfg_date = ?, "
                     "mrp_paise = ?, purchase_rate_paise = ?, server_qty_units = ?, version = ?, "
                     "is_deleted = ?, updated_at = ? WHERE id = ?",
                     productId, batchNo, expiry, mfg, mrp, rate, serverQty, version, deleted, now, id);
        return;
    }
    conn.execute("INSERT INTO batches (id, product_id, batch_no, expiry_date, mfg_date, mrp_paise, "
                 "purchase_rate_paise, server_qty_units, version, is_deleted, updated_at, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 id, productId, batchNo, expiry, mfg, mrp, rate, serverQty, version, deleted, now, now);
}

// Like rowId() but answers none instead of throwing, so movement and price-change rows without a
// text id are skipped.
std::optional<QString> textId(const Json& row) {
    const auto it = row.find("id");
    if (it == row.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A missing or unreadable date falls back to `now`.
qint64 millisOrNow(const Json& row, const char* key, qint64 now) {
    const Json* value = field(row, key);
    return value ? ServerRows::millis(*value).value_or(now) : now;
}

void applyMovement(SqliteConnection& conn, const Json& row, qint64 now) {
    // SQLite lets NULL into a TEXT primary key, so a row without an id is skipped here.
    const std::optional<QString> id = textId(row);
    if (!id)
        return;
    // An id already present keeps all its stored columns, and only the synced flag below can
    // change. An absent delta_units is bound as none.
    conn.execute("INSERT OR IGNORE INTO inv_movements (id, batch_id, product_id, delta_units, reason, "
                 "ref_type, ref_id, occurred_at, synced) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
                 *id, text(row, "batch_id"), text(row, "product_id"), integer(row, "delta_units"),
                 text(row, "reason"), text(row, "ref_type"), text(row, "ref_id"),
                 millisOrNow(row, "occurred_at", now));
    // The device's own movement coming back: it is now part of the server's figure. Only a row not
    // yet counted is written, so a movement that came from the server touches no index twice.
    conn.execute("UPDATE inv_movements SET synced = 1 WHERE id = ? AND synced = 0", *id);
}

// Price changes are written once: an id already present is left as it is, and there is no synced
// flag to update.
void applyPriceChange(SqliteConnection& conn, const Json& row, qint64 now) {
    const std::optional<QString> id = textId(row);
    if (!id)
        return;
    conn.execute("INSERT OR IGNORE INTO price_changes (id, batch_id, field, old_paise, new_paise, device_id, "
                 "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                 *id, text(row, "batch_id"), text(row, "field"), integer(row, "old_paise"),
                 integer(row, "new_paise"), text(row, "device_id"), millisOrNow(row, "created_at", now));
}

} // namespace

// Only JSON integers are taken as milliseconds. A floating number such as 1.5e12 is neither an
// integer nor a text, so it answers none.
std::optional<qint64> ServerRows::millis(const Json& value) {
    if (value.is_number_integer())
        return jsonTruncatedInteger(value);
    if (!value.is_string())
        return std::nullopt;
    const std::optional<QDateTime> parsed = parseJsonDate(QString::fromStdString(value.get<std::string>()));
    if (!parsed)
        return std::nullopt;
    return parsed->toMSecsSinceEpoch();
}

void ServerRows::apply(SqliteConnection& conn, std::string_view table, const Json& row, bool force,
                       qint64 nowMs) {
    // A row that is not an object, or belongs to a table not listed here, writes nothing. `force`
    // reaches products and batches only.
    if (!row.is_object())
        return;
    if (table == "products")
        applyProduct(conn, row, force, nowMs);
    else if (table == "batches")
        applyBatch(conn, row, force, nowMs);
    else if (table == "stock_movements")
        applyMovement(conn, row, nowMs);
    else if (table == "price_changes")
        applyPriceChange(conn, row, nowMs);
}

int ServerRows::applyPage(SqliteConnection& conn, const Json& changes, const QString& cursor, qint64 nowMs) {
    SqliteTransaction tx(conn);
    int rows = 0;
    if (changes.is_object()) {
        // Tables go in kPullTables order, so products are written before the batches that name
        // them and batches before movements. Keys of any other table in `changes` are ignored.
        for (std::string_view table : kPullTables) {
            const auto list = changes.find(std::string(table));
            if (list == changes.end() || !list->is_array())
                continue;
            for (const Json& row : *list) {
                if (!row.is_object())
                    continue;
                apply(conn, table, row, false, nowMs);
                // Counts every object row met, including movements or price changes that were
                // skipped for lacking an id. A page {"batches":[{...},{...}],"x":[{...}]} answers
                // 2.
                ++rows;
            }
        }
    }
    // The cursor is written even when `changes` is not an object, and it shares the commit with
    // the rows, so a throw keeps the previous cursor.
    SyncState::set(conn, SyncState::kCursor, cursor);
    tx.commit();
    return rows;
}
