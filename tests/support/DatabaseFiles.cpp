/*
 * Writes SQLite files in the states a start-up may meet, and reads files back as bytes. A file can
 * have this program's schema, either as now or as the release before left it without the opening
 * indexes, with an optional user_version written over it. Other files are another program's
 * database with its own tables, or one with the products table's root page overwritten. Each
 * writer opens a SqliteConnection on the path and lets it close at the end of its scope.
 */
#include "support/DatabaseFiles.h"

#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"

#include <QFile>

#include <string>
#include <variant>

namespace testsupport {

namespace {

// Schema::prepare builds the current schema. For Previous, dropping each opening index leaves the
// file as the release before would have left it.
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
    // Zero means no version was given, so the version that prepare wrote stays.
    if (userVersion != 0)
        conn.exec("PRAGMA user_version = " + std::to_string(userVersion));
}

void writeForeignDatabase(const QString& path, int userVersion) {
    SqliteConnection conn(path);
    // The products table shares a name with one of ours but has other columns, and each table gets
    // one row.
    conn.exec("CREATE TABLE products (code TEXT PRIMARY KEY, label TEXT NOT NULL, price REAL);"
              "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, phone TEXT);"
              "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER, code TEXT, qty INTEGER);"
              "INSERT INTO products VALUES ('A1', 'Soap', 40.5);"
              "INSERT INTO customers (name, phone) VALUES ('Ravi', '98220 11111');"
              "INSERT INTO orders (customer_id, code, qty) VALUES (1, 'A1', 3);");
    conn.exec("PRAGMA user_version = " + std::to_string(userVersion));
}

void writeDatabaseWithDamagedPage(const QString& path, Release release) {
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        // The inner scope closes the connection before QFile rewrites the file, so SQLite holds no
        // open handle while the page is overwritten.
        SqliteConnection conn(path);
        writeSchema(conn, release);
        page = std::get<qint64>(conn.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'products'"));
        pageSize = std::get<qint64>(conn.scalar("PRAGMA page_size"));
    }
    QFile file(path);
    // SQLite numbers pages from 1, so page P starts at byte (P-1)*pageSize; rootpage 2 with
    // 4096-byte pages starts at byte 4096. If the open or the seek fails, the function returns
    // with the file left as written.
    if (!file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * pageSize))
        return;
    // Overwrites exactly one page with a single repeated byte, so every other page stays readable.
    file.write(QByteArray(int(pageSize), '\xAB'));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace testsupport
