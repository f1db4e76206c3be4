/*
 * Checks ReportRepository's reads over a temporary database filled row by row in SQL. The tests
 * cover the exact statement texts and the cutoff for a day, stock rolled back to the end of a
 * given day, the query plans on the movement indexes, how column values map to StockRow and
 * WriteOff, the order and joins of write-offs, and whole reads that fail on a value of the wrong
 * type. The fixture helpers insert through m_db.run, and each read is awaited with awaitTask on a
 * ReportRepository built from m_db.helper().
 */
#include "data/repositories/ReportRepository.h"

#include "core/Dates.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/db/SqliteError.h"

#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

using testsupport::awaitTask;
using testsupport::localDateTime;

namespace {

// Stored times are epoch milliseconds of local date-times, as epochMs gives them.
qint64 ms(const QDateTime& local) {
    return epochMs(local);
}

// A stock database written row by row in SQL, so each test states exactly what is stored.
class ReportRepositoryTest : public ::testing::Test {
protected:
    // The statement text goes to exec as is, and several of the "breaks" and "mends" below hold
    // two statements split by ";".
    void sql(const char* statement) {
        m_db.run([statement](SqliteConnection& conn) { conn.exec(statement); });
    }
    // Every product gets manufacturer 'Cipla', unit 'Tablets' and pack size 10, and its name_norm
    // is the lower-cased name.
    void product(const QString& id, const QString& name, const QString& category, qint64 deleted = 0) {
        m_db.run([&](SqliteConnection& conn) {
            conn.execute(
                "INSERT INTO products (id, name, name_norm, manufacturer, category, unit, pack_size, "
                "created_at, updated_at, is_deleted) VALUES (?, ?, ?, 'Cipla', ?, 'Tablets', 10, 0, 0, ?)",
                id, name, name.toLower(), category, deleted);
        });
    }
    // Each batch is numbered "B-" plus its id, expires at local midnight of the given date and
    // costs 2150 MRP and 1550 purchase rate, in paise.
    void batch(const QString& id, const QString& productId, qint64 serverQty, QDate expiry,
               qint64 deleted = 0) {
        m_db.run([&](SqliteConnection& conn) {
            conn.execute(
                "INSERT INTO batches (id, product_id, batch_no, expiry_date, mrp_paise, purchase_rate_paise, "
                "server_qty_units, created_at, updated_at, is_deleted) VALUES (?, ?, ?, ?, 2150, 1550, ?, 0, "
                "0, ?)",
                id, productId, QStringLiteral("B-") + id, ms(QDateTime(expiry, QTime(0, 0))), serverQty,
                deleted);
        });
    }
    // Ids m1, m2 and so on follow the order of the calls, and every movement names product 'p1'
    // whatever its batch.
    void movement(const QString& batchId, qint64 delta, const QDateTime& at, bool synced,
                  const char* reason = "sale") {
        const QString id = QStringLiteral("m%1").arg(++m_movements);
        m_db.run([&](SqliteConnection& conn) {
            conn.execute(
                "INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, occurred_at, "
                "synced) VALUES (?, ?, 'p1', ?, ?, ?, ?)",
                id, batchId, delta, reason, ms(at), synced ? 1 : 0);
        });
    }

    // The file as the previous release left it: none of the indexes made at opening.
    void dropMovementIndexes() {
        // Drops every index in Schema::openingIndexNames, so the same reads can be checked without
        // them.
        m_db.run([](SqliteConnection& conn) {
            for (std::string_view index : Schema::openingIndexNames())
                conn.exec("DROP INDEX " + std::string(index));
        });
    }

    // Maps each returned batch id to its quantity. An empty day asks for the stock now.
    std::map<QString, qint64> quantities(std::optional<QDateTime> day) {
        std::map<QString, qint64> qty;
        for (const StockRow& row : awaitTask(ReportRepository(m_db.helper()).stockAsOf(std::move(day))))
            qty[row.batchId] = row.qty;
        return qty;
    }

