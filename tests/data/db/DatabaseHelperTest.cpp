/*
 * Checks how DatabaseHelper opens its SQLite file on a worker, and how Schema creates, judges and
 * extends the file's tables and indexes. The helpers below reduce a connection to comparable text:
 * schema objects in creation order, each table's columns with their constraints, and per-table row
 * counts. Each test either runs jobs on the helper's own connection through onDb(), or opens plain
 * SqliteConnection objects on a file made beforehand. A recurring check is that a file which is
 * refused, or merely opened, keeps every byte it had.
 */
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteError.h"
#include "data/db/SqliteTransaction.h"
#include "support/AwaitTask.h"
#include "support/DatabaseFiles.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// std::get throws if the value is not an integer, for example NULL or text, so a wrong type fails
// the test rather than being read as zero.
qint64 scalarInt(SqliteConnection& conn, const char* sql) {
    return std::get<qint64>(conn.scalar(sql));
}

// "name TYPE [NOT NULL] [DEFAULT x] [PK]" for every column of a table, in order.
std::vector<std::string> columnsOf(SqliteConnection& conn, std::string_view table) {
    SqliteStatement info =
        conn.prepare("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
    info.bindAll(table);
    std::vector<std::string> columns;
    while (info.step()) {
        std::string column = info.utf8(0) + " " + info.utf8(1);
        if (info.int64(2))
            column += " NOT NULL";
        // dflt_value is the default's SQL text, so a string default keeps its quotes, as in
        // DEFAULT 'pending'.
        if (!info.isNull(3))
            column += " DEFAULT " + info.utf8(3);
        // pk is the column's position in the primary key, zero when the column is not part of it.
        if (info.int64(4))
            column += " PK";
        columns.push_back(column);
    }
    return columns;
}

// Schema objects other than SQLite's own, in order of creation.
std::vector<std::string> objectsOf(SqliteConnection& conn) {
    // rowid order in sqlite_master follows creation order. The NOT LIKE filter drops SQLite's own
    // objects, such as sqlite_sequence, automatic indexes and ANALYZE statistics.
    SqliteStatement st = conn.prepare(
        "SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid");
    std::vector<std::string> objects;
    while (st.step())
        objects.push_back(st.utf8(0));
    return objects;
}

// One row in each of the six tables.
void fill(SqliteConnection& conn) {
    // One transaction, so a failed insert leaves none of the six rows. Each insert fills the NOT
    // NULL columns that have no default.
    SqliteTransaction tx(conn);
    conn.execute("INSERT INTO products (id, name, name_norm, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
                 "p1", "Crocin", "crocin", 1, 1);
    conn.execute(
        "INSERT INTO batches (id, product_id, expiry_date, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
        "b1", "p1", 100, 1, 1);
    conn.execute("INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, occurred_at) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 "m1", "b1", "p1", 10, "add", 1);
    conn.execute("INSERT INTO price_changes (id, batch_id, field, created_at) VALUES (?, ?, ?, ?)", "c1",
                 "b1", "mrp", 1);
    conn.execute("INSERT INTO outbox (mutation_id, table_name, op, row_id, data, created_at) VALUES (?, ?, "
                 "?, ?, ?, ?)",
                 "u1", "products", "upsert", "p1", "{}", 1);
    conn.execute("INSERT INTO sync_state (key, value) VALUES (?, ?)", "cursor", "5");
    tx.commit();
}

// Counts come in Schema::tableNames() order, which the six-element expectations below rely on.
std::vector<qint64> rowCounts(SqliteConnection& conn) {
    std::vector<qint64> counts;
    for (std::string_view table : Schema::tableNames())
        counts.push_back(std::get<qint64>(conn.scalar("SELECT COUNT(*) FROM " + std::string(table))));
    return counts;
}

class DatabaseHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The data folder does not exist yet, so a file appearing at this path shows that the
        // helper creates the folder as well.
        m_path = m_dir.filePath("data/tovrin.db");
    }

    // Runs the job on the helper's own connection, waits for its result, and lets any exception it
    // throws reach the test.
    template <class F> auto onDb(DatabaseHelper& helper, F job) {
        return testsupport::awaitTask(helper.run(std::move(job)));
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(DatabaseHelperTest, NewFileGetsTheWholeSchema) {
    DatabaseHelper helper(m_path);
    // database() opens the file, creating the schema when needed, and yields the worker. A null
    // pointer would mean no usable database.
    DatabaseWorker* db = testsupport::awaitTask(helper.database());
    ASSERT_NE(db, nullptr);
    EXPECT_TRUE(QFile::exists(m_path));

    onDb(helper, [](SqliteConnection& conn) {
        EXPECT_EQ(objectsOf(conn),
                  (std::vector<std::string>{
                      "table products", "table batches", "table inv_movements", "table price_changes",
                      "table outbox", "table sync_state", "index idx_batches_product",
                      "index idx_batches_expiry", "index idx_products_barcode", "index idx_products_norm",
                      "index idx_inv_mov_batch", "index idx_outbox_row",
                      "index idx_inv_mov_batch_synced_time", "index idx_inv_mov_writeoff"}));
        // A new file carries the schema version, and foreign-key enforcement is on for this
        // connection.
        EXPECT_EQ(scalarInt(conn, "PRAGMA user_version"), 1);
        EXPECT_EQ(scalarInt(conn, "PRAGMA foreign_keys"), 1);

        const std::vector<std::pair<std::string, std::vector<std::string>>> tables = {
            {"products",
             {"id TEXT PK", "name TEXT NOT NULL", "name_norm TEXT NOT NULL", "manufacturer TEXT",
              "category TEXT", "composition TEXT", "unit TEXT", "pack_size INTEGER NOT NULL DEFAULT 1",
              "hsn TEXT", "gst_rate_bp INTEGER", "barcode TEXT",
              "low_stock_threshold_units INTEGER NOT NULL DEFAULT 10",
              "discount_bp INTEGER NOT NULL DEFAULT 0", "master_id INTEGER", "notes TEXT",
              "version INTEGER NOT NULL DEFAULT 0", "created_at INTEGER NOT NULL",
              "updated_at INTEGER NOT NULL", "is_deleted INTEGER NOT NULL DEFAULT 0"}},
            {"batches",
             {"id TEXT PK", "product_id TEXT NOT NULL", "batch_no TEXT", "expiry_date INTEGER NOT NULL",
              "mfg_date INTEGER", "mrp_paise INTEGER NOT NULL DEFAULT 0",
              "purchase_rate_paise INTEGER NOT NULL DEFAULT 0", "server_qty_units INTEGER NOT NULL DEFAULT 0",
              "version INTEGER NOT NULL DEFAULT 0", "created_at INTEGER NOT NULL",
              "updated_at INTEGER NOT NULL", "is_deleted INTEGER NOT NULL DEFAULT 0"}},
            {"inv_movements",
             {"id TEXT PK", "batch_id TEXT NOT NULL", "product_id TEXT NOT NULL",
              "delta_units INTEGER NOT NULL", "reason TEXT NOT NULL", "ref_type TEXT", "ref_id TEXT",
              "occurred_at INTEGER NOT NULL", "synced INTEGER NOT NULL DEFAULT 0"}},
            {"price_changes",
             {"id TEXT PK", "batch_id TEXT NOT NULL", "field TEXT NOT NULL", "old_paise INTEGER",
              "new_paise INTEGER", "device_id TEXT", "created_at INTEGER NOT NULL"}},
            {"outbox",
             {"seq INTEGER PK", "mutation_id TEXT NOT NULL", "table_name TEXT NOT NULL", "op TEXT NOT NULL",
              "row_id TEXT NOT NULL", "base_version INTEGER", "data TEXT NOT NULL",
              "status TEXT NOT NULL DEFAULT 'pending'", "result TEXT", "created_at INTEGER NOT NULL"}},
            {"sync_state", {"key TEXT PK", "value TEXT"}},
        };
        for (const auto& [table, columns] : tables) {
            SCOPED_TRACE(table);
            EXPECT_EQ(columnsOf(conn, table), columns);
        }
        // Constraints that the column list does not show.
        EXPECT_EQ(scalarInt(conn, "SELECT COUNT(*) FROM pragma_index_list('outbox') WHERE \"unique\" = 1"),
                  1);
        // Batches declares no foreign key.
        EXPECT_EQ(scalarInt(conn, "SELECT COUNT(*) FROM pragma_foreign_key_list('batches')"), 0);
        // Exactly one schema object is declared with AUTOINCREMENT.
        EXPECT_EQ(scalarInt(conn, "SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%AUTOINCREMENT%'"), 1);
    });
}

TEST_F(DatabaseHelperTest, ReopeningKeepsRowsAndConfiguresAgain) {
    {
        DatabaseHelper helper(m_path);
        // The first helper is destroyed at the end of this block, closing the file before it is
        // reopened.
        onDb(helper, [](SqliteConnection& conn) { fill(conn); });
    }
    DatabaseHelper reopened(m_path);
    onDb(reopened, [](SqliteConnection& conn) {
        EXPECT_EQ(rowCounts(conn), (std::vector<qint64>{1, 1, 1, 1, 1, 1}));
        // foreign_keys is a setting of each connection, not of the file, so seeing 1 here shows
        // the reopening set it again.
        EXPECT_EQ(scalarInt(conn, "PRAGMA foreign_keys"), 1);
        EXPECT_EQ(scalarInt(conn, "PRAGMA user_version"), 1);
    });
}

TEST_F(DatabaseHelperTest, ExistingFileIsNotCreatedAgain) {
    // The same file is opened twice: prepare() must report true only on the pass that created the
    // schema.
    for (bool expectCreated : {true, false}) {
        SCOPED_TRACE(expectCreated);
        SqliteConnection conn(m_dir.filePath("plain.db"));
        // Every new connection starts with foreign keys off, so the value after prepare() shows
        // that prepare() turns them on, both times.
        EXPECT_EQ(scalarInt(conn, "PRAGMA foreign_keys"), 0); // SQLite's own default on a new connection
        EXPECT_EQ(Schema::prepare(conn), expectCreated);
        EXPECT_EQ(scalarInt(conn, "PRAGMA foreign_keys"), 1);
        if (expectCreated)
            fill(conn);
        EXPECT_EQ(rowCounts(conn), (std::vector<qint64>{1, 1, 1, 1, 1, 1}));
    }
}

// The opening of the release before the movement indexes came: a version above 1 is refused, 0 gets
// the schema, 1 is opened as it stands.
enum class PreviousOpening { Refused, Created, Opened };
// Mirrors the version check the previous release makes, so the test can show a file extended by
// this release still passes it.
PreviousOpening previousReleaseOpening(SqliteConnection& conn) {
    const qint64 version = scalarInt(conn, "PRAGMA user_version");
    if (version > 1)
        return PreviousOpening::Refused;
    return version == 0 ? PreviousOpening::Created : PreviousOpening::Opened;
}

TEST_F(DatabaseHelperTest, AFileOfThePreviousReleaseIsOnlyReadUntilItsIndexesAreAddedAndStaysItsOwn) {
    const QString path = m_dir.filePath("old.db");
    {
        // A file as the previous release left it: the schema without the movement indexes.
        SqliteConnection conn(path);
        // Builds the full schema, then drops the indexes this release adds at opening, leaving 12
        // of the 14 objects.
        Schema::prepare(conn);
        for (std::string_view index : Schema::openingIndexNames())
            conn.exec("DROP INDEX " + std::string(index));
        fill(conn);
        EXPECT_EQ(objectsOf(conn).size(), 12u);
    }
    const QByteArray before = testsupport::fileBytes(path);
    DatabaseHelper helper(path);
    // Refused by the check of the file as found: left as it was, and the next opening tries again.
    EXPECT_THROW(
        testsupport::awaitTask(helper.open([](SqliteConnection&) { throw std::runtime_error("refused"); })),
        std::runtime_error);
    // Opened: read, not written.
    EXPECT_EQ(onDb(helper, [](SqliteConnection& conn) { return objectsOf(conn).size(); }), 12u);
    EXPECT_EQ(testsupport::fileBytes(path), before);

    onDb(helper, [](SqliteConnection& conn) {
        // One of the names taken by a table: adding the indexes fails and adds none of them.
        const std::string inTheWay(Schema::openingIndexNames().back());
        // A table holding the last index's name makes creating that index fail.
        // addMissingIndexes() must then throw and leave none of the others, hence 13 objects: 12
        // plus the blocking table.
        conn.exec("CREATE TABLE " + inTheWay + " (x)");
        EXPECT_THROW(Schema::addMissingIndexes(conn), SqliteError);
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(objectsOf(conn).size(), 13u);
        conn.exec("DROP TABLE " + inTheWay);

        // With the blocker gone, the missing indexes are added after the 12 existing objects, in
        // openingIndexNames() order.
        Schema::addMissingIndexes(conn);
        std::vector<std::string> indexes;
        for (std::string_view index : Schema::openingIndexNames())
            indexes.push_back("index " + std::string(index));
        std::vector<std::string> objects = objectsOf(conn);
        ASSERT_EQ(objects.size(), 14u);
        EXPECT_EQ(std::vector<std::string>(objects.begin() + 12, objects.end()), indexes);
        EXPECT_EQ(rowCounts(conn), (std::vector<qint64>{1, 1, 1, 1, 1, 1}));
        // The version stays, so the previous release still opens the file as its own, and writes to it.
        EXPECT_EQ(scalarInt(conn, "PRAGMA user_version"), Schema::version);
        EXPECT_EQ(previousReleaseOpening(conn), PreviousOpening::Opened);
        conn.execute("INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, occurred_at) "
                     "VALUES (?, ?, ?, ?, ?, ?)",
                     "m2", "b1", "p1", -3, "sale", 2);
    });
}

// Each index of ours, dropped from a file of ours, is made again as a new file has it, and only it; a file
// that has them all is not changed.
TEST_F(DatabaseHelperTest, AnIndexAFileLacksIsMadeAgainAndAFileWithThemAllIsLeftAsItIs) {
    // Lists only declared indexes (automatic ones have no SQL) with their SQL text, so an index
    // made again must match the original definition exactly, not just its name.
    const auto indexes = [](SqliteConnection& conn) {
        SqliteStatement st = conn.prepare(
            "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' AND sql NOT NULL "
            "ORDER BY name");
        std::vector<std::string> out;
        while (st.step())
            out.push_back(st.utf8(0));
        return out;
    };
    const QString fresh = m_dir.filePath("fresh.db");
    testsupport::writeDatabase(fresh);
    std::vector<std::string> whole;
    {
        SqliteConnection conn(fresh);
        fill(conn);
        whole = indexes(conn);
    }
    // On a file that already has every index, addMissingIndexes() must change no byte.
    const QByteArray before = testsupport::fileBytes(fresh);
    {
        SqliteConnection conn(fresh);
        Schema::addMissingIndexes(conn);
    }
    EXPECT_EQ(testsupport::fileBytes(fresh), before);

    // All of the program's indexes: those made with the tables and those added at opening.
    // Together they must account for every declared index.
    std::vector<std::string_view> ours = Schema::indexNames();
    ours.insert(ours.end(), Schema::openingIndexNames().begin(), Schema::openingIndexNames().end());
    ASSERT_EQ(whole.size(), ours.size());
    for (std::string_view index : ours) {
        SCOPED_TRACE(index);
        // A separate file for each index, so each run shows that only the one dropped index is
        // made again.
        const QString path = m_dir.filePath(QStringLiteral("without-%1.db").arg(QLatin1String(index)));
        testsupport::writeDatabase(path);
        SqliteConnection conn(path);
        fill(conn);
        conn.exec("DROP INDEX " + std::string(index));
        ASSERT_EQ(indexes(conn).size(), whole.size() - 1);
        Schema::addMissingIndexes(conn);
        EXPECT_EQ(indexes(conn), whole);
        EXPECT_EQ(rowCounts(conn), (std::vector<qint64>{1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(scalarInt(conn, "PRAGMA user_version"), Schema::version);
    }
}

TEST_F(DatabaseHelperTest, FailedCreationLeavesNoHalfSchema) {
    const QString path = m_dir.filePath("half.db");
    {
        // SQLite refuses the last table, after five were made.
        SqliteConnection conn(path);
        // An authorizer that denies only the creation of sync_state, after the other five tables
        // have been created.
        const auto refuseLastTable = [](void*, int action, const char* name, const char*, const char*,
                                        const char*) {
            return action == SQLITE_CREATE_TABLE && name && std::string_view(name) == "sync_state"
                       ? SQLITE_DENY
                       : SQLITE_OK;
        };
        sqlite3_set_authorizer(conn.handle(), refuseLastTable, nullptr);
        EXPECT_THROW(Schema::prepare(conn), SqliteError);
        sqlite3_set_authorizer(conn.handle(), nullptr, nullptr);
        // No object remains and the version is still 0, so creation runs as one unit and a failure
        // leaves an empty file that the next prepare() treats as new.
        EXPECT_EQ(objectsOf(conn), std::vector<std::string>{});
        EXPECT_EQ(scalarInt(conn, "PRAGMA user_version"), 0);
    }
    SqliteConnection conn(path);
    EXPECT_TRUE(Schema::prepare(conn));
    EXPECT_EQ(objectsOf(conn).size(), 14u);
}

// A file with tables but no schema version of ours is another program's: neither judged nor given our
// tables (none of its names is ours, so nothing else would stop them), and left as it was.
TEST_F(DatabaseHelperTest, AnotherProgramsFileIsRefusedAndLeftAsItWas) {
    // The folder is made first because this file is written by a plain connection before any
    // helper is involved.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    {
        SqliteConnection other(m_path);
        other.exec("CREATE TABLE ledger (id INTEGER PRIMARY KEY, note TEXT)");
        other.execute("INSERT INTO ledger (note) VALUES (?)", "kept");
    }
    const QByteArray before = testsupport::fileBytes(m_path);
    DatabaseHelper helper(m_path);
    bool inspected = false;
    // ForeignFileError comes before the given check runs, so a foreign file is never inspected.
    EXPECT_THROW(testsupport::awaitTask(helper.open([&inspected](SqliteConnection&) { inspected = true; })),
                 ForeignFileError);
    EXPECT_FALSE(inspected);
    // database() refuses the same file in the same way.
    EXPECT_THROW(testsupport::awaitTask(helper.database()), ForeignFileError);
    {
        SqliteConnection other(m_path);
        // Schema::prepare() on its own connection also refuses the file, and creates none of its
        // tables in it.
        EXPECT_THROW(Schema::prepare(other), ForeignFileError);
        EXPECT_EQ(objectsOf(other), std::vector<std::string>{"table ledger"});
    }
    EXPECT_EQ(testsupport::fileBytes(m_path), before);
}

// A file is this program's when it holds our tables, whatever its data version says; only such a file
// can be of a newer version. Every file refused is neither judged further nor changed.
TEST_F(DatabaseHelperTest, AFileIsJudgedByTheTablesItHolds) {
    enum class Verdict { Opened, Foreign, Newer };
    struct Case {
        std::string name;
        std::function<void(const QString&)> make;
        Verdict verdict;
    };
    // Makes a current file of this program, then applies one change to it.
    const auto ours = [](const char* change) {
        return [change](const QString& path) {
            testsupport::writeDatabase(path);
            SqliteConnection(path).exec(change);
        };
    };
    // A file missing any table or column of ours, or with a version of 0 or below, is foreign.
    // Extra statistics from ANALYZE do not count against it. A file with our tables and a higher
    // version is newer, not foreign.
    std::vector<Case> cases = {
        {"another program's file of data version 1",
         [](const QString& p) { testsupport::writeForeignDatabase(p, 1); }, Verdict::Foreign},
        {"another program's file of data version 7",
         [](const QString& p) { testsupport::writeForeignDatabase(p, 7); }, Verdict::Foreign},
        {"a data version and no tables",
         [](const QString& p) { SqliteConnection(p).exec("PRAGMA user_version = 1"); }, Verdict::Foreign},
        {"our tables but one", ours("DROP TABLE price_changes"), Verdict::Foreign},
        {"a table of ours a column short", ours("ALTER TABLE batches DROP COLUMN mfg_date"),
         Verdict::Foreign},
        {"our tables without a data version", ours("PRAGMA user_version = 0"), Verdict::Foreign},
        {"a negative data version", ours("PRAGMA user_version = -1"), Verdict::Foreign},
        {"our tables with the statistics of ANALYZE", ours("ANALYZE"), Verdict::Opened},
        {"our tables with a table and a column of a newer version",
         ours("CREATE TABLE later_notes (id TEXT PRIMARY KEY, body TEXT);"
              "ALTER TABLE products ADD COLUMN later_flag INTEGER;"
              "PRAGMA user_version = 7"),
         Verdict::Newer},
    };
    // Files this program made, at every data version up to its own, of this release and the one before.
    for (int version = 1; version <= Schema::version; ++version) {
        // Every version up to Schema::version, as this release and as the previous one would write
        // it, must be opened.
        for (testsupport::Release release : {testsupport::Release::Previous, testsupport::Release::Current}) {
            cases.push_back(
                {"ours at data version " + std::to_string(version) +
                     (release == testsupport::Release::Previous ? " of the release before" : ""),
                 [version, release](const QString& p) { testsupport::writeDatabase(p, version, release); },
                 Verdict::Opened});
        }
    }
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QStringLiteral("judged-%1.db").arg(++made));
        c.make(path);
        const QByteArray before = testsupport::fileBytes(path);
        DatabaseHelper helper(path);
        bool inspected = false;
        // The opening task is created here and awaited in the branch for its expected verdict.
        auto opening = helper.open([&inspected](SqliteConnection&) { inspected = true; });
        switch (c.verdict) {
        case Verdict::Opened:
            EXPECT_NO_THROW(testsupport::awaitTask(std::move(opening)));
            EXPECT_TRUE(inspected);
            break;
        case Verdict::Foreign:
            EXPECT_THROW(testsupport::awaitTask(std::move(opening)), ForeignFileError);
            EXPECT_FALSE(inspected);
            break;
        case Verdict::Newer:
            try {
                testsupport::awaitTask(std::move(opening));
                ADD_FAILURE() << "opened a file of a newer version";
            } catch (const NewerSchemaError& error) {
                // The error carries the version read from the file, 7 here.
                EXPECT_EQ(error.fileVersion(), 7);
            }
            EXPECT_FALSE(inspected);
            break;
        }
        // Judging reads the file and writes nothing, whatever the verdict.
        EXPECT_EQ(testsupport::fileBytes(path), before);
    }
}

TEST_F(DatabaseHelperTest, FailedOpeningIsTriedAgain) {
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    {
        QFile junk(m_path);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        // 4096 bytes that are not an SQLite header, so opening fails with "file is not a
        // database".
        junk.write(QByteArray(4096, 'x'));
    }
    DatabaseHelper helper(m_path);
    try {
        testsupport::awaitTask(helper.database());
        ADD_FAILURE() << "opened a file that is not a database";
    } catch (const SqliteError& e) {
        EXPECT_NE(std::string(e.what()).find("file is not a database"), std::string::npos) << e.what();
    }
    // With the bad file removed, the next call must open again and create a new file: the earlier
    // failure is not kept.
    ASSERT_TRUE(QFile::remove(m_path));

    // Two first users at once share the one opening.
    auto first = helper.database();
    // Both calls are made before either is awaited, so they share one opening and must yield the
    // same worker.
    auto second = helper.database();
    DatabaseWorker* a = testsupport::awaitTask(std::move(first));
    DatabaseWorker* b = testsupport::awaitTask(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(onDb(helper, [](SqliteConnection& conn) { return scalarInt(conn, "PRAGMA user_version"); }), 1);
}

TEST_F(DatabaseHelperTest, ClearAllEmptiesEveryTableAndKeepsTheSchema) {
    DatabaseHelper helper(m_path);
    // clearAll() on a database that was never opened first opens it and succeeds with nothing to
    // delete.
    testsupport::awaitTask(helper.clearAll()); // empty database
    onDb(helper, [](SqliteConnection& conn) { fill(conn); });
    testsupport::awaitTask(helper.clearAll());
    onDb(helper, [](SqliteConnection& conn) {
        EXPECT_EQ(rowCounts(conn), (std::vector<qint64>{0, 0, 0, 0, 0, 0}));
        // Rows go, but all 14 objects and the version stay.
        EXPECT_EQ(objectsOf(conn).size(), 14u);
        EXPECT_EQ(scalarInt(conn, "PRAGMA user_version"), 1);
    });
}

TEST_F(DatabaseHelperTest, ClearAllRemovesNothingWhenAStatementFails) {
    DatabaseHelper helper(m_path);
    onDb(helper, [](SqliteConnection& conn) {
        fill(conn);
        // sync_state is emptied last, after the other five tables.
        conn.exec("CREATE TEMP TRIGGER keep_state BEFORE DELETE ON sync_state BEGIN SELECT RAISE(ABORT, "
                  "'kept'); END");
    });
    try {
        testsupport::awaitTask(helper.clearAll());
        ADD_FAILURE() << "clearAll reported success";
    } catch (const SqliteError& e) {
        EXPECT_NE(std::string(e.what()).find("kept"), std::string::npos) << e.what();
    }
    onDb(helper, [](SqliteConnection& conn) {
        // The deletes from the five earlier tables were rolled back too, and no transaction is
        // left open.
        EXPECT_EQ(rowCounts(conn), (std::vector<qint64>{1, 1, 1, 1, 1, 1}));
        EXPECT_FALSE(conn.inTransaction());
    });
}

TEST_F(DatabaseHelperTest, TheFileIsTheOneGivenAtConstruction) {
    DatabaseHelper helper(m_path);
    EXPECT_EQ(helper.path(), m_path);
    // The worker's connection is open on the same path that path() reports.
    EXPECT_EQ(testsupport::awaitTask(helper.run([](SqliteConnection& conn) { return conn.path(); })), m_path);
}

TEST(DatabaseHelperPath, DefaultFileIsInTheDatabasesFolder) {
    // Qt's test mode sends standard locations to test folders, so the default path is checked
    // without touching the user's real data.
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_TRUE(DatabaseHelper::defaultDbPath().endsWith(QStringLiteral("/databases/tovrin.db")));
}

} // namespace
