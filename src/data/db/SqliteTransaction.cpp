#include "data/db/SqliteTransaction.h"

#include "data/db/SqliteConnection.h"

#include <algorithm>

SqliteTransaction::SqliteTransaction(SqliteConnection& conn)
    : m_conn(conn) {
    // IMMEDIATE takes the write lock now, so a later write cannot fail half way on a busy file.
    m_conn.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (m_committed || !m_conn.inTransaction())
        return;
    try {
        m_conn.exec("ROLLBACK");
    } catch (...) {
        // A failed rollback leaves nothing better to do here; SQLite undoes the work when the
        // connection closes, and the caller's own error is already on its way.
    }
}

void SqliteTransaction::commit() {
    m_conn.exec("COMMIT");
    m_committed = true;
    auto pending = std::move(m_afterCommit);
    m_afterCommit.clear();
    for (auto& entry : pending)
        entry.second();
}

void SqliteTransaction::afterCommit(std::function<void()> fn, const void* key) {
    if (m_committed) {
        fn();
        return;
    }
    if (key && std::any_of(m_afterCommit.begin(), m_afterCommit.end(),
                           [key](const auto& entry) { return entry.first == key; }))
        return;
    m_afterCommit.emplace_back(key, std::move(fn));
}
