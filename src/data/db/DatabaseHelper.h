#pragma once

#include "data/db/DatabaseWorker.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class SqliteConnection;

// The single owner of the local database file: its path, the opening on first use (with the
// schema, Schema), and the shared operations clearAll() and normName().
//
// Every reader and writer of local data goes through instance():
//
//     DatabaseWorker* db = co_await DatabaseHelper::instance().database();
//     co_await db->run([&](SqliteConnection& conn) { ... });
//
// or, in one step, co_await DatabaseHelper::instance().run(job). All calls come from the UI thread.
class DatabaseHelper {
public:
    // The app uses instance(); tests make their own helpers.
    DatabaseHelper();
    ~DatabaseHelper();
    DatabaseHelper(const DatabaseHelper&) = delete;
    DatabaseHelper& operator=(const DatabaseHelper&) = delete;

    [[nodiscard]] static DatabaseHelper& instance();

    // The database file. Start-up sets it before anything touches the database; when it is not
    // set, defaultDbPath() is used. A change after the first successful opening has no effect.
    static void setDbPath(const QString& path);
    [[nodiscard]] static QString dbPath();
    // "tovrin.db" in the "databases" folder of the app's local data location.
    [[nodiscard]] static QString defaultDbPath();

    // The open database. The first call opens it (creating the folder and, for a new file, the
    // schema); a failure reaches the caller and is not kept, so the next call tries again.
    // Never null; stays open for the helper's lifetime.
    QCoro::Task<DatabaseWorker*> database();

    // Opens the database when needed and runs `job` on it (see DatabaseWorker::run).
    template <class F> auto run(F job) -> QCoro::Task<std::invoke_result_t<F&, SqliteConnection&>> {
        DatabaseWorker* db = co_await database();
        co_return co_await db->run(std::move(job));
    }

    // Removes every row of every table in one transaction; the schema stays. When a statement
    // fails nothing is removed and the error reaches the caller.
    QCoro::Task<> clearAll();
    // The same, as plain code for a job that already runs on the worker.
    static void clearAll(SqliteConnection& conn);

    // The matching key of a product name: trimmed, lower case, every run of whitespace (any
    // Unicode whitespace, tabs and line breaks included) turned into one blank.
    [[nodiscard]] static QString normName(const QString& text);

private:
    std::unique_ptr<DatabaseWorker> m_worker;
};
