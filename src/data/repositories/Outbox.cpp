/*
 * Writes the outbox table inside a caller's transaction and hands out push batches. upsert merges
 * new fields into the newest pending, untaken upsert of the same row or inserts a new one; remove
 * and movement always insert. Those three register one after-commit notice per transaction through
 * queued(), while queueNew and queueNewText insert silently and leave notifyQueued to the caller
 * after its commit. takePushBatch reads pending entries in seq order, keeps the first entry of
 * each row and stamps untaken ones with kSentMark in its own transaction.
 */
#include "data/repositories/Outbox.h"

#include "data/repositories/OutboxNotifier.h"

#include "data/db/SqliteConnection.h"
#include "data/db/SqliteTransaction.h"

#include <QUuid>

#include <stdexcept>
#include <unordered_set>

namespace {

// Tags the one after-commit notice of a transaction, however many rows it queues.
const char kQueuedNotice = 0;

// Maps a version to the stored base_version: 3 gives 3, while 0 or -1 gives none.
std::optional<qint64> baseVersionOf(qint64 version) {
    return version > 0 ? std::optional<qint64>(version) : std::nullopt;
}

// Rejects anything but an object before any row is written; an array, for example, throws and
// nothing is inserted.
std::string dataText(const Json& data) {
    if (!data.is_object())
        throw std::invalid_argument("outbox data must be a JSON object");
    return data.dump();
}

// Each queued row gets a fresh random id, so no two entries share a mutation id.
QString newMutationId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The seven values bind in column order; columns not listed, such as seq, take what the table
// supplies.
void insertRow(SqliteTransaction& tx, const QString& tableName, const char* op, const QString& rowId,
               std::optional<qint64> baseVersion, std::string_view data, qint64 createdAtMs) {
    tx.connection().execute(
        "INSERT INTO outbox (mutation_id, table_name, op, row_id, base_version, data, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        newMutationId(), tableName, op, rowId, baseVersion, data, createdAtMs);
}

void insertRow(SqliteTransaction& tx, const QString& tableName, const char* op, const QString& rowId,
               std::optional<qint64> baseVersion, std::string_view data, const Clock& clock) {
    insertRow(tx, tableName, op, rowId, baseVersion, data, clock.now().toMSecsSinceEpoch());
}

// The post is deferred until commit, so a rollback posts nothing; the shared tag stops several
// rows from posting several notices.
void queued(SqliteTransaction& tx) {
    if (OutboxNotifier* notifier = tx.connection().outboxNotifier())
        tx.afterCommit([notifier] { notifier->post(); }, &kQueuedNotice);
}

} // namespace

void Outbox::upsert(SqliteTransaction& tx, const Json& data, const QString& rowId, qint64 baseVersion,
                    const QString& tableName, const Clock& clock) {
    // Checked before the lookup, so a bad argument touches no row.
    if (!data.is_object())
        throw std::invalid_argument("outbox data must be a JSON object");
    SqliteConnection& conn = tx.connection();
    // An entry with a result has already been taken by takePushBatch, so later changes never alter
    // data that was handed out for sending.
    SqliteStatement& find = conn.cached("SELECT seq, data FROM outbox WHERE table_name = ? AND row_id = ? "
                                        "AND op = 'upsert' AND status = 'pending' AND result IS NULL "
                                        "ORDER BY seq DESC LIMIT 1");
    find.bindAll(tableName, rowId);
    if (find.step()) {
        const qint64 seq = find.int64(0);
        const std::string stored = find.utf8(1);
        find.reset();
        // Parsing without exceptions yields a discarded value on bad text, which fails the object
        // check below.
        Json merged = Json::parse(stored, nullptr, false);
        if (!merged.is_object())
            throw std::runtime_error("outbox entry " + std::to_string(seq) +
                                     " holds data that is not a JSON object");
        // A shallow merge: stored {"name":"A","qty":1} plus {"qty":2,"unit":"box"} becomes
        // {"name":"A","qty":2,"unit":"box"}. The row keeps its own base_version and created_at.
        for (const auto& [key, value] : data.items())
            merged[key] = value;
        conn.execute("UPDATE outbox SET data = ? WHERE seq = ?", merged.dump(), seq);
    } else {
        find.reset();
        insertRow(tx, tableName, "upsert", rowId, baseVersionOf(baseVersion), data.dump(), clock);
    }
    // A merge also notifies, since the pending data changed.
    queued(tx);
}

void Outbox::remove(SqliteTransaction& tx, const QString& rowId, qint64 baseVersion, const QString& tableName,
                    const Clock& clock) {
    // A delete never merges, so an earlier pending upsert of the row stays ahead of it in seq
    // order.
    insertRow(tx, tableName, "delete", rowId, baseVersionOf(baseVersion), "{}", clock);
    queued(tx);
}

void Outbox::movement(SqliteTransaction& tx, const QString& movementId, const Json& data,
                      const Clock& clock) {
    insertRow(tx, QStringLiteral("stock_movements"), "upsert", movementId, std::nullopt, dataText(data),
              clock);
    queued(tx);
}

void Outbox::queueNew(SqliteTransaction& tx, const Json& data, const QString& rowId, const QString& tableName,
                      const Clock& clock) {
    // No notice is registered here; one notifyQueued after commit covers the whole bulk write.
    insertRow(tx, tableName, "upsert", rowId, std::nullopt, dataText(data), clock);
}

void Outbox::queueNewText(SqliteTransaction& tx, std::string_view dataText, const QString& rowId,
                          const QString& tableName, qint64 createdAtMs) {
    insertRow(tx, tableName, "upsert", rowId, std::nullopt, dataText, createdAtMs);
}

std::vector<OutboxEntry> Outbox::takePushBatch(SqliteConnection& conn, int limit) {
    if (limit <= 0)
        return {}; // SQLite reads a negative LIMIT as no limit at all
    SqliteTransaction tx(conn);
    std::vector<OutboxEntry> entries;
    {
        // The statement lives only in this block, so it is finalised before the updates and the
        // commit.
        SqliteStatement read =
            conn.prepare("SELECT seq, mutation_id, table_name, op, row_id, base_version, data, "
                         "status, result, created_at FROM outbox WHERE status = 'pending' "
                         "ORDER BY seq LIMIT ?");
        read.bindAll(limit);
        // With pending products:p1 at seq 5 and 9, only 5 is returned. Skipped entries still count
        // toward LIMIT, so fewer than `limit` entries can come back.
        std::unordered_set<QString> rows;
        while (read.step()) {
            OutboxEntry entry;
            entry.seq = read.int64(0);
            entry.mutationId = read.text(1);
            entry.tableName = read.text(2);
            entry.op = read.text(3);
            entry.rowId = read.text(4);
            entry.baseVersion = read.optInt64(5);
            entry.data = read.utf8(6);
            entry.status = read.text(7);
            entry.result = read.optText(8);
            entry.createdAt = read.int64(9);
            // Later entries of a row wait until the earlier one is settled.
            if (rows.insert(entry.tableName + QLatin1Char(':') + entry.rowId).second)
                entries.push_back(std::move(entry));
        }
    }
    for (OutboxEntry& entry : entries) {
        // Entries taken in an earlier pass and still pending are returned again unchanged.
        if (entry.result)
            continue;
        conn.execute("UPDATE outbox SET result = ? WHERE result IS NULL AND seq = ?", kSentMark, entry.seq);
        entry.result = QString::fromLatin1(kSentMark);
    }
    tx.commit();
    return entries;
}

// Posts at once rather than after a commit, so it must follow the caller's own commit.
void Outbox::notifyQueued(const SqliteConnection& conn) {
    if (OutboxNotifier* notifier = conn.outboxNotifier())
        notifier->post();
}
