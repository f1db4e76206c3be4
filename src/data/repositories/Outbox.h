#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "data/models/OutboxEntry.h"

#include <QString>

#include <string_view>
#include <vector>

class SqliteConnection;
class SqliteTransaction;

// The writer of queued mutations (table `outbox`). Every change of products, batches or stock is
// queued in the same transaction as the change itself, so both commit or roll back together:
//
//     // in a job on the database worker
//     SqliteTransaction tx(conn);
//     conn.execute("UPDATE products SET name = ?, updated_at = ? WHERE id = ?", name, now, id);
//     Outbox::upsert(tx, Json{{"name", name.toStdString()}}, id, version, "products");
//     tx.commit();
//
// After a transaction that queued rows through upsert(), remove() or movement() commits, the
// connection's OutboxNotifier (SqliteConnection::setOutboxNotifier) emits `queued` once, on its own
// (the UI) thread. A rolled back transaction never does; nor does a connection without a notifier.
class Outbox {
public:
    static constexpr const char* kSentMark = R"({"sent":1})";

    // Queues an upsert of row `rowId` of wire table `tableName`, merging `data` into the newest
    // unsent pending upsert of the same row and table when there is one (its keys keep their
    // places and take the new values; new keys go at the end). `baseVersion` of 0 or less is
    // stored as none. Throws when the stored data of the merge target is not a JSON object.
    static void upsert(SqliteTransaction& tx, const Json& data, const QString& rowId, qint64 baseVersion,
                       const QString& tableName, const Clock& clock);

    // Queues a delete ("delete" is a keyword in C++). Never merges.
    static void remove(SqliteTransaction& tx, const QString& rowId, qint64 baseVersion,
                       const QString& tableName, const Clock& clock);

    // Queues a new stock movement under "stock_movements". Never merges.
    static void movement(SqliteTransaction& tx, const QString& movementId, const Json& data,
                         const Clock& clock);

    // Bulk work: inserts a new upsert row without looking for a merge target and without a notice;
    // the caller notifies once after its commit (notifyQueued(conn)).
    static void queueNew(SqliteTransaction& tx, const Json& data, const QString& rowId,
                         const QString& tableName, const Clock& clock);
    // The same with the data's JSON object text already written (JsonObjectText) and the entry's
    // time given, for writers that queue many rows at one time.
    static void queueNewText(SqliteTransaction& tx, std::string_view dataText, const QString& rowId,
                             const QString& tableName, qint64 createdAtMs);

    // The entries of one push pass: the first `limit` pending entries in queue order, keeping only
    // the first entry of each row (table and row id); those without a result get the sent mark.
    // Reading and marking run in one transaction of their own, so no change can be merged into an
    // entry between the two.
    [[nodiscard]] static std::vector<OutboxEntry> takePushBatch(SqliteConnection& conn, int limit = 200);

    // Posts the notice of `conn`'s notifier, if it has one; for bulk writers after their own commit.
    static void notifyQueued(const SqliteConnection& conn);
};
