#pragma once

#include "core/Clock.h"
#include "sync/SyncIssue.h"

class SqliteConnection;

// Local writes that the sync engine makes on the user's behalf: queueing every live local row
// for an account that is bound for the first time, and the two answers to a sync issue. Plain
// code over a connection on the database worker; each call is one transaction.
class LocalRequeue {
public:
    LocalRequeue() = delete;

    // Replaces the whole outbox by an upsert of every live product, every live batch of a live
    // product and every unsynced movement of a live batch.
    static void queueAllLocal(SqliteConnection& conn, const Clock& clock);

    // Drops the issue's entry: the server's copy stands. A movement that the server did not take
    // is marked synced, so the batch's quantity is the server's again.
    static void useTheirs(SqliteConnection& conn, const SyncIssue& issue);

    // Drops the issue's entry and queues the local change again against the server's version.
    // Products and batches get the change written back from a fixed list of columns per table; a
    // movement is queued again under its own id (with a new mutation id) and counts locally until
    // the server takes it. Throws std::invalid_argument for a table it does not know.
    static void keepMine(SqliteConnection& conn, const SyncIssue& issue, const Clock& clock);
};