    testsupport::TempDatabase m_db;
    int m_movements = 0;
};

// The statement texts are compared line for line. The as-of quantity is the server quantity plus
// the unsynced movements, minus every movement at or after the bound cutoff.
TEST(ReportRepositoryStatementTest, TheStatementsAreTheirFixedLines) {
    EXPECT_EQ(ReportRepository::statement(ReportRepository::kStockAsOfLines),
              "SELECT b.id AS batch_id, b.product_id AS product_id, p.name AS name,\n"
              "p.manufacturer AS brand, p.category AS category, b.batch_no AS batch_no,\n"
              "p.unit AS unit, p.pack_size AS pack_size, b.expiry_date AS expiry_date,\n"
              "b.mrp_paise AS mrp_paise, b.purchase_rate_paise AS cost_paise,\n"
              "b.server_qty_units\n"
              "+ IFNULL((SELECT SUM(m.delta_units) FROM inv_movements m\n"
              "WHERE m.batch_id = b.id AND m.synced = 0), 0)\n"
              "- IFNULL((SELECT SUM(m.delta_units) FROM inv_movements m\n"
              "WHERE m.batch_id = b.id AND m.occurred_at >= ?), 0) AS qty\n"
              "FROM batches b JOIN products p ON p.id = b.product_id\n"
              "WHERE b.is_deleted = 0 AND p.is_deleted = 0");
    EXPECT_EQ(ReportRepository::statement(ReportRepository::kWriteOffLines),
              "SELECT m.batch_id AS batch_id, m.product_id AS product_id, p.name AS name,\n"
              "p.category AS category, p.unit AS unit, p.pack_size AS pack_size,\n"
              "b.batch_no AS batch_no, b.expiry_date AS expiry_date,\n"
              "-m.delta_units AS units, m.occurred_at AS occurred_at,\n"
              "b.mrp_paise AS mrp_paise, b.purchase_rate_paise AS cost_paise\n"
              "FROM inv_movements m\n"
              "JOIN batches b ON b.id = m.batch_id\n"
              "JOIN products p ON p.id = b.product_id\n"
              "WHERE m.reason = ?\n"
              "ORDER BY m.occurred_at DESC");
    // The end of a day is the next local midnight, whatever the time of day given; none is 2^62.
    EXPECT_EQ(ReportRepository::cutoffMs(localDateTime(2024, 3, 5, 18, 30)),
              ms(localDateTime(2024, 3, 6, 0, 0)));
    // A time of exactly midnight still maps to the next midnight: 31 December at 00:00 gives 1
    // January at 00:00.
    EXPECT_EQ(ReportRepository::cutoffMs(localDateTime(2024, 12, 31, 0, 0)),
              ms(localDateTime(2025, 1, 1, 0, 0)));
    // With no day, the cutoff 2^62 lies after every stored time, so the ">= ?" sum takes nothing
    // back.
    EXPECT_EQ(ReportRepository::cutoffMs(std::nullopt), 4611686018427387904);
}

// Covers the rollback of b1, a batch with no stock, a batch below zero, a deleted batch and a
// batch of a deleted product.
TEST_F(ReportRepositoryTest, StockAsOfRollsTheHistoryBackToTheEndOfTheDay) {
    product("p1", "Dolo 650", "Fever");
    product("gone", "Old Syrup", "Cough", 1);
    batch("b1", "p1", 50, QDate(2025, 6, 30));
    batch("empty", "p1", 0, QDate(2025, 6, 30));
    batch("short", "p1", 2, QDate(2025, 6, 30));
    batch("deleted", "p1", 9, QDate(2025, 6, 30), 1);
    batch("ofDeletedProduct", "gone", 9, QDate(2025, 6, 30));
    // The server's 50 already holds the synced movements; the unsynced ones come on top.
    movement("b1", -10, localDateTime(2024, 3, 3, 11, 0), true);
    // 23:59:59 on the 5th is before the cutoff of the 6th at midnight, so it is never taken back
    // as of the 5th.
    movement("b1", -5, localDateTime(2024, 3, 5, 23, 59, 59), false);
    movement("b1", 3, localDateTime(2024, 3, 6, 0, 0), false); // at the midnight after the 5th: after it
    movement("b1", -4, localDateTime(2024, 3, 7, 10, 0), true);
    movement("short", -5, localDateTime(2024, 3, 1, 10, 0), false);
    // This movement belongs to a deleted batch, which no stock row ever shows.
    movement("deleted", -1, localDateTime(2024, 3, 7, 10, 0), false);

    // The same sums through the movement indexes and, as a file of the previous release has it,
    // without them.
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "with the movement indexes" : "without them");
        // The second pass drops the indexes and must give the same sums.
        if (!indexed)
            dropMovementIndexes();
        // Now: 50 - 5 + 3. End of the 5th: 48 less the +3 and -4 after it. End of the 6th: only the -4
        // after. Rows at 0 or below are there all the same; deleted batches and products never are.
        using Q = std::map<QString, qint64>;
        // Now: 50 - 5 + 3 = 48. As of the 5th, the +3 and -4 come back out, 48 - (-1) = 49. As of
        // the 6th only the -4 does, 48 + 4 = 52.
        EXPECT_EQ(quantities(std::nullopt), (Q{{"b1", 48}, {"empty", 0}, {"short", -3}}));
        // A morning time on the 5th uses the same cutoff as any other time that day.
        EXPECT_EQ(quantities(localDateTime(2024, 3, 5, 9, 0)), (Q{{"b1", 49}, {"empty", 0}, {"short", -3}}));
        EXPECT_EQ(quantities(localDateTime(2024, 3, 6, 23, 0)), (Q{{"b1", 52}, {"empty", 0}, {"short", -3}}));
        // Before the history: every movement from 1 March on is taken back, synced or not (-16 and -5).
        EXPECT_EQ(quantities(localDateTime(2024, 2, 29, 12, 0)), (Q{{"b1", 64}, {"empty", 0}, {"short", 2}}));
        // A day after the last movement takes nothing back: the same as now.
        EXPECT_EQ(quantities(localDateTime(2024, 3, 8, 12, 0)), (Q{{"b1", 48}, {"empty", 0}, {"short", -3}}));
    }
}

