/*
 * Opens the SQLite file on the worker once, preparing the connection with schema setup and an
 * optional inspection, and empties every table in one transaction.
 */
#include "data/db/DatabaseHelper.h"

#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"
#include "data/db/SqliteTransaction.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

namespace {

// Deletion order of clearAll: movements before the batches and products they refer to.
constexpr std::string_view kClearStatements[] = {
    "DELETE FROM inv_movements", "DELETE FROM batches", "DELETE FROM products",
    "DELETE FROM price_changes", "DELETE FROM outbox",  "DELETE FROM sync_state",
};

} // namespace

DatabaseHelper::DatabaseHelper(QString path)
    : m_path(std::move(path))
    , m_worker(std::make_unique<DatabaseWorker>()) {}

DatabaseHelper::~DatabaseHelper() = default;

QString DatabaseHelper::defaultDbPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(base).filePath(QStringLiteral("databases/tovrin.db"));
}

QCoro::Task<DatabaseWorker*> DatabaseHelper::database() {
    return open({});
}

QCoro::Task<DatabaseWorker*> DatabaseHelper::open(Inspection inspect) {
    // An already open worker is returned at once, so an inspection passed at this point never
    // runs.
    if (m_worker->isOpen())
        co_return m_worker.get();
    const QString folder = QFileInfo(m_path).absolutePath();
    // A folder that cannot be created fails here, before any connection exists.
    if (!QDir().mkpath(folder))
        throw SqliteError(SQLITE_CANTOPEN, "Cannot create the database folder " + folder.toStdString());
    // The lambda runs on the worker thread; the notifier it captures lives in the helper, declared
    // before the worker.
    std::function<void(SqliteConnection&)> prepare = [notifier = &m_outboxNotifier,
                                                      inspect = std::move(inspect)](SqliteConnection& conn) {
        Schema::configure(conn);
        Schema::refuseForeignOrNewer(conn);
        if (inspect)
            inspect(conn);
        Schema::createIfNew(conn);
        conn.setOutboxNotifier(notifier);
    };
    // The worker keeps the connection only after prepare returns, so a throwing step leaves it
    // closed and the next call tries again.
    co_await m_worker->open(m_path, std::move(prepare));
    co_return m_worker.get();
}

QCoro::Task<> DatabaseHelper::clearAll() {
    DatabaseWorker* db = co_await database();
    // The static overload runs on the worker inside the job.
    co_await db->run([](SqliteConnection& conn) { clearAll(conn); });
}

void DatabaseHelper::clearAll(SqliteConnection& conn) {
    SqliteTransaction tx(conn);
    for (std::string_view sql : kClearStatements)
        conn.exec(sql);
    // When an exec throws, commit is never reached and the transaction guard leaves the rows in
    // place.
    tx.commit();
}
