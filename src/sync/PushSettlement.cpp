/*
 * Turns outbox entries into the form sent to the server and writes the server's per-entry answers
 * back into the local database. settle() pairs entries and results by position inside one
 * transaction and hands each pair to applyResult(). An "ok" answer goes to settleAccepted(), which
 * deletes the entry and stores the server's version, or for a movement its synced flag and batch
 * quantity. Any other answer keeps the entry under that status with the answer text, and a
 * conflict also writes the server's row through ServerRows::apply with force set.
 */
#include "sync/PushSettlement.h"

#include "core/JsonText.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"
#include "sync/ServerRows.h"

#include <algorithm>

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// The local table that carries a server version, from the fixed list; none for movements.
const char* versionedTable(const QString& wireTable) {
    if (wireTable == QLatin1String("products"))
        return "products";
    if (wireTable == QLatin1String("batches"))
        return "batches";
    return nullptr;
}

// The entry is deleted before anything else. A result without a readable integer "version" gives
// version 0, and that 0 is then written as the row's version and as the base of its pending
// entries.
void settleAccepted(SqliteConnection& conn, const OutboxEntry& entry, const Json& result) {
    conn.execute("DELETE FROM outbox WHERE seq = ?", entry.seq);
    qint64 version = 0;
    if (const auto it = result.find("version"); it != result.end())
        version = jsonTruncatedInteger(*it).value_or(0);

    if (entry.tableName == QLatin1String("stock_movements")) {
        conn.execute("UPDATE inv_movements SET synced = 1 WHERE id = ?", entry.rowId);
        const auto qty = result.find("batch_qty_units");
        if (qty == result.end())
            return;
        const std::optional<qint64> units = jsonTruncatedInteger(*qty);
        // Parsing with exceptions off: stored text that is not JSON yields a value that is not an
        // object, so the quantity is left alone.
        const Json data = Json::parse(entry.data, nullptr, false);
        if (!units || !data.is_object())
            return;
        const auto batch = data.find("batch_id");
        if (batch == data.end() || !batch->is_string())
            return;
        conn.execute("UPDATE batches SET server_qty_units = ? WHERE id = ?", *units,
                     batch->get<std::string>());
        return;
    }

    // Tables other than products and batches skip the version write but still reach the rebase of
    // pending entries below.
    if (const char* table = versionedTable(entry.tableName)) {
        if (std::string_view(table) == "products")
            conn.execute("UPDATE products SET version = ? WHERE id = ?", version, entry.rowId);
        else
            conn.execute("UPDATE batches SET version = ? WHERE id = ?", version, entry.rowId);
    }
    // The row's next change goes out against the version the server has just accepted.
    conn.execute(
        "UPDATE outbox SET base_version = ? WHERE table_name = ? AND row_id = ? AND status = 'pending'",
        version, entry.tableName, entry.rowId);
}

} // namespace

// A delete always goes out with {} as data, whatever text is stored. An entry with no base version
// sends JSON null, so {"op":"upsert", base 3} carries "base_version":3 and one without a base
// carries null.
Json PushSettlement::toWire(const OutboxEntry& entry) {
    Json data = Json::parse(entry.data, nullptr, false);
    if (!data.is_object() || entry.op == QLatin1String("delete"))
        data = Json::object();
    Json wire = Json::object();
    wire["mutation_id"] = utf8(entry.mutationId);
    wire["table"] = utf8(entry.tableName);
    wire["op"] = utf8(entry.op);
    wire["id"] = utf8(entry.rowId);
    wire["base_version"] = entry.baseVersion ? Json(*entry.baseVersion) : Json(nullptr);
    wire["data"] = std::move(data);
    return wire;
}

void PushSettlement::applyResult(SqliteConnection& conn, const OutboxEntry& entry, const Json& result,
                                 qint64 nowMs) {
    // A result that is not an object, or has no text "status", is treated as "rejected".
    std::string status = "rejected";
    if (result.is_object()) {
        const auto it = result.find("status");
        if (it != result.end() && it->is_string())
            status = it->get<std::string>();
    }
    if (status == "ok") {
        settleAccepted(conn, entry, result);
        return;
    }
    // The whole answer is stored on the entry, for example {"status":"conflict","row":{...}}. A
    // non-object answer is stored in its dumped form, such as "null".
    conn.execute("UPDATE outbox SET status = ?, result = ? WHERE seq = ?", status, result.dump(), entry.seq);
    // Only a conflict that carries an object "row" rewrites the local row. force makes the server
    // row win even while other pending entries of the same row remain.
    if (status != "conflict" || !result.is_object())
        return;
    const auto row = result.find("row");
    if (row != result.end() && row->is_object())
        ServerRows::apply(conn, utf8(entry.tableName), *row, true, nowMs);
}

int PushSettlement::settle(SqliteConnection& conn, const std::vector<OutboxEntry>& entries,
                           const Json& results, qint64 nowMs) {
    // No transaction is opened when nothing can be settled.
    if (!results.is_array())
        return 0;
    // Surplus entries or results are left alone: 3 entries with 2 results settle the first 2 and
    // answer 2.
    const std::size_t n = std::min(entries.size(), results.size());
    if (n == 0)
        return 0;
    SqliteTransaction tx(conn);
    for (std::size_t i = 0; i < n; ++i)
        applyResult(conn, entries[i], results[i], nowMs);
    // A throw from any applyResult() skips this commit, so no entry of the pass counts as settled.
    tx.commit();
    return static_cast<int>(n);
}