// Each sum reads only its own index (never a movement row), and the write-offs come off theirs
// already in order.
TEST_F(ReportRepositoryTest, TheReportStatementsReadTheMovementIndexes) {
    // The plan with the statement's value bound, as the query runs it.
    const auto plan = [this](const std::string& sql, const QString& value = {}) {
        // Column 3 of EXPLAIN QUERY PLAN is the detail text. The value is bound only when given,
        // so the stock statements are planned with their parameter unbound.
        return m_db.run([&sql, &value](SqliteConnection& conn) {
            SqliteStatement st = conn.prepare("EXPLAIN QUERY PLAN " + sql);
            if (!value.isEmpty())
                st.bindAll(value);
            std::string details;
            while (st.step())
                details += st.utf8(3) + "\n";
            return details;
        });
    };
    // The stock-now statement finds its unsynced sum through the covering index on batch_id and
    // synced.
    const std::string now = plan(ReportRepository::statement(ReportRepository::kStockNowLines));
    EXPECT_NE(now.find("USING COVERING INDEX idx_inv_mov_batch_synced_time (batch_id=? AND synced=?)"),
              std::string::npos)
        << now;
    // The as-of statement uses the same covering index twice: by batch and synced for the unsynced
    // sum, and by batch alone for the sum since the cutoff.
    const std::string past = plan(ReportRepository::statement(ReportRepository::kStockAsOfLines));
    EXPECT_NE(past.find("USING COVERING INDEX idx_inv_mov_batch_synced_time (batch_id=? AND synced=?)"),
              std::string::npos)
        << past;
    EXPECT_NE(past.find("USING COVERING INDEX idx_inv_mov_batch_synced_time (batch_id=?)"), std::string::npos)
        << past;
    // The write-off plan is made with the real reason bound. It must use idx_inv_mov_writeoff and
    // need no temporary B-tree, so the ORDER BY comes straight from the index.
    const std::string offs = plan(ReportRepository::statement(ReportRepository::kWriteOffLines),
                                  QString::fromLatin1(ReportRepository::kWriteOffReason));
    EXPECT_NE(offs.find("USING INDEX idx_inv_mov_writeoff"), std::string::npos) << offs;
    EXPECT_EQ(offs.find("TEMP B-TREE"), std::string::npos) << offs;
}

