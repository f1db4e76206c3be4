/*
 * Tests the synchronous SQLite wrapper on a database file in a temporary directory: values bound
 * through execute and read back with their stored types, typed column reads that refuse
 * mismatches, errors that carry SQLite's own message, and transactions that roll back unless
 * committed. The fixture creates an untyped table t for values and a table u whose single column
 * is UNIQUE, for constraint errors.
 */
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"
#include "data/db/SqliteStatement.h"
#include "data/db/SqliteTransaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// std::get throws std::bad_variant_access if the scalar is not an integer, so a non-integer count
// fails the test.
qint64 count(SqliteConnection& conn, const char* sql) {
    return std::get<qint64>(conn.scalar(sql));
}

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // No declared column types: SQLite keeps each value with the type it was bound as.
        m_conn.exec("CREATE TABLE t (v); CREATE TABLE u (k TEXT UNIQUE)");
    }

    QTemporaryDir m_dir;
    // Members are initialised in declaration order, so m_dir exists before its path is used to
    // open the connection.
    SqliteConnection m_conn{m_dir.filePath("test.db")};
};

TEST_F(SqliteTest, BoundValuesReadBackWithTheirStoredType) {
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    // Covers both qint64 extremes, 5 as INTEGER and as REAL, plain and non-ASCII text, a blob
    // holding a zero byte and 0xff, and NULL as std::monostate.
    const std::vector<SqliteValue> values = {
        SqliteValue(std::numeric_limits<qint64>::max()),
        SqliteValue(std::numeric_limits<qint64>::min()),
        SqliteValue(qint64(5)),
        SqliteValue(5.0),
        SqliteValue(12.25),
        SqliteValue(hostile),
        SqliteValue(QStringLiteral("दवा ₹ 10")),
        SqliteValue(QByteArray("\x00\x01\xff", 3)),
        SqliteValue(std::monostate{}),
    };
    for (const SqliteValue& v : values)
        m_conn.execute("INSERT INTO t (v) VALUES (?)", v);

    SqliteStatement read = m_conn.prepare("SELECT v FROM t ORDER BY rowid");
    size_t i = 0;
    while (read.step()) {
        SCOPED_TRACE(i);
        ASSERT_LT(i, values.size());
        // Comparing index first reports a wrong storage class separately from a wrong value.
        EXPECT_EQ(read.value(0).index(), values[i].index());
        EXPECT_TRUE(read.value(0) == values[i]);
        ++i;
    }
    EXPECT_EQ(i, values.size());
    EXPECT_EQ(count(m_conn, "SELECT COUNT(*) FROM sqlite_master WHERE name = 't'"), 1);
}

TEST_F(SqliteTest, IntegerAndRealStayApart) {
    // 7 binds as INTEGER, 7.0 as REAL, and an empty std::optional as NULL.
    m_conn.execute("INSERT INTO t (v) VALUES (?), (?), (?)", 7, 7.0, std::optional<qint64>());
    SqliteStatement read = m_conn.prepare("SELECT v FROM t ORDER BY rowid");

    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.type(0), SqliteType::Integer);
    EXPECT_EQ(read.int64(0), 7);
    EXPECT_EQ(read.real(0), 7.0); // widening an INTEGER loses nothing

    ASSERT_TRUE(read.step());
    EXPECT_EQ(read.type(0), SqliteType::Real);
    // int64 on a REAL column throws instead of converting, and the message names both types.
    try {
        (void)read.int64(0);
        ADD_FAILURE() << "a REAL was read as an integer";
    } catch (const SqliteError& e) {
        EXPECT_NE(std::string(e.what()).find("holds REAL, not INTEGER"), std::string::npos) << e.what();
    }

    ASSERT_TRUE(read.step());
    // NULL comes back as nullopt through the opt accessors, while plain int64 throws.
    EXPECT_EQ(read.optInt64(0), std::nullopt);
    EXPECT_EQ(read.optText(0), std::nullopt);
    EXPECT_THROW((void)read.int64(0), SqliteError);
    EXPECT_FALSE(read.step());
}

TEST_F(SqliteTest, ErrorsCarrySqliteMessage) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* message;
    };
    // Each action must throw SqliteError whose text contains SQLite's message; prepare rejects a
    // second statement, and opening inside a missing folder fails.
    const Case cases[] = {
        {"syntax", [&] { (void)m_conn.prepare("SELEC 1"); }, "near \"SELEC\": syntax error"},
        {"constraint",
         [&] {
             m_conn.execute("INSERT INTO u (k) VALUES (?)", "a");
             m_conn.execute("INSERT INTO u (k) VALUES (?)", "a");
         },
         "UNIQUE constraint failed: u.k"},
        {"no table", [&] { m_conn.exec("DELETE FROM missing"); }, "no such table: missing"},
        {"two statements", [&] { (void)m_conn.prepare("SELECT 1; SELECT 2"); }, "more than one statement"},
        {"open", [&] { SqliteConnection conn(m_dir.filePath("no/such/folder/x.db")); },
         "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.act();
            ADD_FAILURE() << "no error";
        } catch (const SqliteError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A statement that failed can run again.
    EXPECT_EQ(m_conn.execute("INSERT INTO u (k) VALUES (?)", "b"), 1);
}

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted) {
    int committedNotices = 0;
    {
        SqliteTransaction tx(m_conn);
        m_conn.execute("INSERT INTO t (v) VALUES (?)", 1);
        // A callback registered on a transaction that is never committed never runs.
        tx.afterCommit([&] { ++committedNotices; });
    }
    EXPECT_FALSE(m_conn.inTransaction());
    EXPECT_EQ(count(m_conn, "SELECT COUNT(*) FROM t"), 0);
    EXPECT_EQ(committedNotices, 0);

    // The failing insert throws before commit, so the destructor rolls back the first insert too.
    try {
        SqliteTransaction tx(m_conn);
        m_conn.execute("INSERT INTO t (v) VALUES (?)", 1);
        m_conn.execute("INSERT INTO missing VALUES (?)", 1);
        tx.commit();
    } catch (const SqliteError&) {
    }
    EXPECT_EQ(count(m_conn, "SELECT COUNT(*) FROM t"), 0);

    // The address of key is the deduplication key: both callbacks share it, so only one runs, and
    // only at commit.
    const char key = 0;
    {
        SqliteTransaction tx(m_conn);
        m_conn.execute("INSERT INTO t (v) VALUES (?)", 1);
        tx.afterCommit([&] { ++committedNotices; }, &key);
        tx.afterCommit([&] { ++committedNotices; }, &key);
        EXPECT_EQ(committedNotices, 0);
        tx.commit();
        EXPECT_EQ(committedNotices, 1);
    }
    EXPECT_EQ(count(m_conn, "SELECT COUNT(*) FROM t"), 1);
}

} // namespace
