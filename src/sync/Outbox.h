#pragma once

#include "core/Clock.h"
#include "core/Json.h"
#include "sync/OutboxEntry.h"

#include <QString>

#include <functional>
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
// onQueued hook is called once, on the UI thread (queued to the application object). A rolled
// back transaction never calls it.
class Outbox {
public:
    static constexpr const char* kSentMark = R"({"sent":1})";

    // Queues an upsert of row `rowId` of wire table `tableName`, merging `data` into the newest
    // unsent pending upsert of the same row and table when there is one (its keys keep their
    // places and take the new values; new keys go at the end). `baseVersion` of 0 or less is
    // stored as none. Throws when the stored data of the merge target is not a JSON object.
    static void upsert(SqliteTransaction& tx, const Json& data, const QString& rowId, qint64 baseVersion,
                       const QString& tableName, const Clock& clock = SystemClock::instance());

    // Queues a delete ("delete" is a keyword in C++). Never merges.
    static void remove(SqliteTransaction& tx, const QString& rowId, qint64 baseVersion,
                       const QString& tableName, const Clock& clock = SystemClock::instance());

    // Queues a new stock movement under "stock_movements". Never merges.
    static void movement(SqliteTransaction& tx, const QString& movementId, const Json& data,
                         const Clock& clock = SystemClock::instance());

    // Bulk work: inserts a new upsert row without looking for a merge target and without the hook;
    // the caller notifies once after its commit (notifyQueued()).
    static void queueNew(SqliteTransaction& tx, const Json& data, const QString& rowId,
                         const QString& tableName, const Clock& clock = SystemClock::instance());

    // The entries of one push pass: the first `limit` pending entries in queue order, keeping only
    // the first entry of each row (table and row id); those without a result get the sent mark.
    // Reading and marking run in one transaction of their own, so no change can be merged into an
    // entry between the two.
    [[nodiscard]] static std::vector<OutboxEntry> takePushBatch(SqliteConnection& conn, int limit = 200);

    // The change hook. Set and cleared on the UI thread only (the sync engine does so when it
    // starts and stops); it is also only ever called there.
    static void setOnQueued(std::function<void()> hook);
    [[nodiscard]] static bool hasOnQueued();

    // Calls the hook on the UI thread, queued; for bulk writers after their own commit.
    static void notifyQueued();
};