// p1 has a NULL manufacturer and a category with spaces kept as stored. p2 has a NULL category and
// unit and a pack size stored as the real 10.9.
TEST_F(ReportRepositoryTest, StockRowsCarryTheProductAndBatchValues) {
    sql("INSERT INTO products (id, name, name_norm, manufacturer, category, unit, pack_size, created_at, "
        "updated_at) "
        "VALUES ('p1', 'Dolo 650', 'dolo 650', NULL, ' Fever ', 'Tablets', 15, 0, 0), "
        "('p2', 'Gauze', 'gauze', 'J&J', NULL, NULL, 10.9, 0, 0)");
    const qint64 expiry = ms(localDateTime(2025, 6, 30, 0, 0));
    m_db.run([expiry](SqliteConnection& conn) {
        conn.execute(
            "INSERT INTO batches (id, product_id, batch_no, expiry_date, mrp_paise, purchase_rate_paise, "
            "server_qty_units, created_at, updated_at) VALUES ('b1', 'p1', 'DL24', ?, 3340, 2400, 30, 0, 0), "
            "('b2', 'p2', NULL, ? + 0.75, 500, 0, 4, 0, 0)",
            expiry, double(expiry));
    });
    std::vector<StockRow> rows = awaitTask(ReportRepository(m_db.helper()).stockAsOf());
    // The stock statement has no ORDER BY, so the rows are sorted by batch id before comparing.
    std::sort(rows.begin(), rows.end(),
              [](const StockRow& a, const StockRow& b) { return a.batchId < b.batchId; });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (StockRow{.batchId = "b1",
                                 .name = "Dolo 650",
                                 .category = " Fever ",
                                 .batchNo = "DL24",
                                 .unit = "Tablets",
                                 .packSize = 15,
                                 .expiry = localDateTime(2025, 6, 30, 0, 0),
                                 .qty = 30,
                                 .mrpPaise = 3340,
                                 .costPaise = 2400}));
    // NULL texts read as empty; a pack size and an expiry stored as reals are truncated.
    EXPECT_EQ(rows[1], (StockRow{.batchId = "b2",
                                 .name = "Gauze",
                                 .category = "",
                                 .batchNo = "",
                                 .unit = "",
                                 .packSize = 10,
                                 .expiry = localDateTime(2025, 6, 30, 0, 0),
                                 .qty = 4,
                                 .mrpPaise = 500,
                                 .costPaise = 0}));
}

// Only expiry write-offs come back, newest first: later (4 March), b1 (2 March), ofGone (10
// January). The joins drop the movement without a batch row and the one whose batch has no product
// row. The deleted batch and the deleted product still show, because the statement has no
// is_deleted filter.
TEST_F(ReportRepositoryTest, WriteOffsAreNewestFirstWithTheirBatchAsItIsNow) {
    product("p1", "Dolo 650", "Fever");
    product("gone", "Old Syrup", "Cough", 1);
    batch("b1", "p1", 0, QDate(2024, 1, 31));
    batch("later", "p1", 0, QDate(2024, 2, 29), 1);  // deleted after its write-off: still counted
    batch("ofGone", "gone", 0, QDate(2023, 12, 31)); // its product deleted later: still counted
    // This batch names a product id with no row, so the product join leaves its write-off out.
    batch("noProduct", "missing", 0, QDate(2024, 1, 31));
    movement("b1", -25, localDateTime(2024, 3, 2, 10, 0), false, "expiry_writeoff");
    movement("later", -4, localDateTime(2024, 3, 4, 10, 0), true, "expiry_writeoff");
    movement("ofGone", -2, localDateTime(2024, 1, 10, 10, 0), true, "expiry_writeoff");
    movement("b1", -3, localDateTime(2024, 3, 5, 10, 0), false, "sale");
    movement("vanished", -7, localDateTime(2024, 3, 6, 10, 0), false,
             "expiry_writeoff"); // no batch row at all
    movement("noProduct", -1, localDateTime(2024, 3, 6, 11, 0), false, "expiry_writeoff");
    // Write-offs read the batch's current prices, so b1 must show 1000 and 0 instead of the values
    // it was inserted with.
    sql("UPDATE batches SET mrp_paise = 1000, purchase_rate_paise = 0 WHERE id = 'b1'"); // rates of today

    const std::vector<WriteOff> offs = awaitTask(ReportRepository(m_db.helper()).writeOffs());
    ASSERT_EQ(offs.size(), 3u);
    EXPECT_EQ(offs[0].batchId, "later");
    // units is the negated delta, so -25 shows as 25. batchNo and packSize come from the batch and
    // product helpers.
    EXPECT_EQ(offs[1], (WriteOff{.batchId = "b1",
                                 .productId = "p1",
                                 .name = "Dolo 650",
                                 .category = "Fever",
                                 .batchNo = "B-b1",
                                 .unit = "Tablets",
                                 .packSize = 10,
                                 .expiry = localDateTime(2024, 1, 31, 0, 0),
                                 .units = 25,
                                 .occurredAt = localDateTime(2024, 3, 2, 10, 0),
                                 .mrpPaise = 1000,
                                 .costPaise = 0}));
    EXPECT_EQ(offs[2].batchId, "ofGone");
    EXPECT_EQ(offs[2].name, "Old Syrup");
}

