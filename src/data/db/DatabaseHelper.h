#pragma once

#include "data/db/DatabaseWorker.h"
#include "data/repositories/OutboxNotifier.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

class SqliteConnection;

// The single owner of the local database file: its path, the opening on first use (with the
// schema, Schema), the notice of queued outbox rows, and the shared operation clearAll().
//
// The composition root makes the one helper of the app and hands it to every reader and writer of
// local data:
//
//     DatabaseWorker* db = co_await helper.database();
//     co_await db->run([&](SqliteConnection& conn) { ... });
//
// or, in one step, co_await helper.run(job). All calls come from the UI thread.
class DatabaseHelper {
public:
    // The database file at `path`; nothing is opened yet.
    explicit DatabaseHelper(QString path);
    ~DatabaseHelper();
    DatabaseHelper(const DatabaseHelper&) = delete;
    DatabaseHelper& operator=(const DatabaseHelper&) = delete;

    [[nodiscard]] const QString& path() const { return m_path; }
    // "tovrin.db" in the "databases" folder of the app's local data location.
    [[nodiscard]] static QString defaultDbPath();

    // A check of the file as it was found, run on the worker; it throws to refuse the file.
    using Inspection = std::function<void(SqliteConnection&)>;

    // The open database. The first call opens it (creating the folder and, for a new file, the
    // schema); a failure reaches the caller and is not kept, so the next call tries again.
    // Never null; stays open for the helper's lifetime.
    QCoro::Task<DatabaseWorker*> database();
    // The same, with the file judged first: `inspect` runs once the file was found to be new or this
    // program's and not of a newer version (Schema::refuseForeignOrNewer), and before anything is
    // written to it (a new file gets its schema only after it). When it throws, the connection is
    // closed again, the file stays as it was and the error reaches the caller. Once the database is
    // open, the same as database().
    QCoro::Task<DatabaseWorker*> open(Inspection inspect);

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

    // Emits `queued` on the UI thread after each commit that queued outbox rows.
    [[nodiscard]] OutboxNotifier& outboxNotifier() { return m_outboxNotifier; }

private:
    QString m_path;
    // Declared before the worker so it outlives every job that may post to it.
    OutboxNotifier m_outboxNotifier;
    std::unique_ptr<DatabaseWorker> m_worker;
};
