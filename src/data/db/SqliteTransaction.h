#pragma once

#include <functional>
#include <utility>
#include <vector>

class SqliteConnection;

// A write transaction over a connection: begun in the constructor, rolled back in the destructor
// unless commit() succeeded. Work that must only happen once the change is durable (telling
// listeners) is registered with afterCommit() and runs right after the commit; a rollback drops it.
//
//     SqliteTransaction tx(conn);
//     conn.execute("UPDATE products SET name = ? WHERE id = ?", name, id);
//     Outbox::upsert(tx, data, id, version, "products");
//     tx.commit();
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& conn);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

    // Runs `fn` after a successful commit. A non-null `key` registers the work once per
    // transaction however often it is asked for (one notice for many queued rows).
    void afterCommit(std::function<void()> fn, const void* key = nullptr);

    [[nodiscard]] SqliteConnection& connection() const { return m_conn; }
    [[nodiscard]] bool isCommitted() const { return m_committed; }

private:
    SqliteConnection& m_conn;
    bool m_committed = false;
    std::vector<std::pair<const void*, std::function<void()>>> m_afterCommit;
};
