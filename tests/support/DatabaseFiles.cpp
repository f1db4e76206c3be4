#include "support/DatabaseFiles.h"

#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"

#include <QFile>

#include <string>
#include <variant>

namespace testsupport {

namespace {

void writeSchema(SqliteConnection& conn, Release release) {
    Schema::prepare(conn);
    if (release == Release::Previous)
        for (std::string_view index : Schema::openingIndexNames())
            conn.exec("DROP INDEX " + std::string(index));
}

} // namespace

void writeDatabase(const QString& path, int userVersion, Release release) {
    SqliteConnection conn(path);
    writeSchema(conn, release);
    if (userVersion != 0)
        conn.exec("PRAGMA user_version = " + std::to_string(userVersion));
}

void writeDatabaseWithDamagedPage(const QString& path, Release release) {
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        SqliteConnection conn(path);
        writeSchema(conn, release);
        page = std::get<qint64>(conn.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'products'"));
        pageSize = std::get<qint64>(conn.scalar("PRAGMA page_size"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize))
        return;
    file.write(QByteArray(int(pageSize), '\xAB'));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace testsupport
