#pragma once

#include "data/db/SqliteStatement.h"
#include "data/db/SqliteValue.h"

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

// One open SQLite database file. Not thread-safe: the app keeps its one connection on the
// database worker (DatabaseWorker) and only touches it from jobs run there.
//
// Only SQL text written in the code goes into `sql` arguments; every value is bound.
class OutboxNotifier;

class SqliteConnection {
public:
    enum class Mode { ReadWriteCreate, ReadOnly };

    // Opens (creating when allowed) the file at `path`; ":memory:" gives a private in-memory
    // database. Throws SqliteError when the file cannot be opened.
    explicit SqliteConnection(const QString& path, Mode mode = Mode::ReadWriteCreate);
    ~SqliteConnection();
    SqliteConnection(SqliteConnection&& other) noexcept;
    SqliteConnection& operator=(SqliteConnection&& other) noexcept;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // A new prepared statement of exactly one SQL statement.
    [[nodiscard]] SqliteStatement prepare(std::string_view sql);

    // A statement prepared once per connection and reset for every use; for statements run many
    // times. The reference stays valid while the connection lives. Do not fetch the same SQL again
    // while still stepping through its rows.
    [[nodiscard]] SqliteStatement& cached(std::string_view sql);

    // Runs SQL text that takes no values (schema, pragmas); may hold several statements.
    void exec(std::string_view sql);

    // Runs one statement with the arguments bound in order; returns the number of rows changed.
    template <class... Args> int execute(std::string_view sql, const Args&... args) {
        SqliteStatement& st = cached(sql);
        st.bindAll(args...);
        st.run();
        st.reset();
        return changes();
    }

    // The first column of the first row, or NULL (std::monostate) when there is no row.
    template <class... Args> SqliteValue scalar(std::string_view sql, const Args&... args) {
        SqliteStatement& st = cached(sql);
        st.bindAll(args...);
        SqliteValue result;
        if (st.step())
            result = st.value(0);
        st.reset();
        return result;
    }

    [[nodiscard]] qint64 lastInsertRowId() const;
    [[nodiscard]] int changes() const;
    // True while a transaction is open (the connection is not in autocommit mode).
    [[nodiscard]] bool inTransaction() const;
    // True when SQLite could only open the file for reading (a read-only file or mount).
    [[nodiscard]] bool isReadOnly() const;
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] sqlite3* handle() const { return m_db.get(); }

    // Who hears of committed outbox rows written over this connection (Outbox); none by default.
    // The owner of the connection sets it once, before the first write.
    void setOutboxNotifier(OutboxNotifier* notifier) { m_outboxNotifier = notifier; }
    [[nodiscard]] OutboxNotifier* outboxNotifier() const { return m_outboxNotifier; }

private:
    struct Closer {
        void operator()(sqlite3* db) const noexcept;
    };

    QString m_path;
    OutboxNotifier* m_outboxNotifier = nullptr;
    std::unique_ptr<sqlite3, Closer> m_db;
    // Declared after m_db so the statements are finalised before the connection closes.
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> m_cache;
};
