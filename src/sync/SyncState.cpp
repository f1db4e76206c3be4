/*
 * Reads and writes the small key-value rows of sync_state, counts outbox and product rows, and
 * turns every non-pending outbox row into a SyncIssue. Every function takes the caller's
 * connection and does its own queries on it.
 */
#include "sync/SyncState.h"

#include "data/db/SqliteConnection.h"

namespace {

qint64 count(SqliteConnection& conn, std::string_view sql) {
    const SqliteValue value = conn.scalar(sql);
    // COUNT(*) gives an integer; any other result type counts as 0.
    const qint64* n = std::get_if<qint64>(&value);
    return n ? *n : 0;
}

QString jsonText(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

std::optional<QString> SyncState::get(SqliteConnection& conn, std::string_view key) {
    const SqliteValue value = conn.scalar("SELECT value FROM sync_state WHERE key = ?", key);
    // A value stored as text or as an integer is returned as text; a missing key or any other type
    // gives none.
    if (const QString* text = std::get_if<QString>(&value))
        return *text;
    if (const qint64* number = std::get_if<qint64>(&value))
        return QString::number(*number);
    return std::nullopt;
}

void SyncState::set(SqliteConnection& conn, std::string_view key, const QString& value) {
    conn.execute("INSERT OR REPLACE INTO sync_state (key, value) VALUES (?, ?)", key, value);
}

void SyncState::remove(SqliteConnection& conn, std::string_view key) {
    conn.execute("DELETE FROM sync_state WHERE key = ?", key);
}

qint64 SyncState::cursor(SqliteConnection& conn) {
    const std::optional<QString> text = get(conn, kCursor);
    if (!text)
        return 0;
    bool ok = false;
    // Spaces are ignored and anything else unparsable counts as 0, e.g. " 42 " gives 42 and "abc"
    // gives 0.
    const qint64 value = text->trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

qint64 SyncState::pendingCount(SqliteConnection& conn) {
    return count(conn, "SELECT COUNT(*) FROM outbox WHERE status = 'pending'");
}

qint64 SyncState::unsyncedChanges(SqliteConnection& conn) {
    // Conflicts count too, because clearing the database would lose them as well as pending
    // entries.
    return count(conn, "SELECT COUNT(*) FROM outbox WHERE status IN ('pending', 'conflict')");
}

qint64 SyncState::liveProductCount(SqliteConnection& conn) {
    return count(conn, "SELECT COUNT(*) FROM products WHERE is_deleted = 0");
}

std::vector<SyncIssue> SyncState::issues(SqliteConnection& conn) {
    SqliteStatement st = conn.prepare("SELECT seq, table_name, op, row_id, status, data, result FROM outbox "
                                      "WHERE status != 'pending' ORDER BY seq");
    std::vector<SyncIssue> issues;
    while (st.step()) {
        SyncIssue issue;
        issue.seq = st.int64(0);
        issue.tableName = st.text(1);
        issue.op = st.text(2);
        issue.rowId = st.text(3);
        issue.status = st.text(4);
        // Parsed without exceptions: unreadable or non-object data becomes an empty object, so one
        // bad row does not stop the list.
        Json data = Json::parse(st.utf8(5), nullptr, false);
        issue.data = data.is_object() ? std::move(data) : Json::object();
        // A null or unreadable result leaves reason empty and serverRow unset.
        const Json result = st.isNull(6) ? Json::object() : Json::parse(st.utf8(6), nullptr, false);
        if (result.is_object()) {
            issue.reason = jsonText(result, "reason");
            const auto row = result.find("row");
            // The server's copy is kept only when it is an object, which is what
            // SyncIssue::serverDeleted() reads.
            if (row != result.end() && row->is_object())
                issue.serverRow = *row;
        }
        issues.push_back(std::move(issue));
    }
    return issues;
}
