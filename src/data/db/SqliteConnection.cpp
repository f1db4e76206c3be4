/*
 * Owns one sqlite3 handle and the statements prepared on it. The constructor opens the file with
 * extended result codes on and throws SqliteError when it fails; prepare gives one-off statements,
 * cached keeps one statement per SQL text for the connection's whole life, and exec runs whole SQL
 * text.
 */
#include "data/db/SqliteConnection.h"

#include "data/db/SqliteError.h"

#include <sqlite3.h>

void SqliteConnection::Closer::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(const QString& path, Mode mode)
    : m_path(path) {
    // ReadOnly never creates the file; NOMUTEX drops SQLite's own locking of the connection, which
    // is only used from one thread.
    const int flags =
        (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // The handle is taken even on failure, as SQLite usually returns one that must still be
    // closed; fromDb reads its message before the reset closes it.
    m_db.reset(db);
    if (rc != SQLITE_OK) {
        SqliteError error = SqliteError::fromDb(db, rc, "open " + path.toStdString());
        m_db.reset();
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
}

SqliteConnection::~SqliteConnection() = default;

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept = default;

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
    if (this != &other) {
        // Clearing the cache first finalises this connection's statements while their own handle
        // is still open; the old handle then closes as m_db is replaced.
        m_cache.clear();
        m_db = std::move(other.m_db);
        m_cache = std::move(other.m_cache);
        m_path = std::move(other.m_path);
    }
    return *this;
}

SqliteStatement SqliteConnection::prepare(std::string_view sql) {
    return SqliteStatement(m_db.get(), sql);
}

SqliteStatement& SqliteConnection::cached(std::string_view sql) {
    // Entries are keyed by the exact SQL text; a hit is reset and its bindings cleared before it
    // is handed back.
    auto it = m_cache.find(sql);
    if (it == m_cache.end())
        it = m_cache.emplace(std::string(sql), std::make_unique<SqliteStatement>(m_db.get(), sql)).first;
    else
        it->second->reset();
    return *it->second;
}

void SqliteConnection::exec(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db.get(), text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string detail = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteError(sqlite3_extended_errcode(m_db.get()), text + ": " + detail);
    }
}

qint64 SqliteConnection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db.get());
}

int SqliteConnection::changes() const {
    return sqlite3_changes(m_db.get());
}

bool SqliteConnection::inTransaction() const {
    return sqlite3_get_autocommit(m_db.get()) == 0;
}

bool SqliteConnection::isReadOnly() const {
    return sqlite3_db_readonly(m_db.get(), "main") == 1;
}
