#include "app/StartupDatabase.h"

#include "data/db/DatabaseCheck.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <stdexcept>

namespace {

const QString kReadOnlyReason = QStringLiteral("the file is read-only, so no change could be saved");
const QString kForeignReason = QStringLiteral("the file belongs to another program, not to Quillora");

// A file judged unfit before anything was written to it, with the cause in the error window's words.
class FileRefused : public std::runtime_error {
public:
    explicit FileRefused(const QString& reason)
        : std::runtime_error(reason.toStdString()) {}
};

// SQLite's own words for an error, without the statement that met it: the error window shows no SQL.
QString plainWords(const SqliteError& error) {
    return QString::fromUtf8(sqlite3_errstr(error.code()));
}

// SQLite's verdict in the words of the error window.
QString reasonFor(const SqliteError& error) {
    switch (error.code() & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("the file is not a database, or its first page is damaged");
    case SQLITE_CORRUPT:
        return QStringLiteral("the file is damaged (%1)").arg(plainWords(error));
    case SQLITE_READONLY:
        return kReadOnlyReason;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program is using the file");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return QStringLiteral("the file cannot be opened (%1)").arg(plainWords(error));
    default:
        return QStringLiteral("the file cannot be used (%1)").arg(plainWords(error));
    }
}

// Why a change to the file failed. SQLite keeps its journal beside the file (the file a link leads to),
// so a folder that takes no new file refuses every save, even of a writable file.
QString changeRefusal(const SqliteError& error, const QString& path) {
    const int code = error.code();
    if (code != SQLITE_READONLY_DIRECTORY && (code & 0xff) != SQLITE_CANTOPEN)
        return reasonFor(error);
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(target.isEmpty() ? path : target).absolutePath();
    return QStringLiteral("the folder %1 is read-only, so no change could be saved")
        .arg(QDir::toNativeSeparators(folder));
}

// The judgement of the file as it was found: sound (PRAGMA quick_check), and open to changes where it
// lies (a writable file, in a folder that takes the journal of a change).
void judgeFile(SqliteConnection& conn) {
    if (std::optional<std::string> damage = DatabaseCheck::damage(conn))
        throw FileRefused(QStringLiteral("the file is damaged (%1)").arg(QString::fromStdString(*damage)));
    if (conn.isReadOnly())
        throw FileRefused(kReadOnlyReason);
    try {
        DatabaseCheck::tryChange(conn);
    } catch (const SqliteError& error) {
        qWarning().noquote() << QStringLiteral("[Startup] the stock database cannot be changed: %1")
                                    .arg(QString::fromUtf8(error.what()));
        throw FileRefused(changeRefusal(error, conn.path()));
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
    try {
        // The version, the damage and the right to write are judged on the file as it was found; only
        // then does a new file get its schema.
        DatabaseHelper::Inspection judgement = judgeFile;
        co_await database.open(std::move(judgement));
    } catch (const FileRefused& refusal) {
        co_return openFailure(QString::fromUtf8(refusal.what()), path);
    } catch (const NewerSchemaError& error) {
        co_return newerSchema(error.fileVersion(), path);
    } catch (const ForeignFileError& error) {
        qWarning().noquote() << QStringLiteral("[Startup] the stock database is another program's: %1")
                                    .arg(QString::fromUtf8(error.what()));
        co_return openFailure(kForeignReason, path);
    } catch (const SqliteError& error) {
        qWarning().noquote() << QStringLiteral("[Startup] the stock database could not be opened: %1")
                                    .arg(QString::fromUtf8(error.what()));
        co_return openFailure(reasonFor(error), path);
    }
    co_return std::nullopt;
}

QCoro::Task<> StartupDatabase::addMissingIndexes(DatabaseHelper& database) {
    try {
        co_await database.run([](SqliteConnection& conn) { Schema::addMissingIndexes(conn); });
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral(
                                    "[Startup] the database's missing indexes could not be added (it "
                                    "works without them, more slowly; the next start tries again): %1")
                                    .arg(QString::fromUtf8(error.what()));
    }
}
