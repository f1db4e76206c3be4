#pragma once

#include "core/Json.h"
#include "data/models/OutboxEntry.h"

#include <vector>

class SqliteConnection;

// The wire form of outbox entries and their settlement by the server's per-entry results, as
// plain code over a connection on the database worker.
class PushSettlement {
public:
    PushSettlement() = delete;

    // {"mutation_id", "table", "op", "id", "base_version", "data"}; data that does not decode to an
    // object goes out as {}.
    [[nodiscard]] static Json toWire(const OutboxEntry& entry);

    // Settles one entry inside the caller's transaction. "ok" removes it and records the server's
    // version (or, for a movement, marks it synced and takes the batch's server quantity); any
    // other word keeps it as an issue, and a conflict's row replaces the local row at once.
    static void applyResult(SqliteConnection& conn, const OutboxEntry& entry, const Json& result,
                            qint64 nowMs);

    // Settles entry i with result i for every i both lists have, in one transaction. Answers how
    // many entries were settled.
    static int settle(SqliteConnection& conn, const std::vector<OutboxEntry>& entries, const Json& results,
                      qint64 nowMs);
};
