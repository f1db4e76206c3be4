#pragma once

#include "sync/SyncIssue.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

class SqliteConnection;

// The sync engine's small state (table `sync_state`) and the counts it publishes, as plain code
// over a connection on the database worker.
class SyncState {
public:
    SyncState() = delete;

    static constexpr std::string_view kCursor = "cursor";
    static constexpr std::string_view kLinkedAccount = "linked_account";
    static constexpr std::string_view kLinkedEmail = "linked_email";
    // The older binding: a user id or an e-mail. Read for migration, removed once bound anew.
    static constexpr std::string_view kLinkedUser = "linked_user";

    [[nodiscard]] static std::optional<QString> get(SqliteConnection& conn, std::string_view key);
    static void set(SqliteConnection& conn, std::string_view key, const QString& value);
    static void remove(SqliteConnection& conn, std::string_view key);

    // The pull cursor; 0 when absent or not an integer.
    [[nodiscard]] static qint64 cursor(SqliteConnection& conn);

    // Outbox entries waiting to be sent (status pending, sent or not).
    [[nodiscard]] static qint64 pendingCount(SqliteConnection& conn);
    // Entries that would be lost by emptying the database: pending or in conflict.
    [[nodiscard]] static qint64 unsyncedChanges(SqliteConnection& conn);
    [[nodiscard]] static qint64 liveProductCount(SqliteConnection& conn);
    // Every entry whose status is not pending, in queue order.
    [[nodiscard]] static std::vector<SyncIssue> issues(SqliteConnection& conn);
};