// b3, one minute later, comes first. b2 and b1 share an instant and come back in the order they
// were recorded, with and without the indexes.
TEST_F(ReportRepositoryTest, WriteOffsOfOneInstantKeepTheOrderTheyWereRecordedIn) {
    product("p1", "Dolo 650", "Fever");
    for (const char* id : {"b1", "b2", "b3"})
        batch(QString::fromLatin1(id), "p1", 0, QDate(2024, 1, 31));
    const QDateTime at = localDateTime(2024, 3, 2, 10, 0);
    movement("b2", -1, at, false, "expiry_writeoff");
    movement("b1", -1, at, false, "expiry_writeoff");
    movement("b3", -1, at.addSecs(60), false, "expiry_writeoff");
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "with the movement indexes" : "without them");
        if (!indexed)
            dropMovementIndexes();
        QStringList order;
        for (const WriteOff& off : awaitTask(ReportRepository(m_db.helper()).writeOffs()))
            order.append(off.batchId);
        EXPECT_EQ(order, (QStringList{"b3", "b2", "b1"}));
    }
}

// A single wrongly typed value makes the whole read throw SqliteError instead of skipping the row.
// Each case breaks one column, expects the throw, then restores it and checks that both reads
// return their full counts again.
TEST_F(ReportRepositoryTest, AValueOfTheWrongTypeFailsTheWholeRead) {
    product("p1", "Dolo 650", "Fever");
    batch("b1", "p1", 5, QDate(2025, 6, 30));
    batch("b2", "p1", 5, QDate(2025, 6, 30));
    movement("b1", -1, localDateTime(2024, 3, 2, 10, 0), false, "expiry_writeoff");
    ReportRepository reports(m_db.helper());
    ASSERT_EQ(awaitTask(reports.stockAsOf()).size(), 2u);

    // breaks spoils one value, mends puts it back, and stock chooses which read must fail.
    const struct {
        const char* name;
        const char* breaks;
        const char* mends;
        bool stock;
    } cases[] = {
        // A blob id matches a blob id in the joins, but is no text.
        {"a batch id that is no text", "UPDATE batches SET id = CAST('b2' AS BLOB) WHERE id = 'b2'",
         "UPDATE batches SET id = 'b2' WHERE id = CAST('b2' AS BLOB)", true},
        {"a brand that is no text", "UPDATE products SET manufacturer = x'00'",
         "UPDATE products SET manufacturer = NULL", true},
        {"money as text", "UPDATE batches SET mrp_paise = 'twenty'", "UPDATE batches SET mrp_paise = 2150",
         true},
        {"money as a real", "UPDATE batches SET purchase_rate_paise = 1550.5",
         "UPDATE batches SET purchase_rate_paise = 1550", true},
        {"an expiry as text", "UPDATE batches SET expiry_date = 'June'", "UPDATE batches SET expiry_date = 0",
         true},
        {"a write-off's batch id that is no text",
         "UPDATE batches SET id = CAST('b1' AS BLOB) WHERE id = 'b1'; UPDATE inv_movements SET batch_id = "
         "CAST('b1' "
         "AS BLOB)",
         "UPDATE batches SET id = 'b1' WHERE id = CAST('b1' AS BLOB); UPDATE inv_movements SET batch_id = "
         "'b1'",
         false},
        {"a write-off's product id that is no text", "UPDATE inv_movements SET product_id = x'70'",
         "UPDATE inv_movements SET product_id = 'p1'", false},
    };
    // The cases run in sequence on one database, so each one's mends must restore the exact state
    // the next case starts from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sql(c.breaks);
        if (c.stock)
            EXPECT_THROW((void)awaitTask(reports.stockAsOf()), SqliteError);
        else
            EXPECT_THROW((void)awaitTask(reports.writeOffs()), SqliteError);
        sql(c.mends);
        // After mending, stock must again give both batches and the write-offs their single row.
        EXPECT_EQ(awaitTask(reports.stockAsOf()).size(), 2u);
        EXPECT_EQ(awaitTask(reports.writeOffs()).size(), 1u);
    }
}

} // namespace
