#include "app/StartupDatabase.h"

#include "data/db/DatabaseCheck.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

// The fault found by the checks run on the open connection.
enum class Fault { None, Damaged, ReadOnly };

struct Inspection {
    Fault fault = Fault::None;
    QString detail;
};

// SQLite's verdict in the words of the error window.
QString reasonFor(const SqliteError& error) {
    const QString message = QString::fromUtf8(error.what());
    switch (error.code() & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("the file is not a database, or its first page is damaged");
    case SQLITE_CORRUPT:
        return QStringLiteral("the file is damaged (%1)").arg(message);
    case SQLITE_READONLY:
        return QStringLiteral("the file is read-only, so no change could be saved");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program is using the file");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return QStringLiteral("the file cannot be opened (%1)").arg(message);
    default:
        return message;
    }
}

// Creates a missing file, readable and writable by its owner only, so SQLite (and its journal, which
// copies the file's mode) never makes it readable by others. An existing file is left alone.
std::optional<QString> createIfMissing(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("there is a folder in its place");
    if (info.exists() || info.isSymLink()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QStringLiteral("the file cannot be created (%1)").arg(file.errorString());
    return std::nullopt;
}

} // namespace

QString StartupDatabase::openFailure(const QString& reason, const QString& path) {
    return QStringLiteral("The stock database could not be opened: %1. The file is kept as it was at %2.")
        .arg(reason, QDir::toNativeSeparators(path));
}

QString StartupDatabase::newerSchema(long long fileVersion, const QString& path) {
    return QStringLiteral("The stock database was written by a newer version of Quillora (data version %1; "
                          "this version reads up to %2). Install the newer version to open it. The file is "
                          "kept as it was at %3.")
        .arg(fileVersion)
        .arg(Schema::version)
        .arg(QDir::toNativeSeparators(path));
}

QCoro::Task<std::optional<QString>> StartupDatabase::open(DatabaseHelper& database, QString path) {
    if (const std::optional<QString> problem = createIfMissing(path))
        co_return openFailure(*problem, path);
    Inspection inspection;
    try {
        // Opening runs Schema::prepare, which reads the version first and refuses a newer file untouched.
        inspection = co_await database.run([](SqliteConnection& conn) {
            if (std::optional<std::string> damage = DatabaseCheck::damage(conn))
                return Inspection{Fault::Damaged, QString::fromStdString(*damage)};
            if (conn.isReadOnly())
                return Inspection{Fault::ReadOnly, {}};
            return Inspection{};
        });
    } catch (const NewerSchemaError& error) {
        co_return newerSchema(error.fileVersion(), path);
    } catch (const SqliteError& error) {
        co_return openFailure(reasonFor(error), path);
    }
    switch (inspection.fault) {
    case Fault::None:
        co_return std::nullopt;
    case Fault::Damaged:
        co_return openFailure(QStringLiteral("the file is damaged (%1)").arg(inspection.detail), path);
    case Fault::ReadOnly:
        co_return openFailure(QStringLiteral("the file is read-only, so no change could be saved"), path);
    }
    co_return std::nullopt;
}
