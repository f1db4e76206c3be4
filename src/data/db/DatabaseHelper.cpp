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

QString& configuredPath() {
    static QString path;
    return path;
}

// Deletion order of clearAll: movements before the batches and products they refer to.
constexpr std::string_view kClearStatements[] = {
    "DELETE FROM inv_movements", "DELETE FROM batches", "DELETE FROM products",
    "DELETE FROM price_changes", "DELETE FROM outbox",  "DELETE FROM sync_state",
};

void openPrepare(SqliteConnection& conn) {
    Schema::prepare(conn);
}

} // namespace

DatabaseHelper::DatabaseHelper()
    : m_worker(std::make_unique<DatabaseWorker>()) {}

DatabaseHelper::~DatabaseHelper() = default;

DatabaseHelper& DatabaseHelper::instance() {
    static DatabaseHelper helper;
    return helper;
}

void DatabaseHelper::setDbPath(const QString& path) {
    configuredPath() = path;
}

QString DatabaseHelper::dbPath() {
    const QString& path = configuredPath();
    return path.isEmpty() ? defaultDbPath() : path;
}

QString DatabaseHelper::defaultDbPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(base).filePath(QStringLiteral("databases/tovrin.db"));
}

QCoro::Task<DatabaseWorker*> DatabaseHelper::database() {
    if (m_worker->isOpen())
        co_return m_worker.get();
    const QString path = dbPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw SqliteError(SQLITE_CANTOPEN, "Cannot create the database folder " + folder.toStdString());
    co_await m_worker->open(path, &openPrepare);
    co_return m_worker.get();
}

QCoro::Task<> DatabaseHelper::clearAll() {
    DatabaseWorker* db = co_await database();
    co_await db->run([](SqliteConnection& conn) { clearAll(conn); });
}

void DatabaseHelper::clearAll(SqliteConnection& conn) {
    SqliteTransaction tx(conn);
    for (std::string_view sql : kClearStatements)
        conn.exec(sql);
    tx.commit();
}

QString DatabaseHelper::normName(const QString& text) {
    // simplified() trims and collapses by QChar::isSpace, which knows every Unicode space and
    // separator (no-break space, ideographic space, line separator) as well as tabs and line breaks.
    return text.simplified().toLower();
}
