/*
 * Checks MedicineRepository::importStock, which writes a list of import rows all or nothing. It
 * makes products per key, reuses live products by id, restocks live batches, writes opening or
 * purchase movements with their outbox rows, reports progress, and sends one outbox notice on
 * success. Further tests cover writeOffExpired, the byte-for-byte match of the import's outbox
 * texts with Json dumps, and StockRows::DateMemo against direct conversion. A failed import leaves
 * no rows and sends no notice.
 */
#include "data/repositories/MedicineRepository.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteError.h"
#include "data/repositories/Outbox.h"
#include "data/repositories/OutboxNotifier.h"
#include "data/repositories/StockFixture.h"
#include "data/repositories/StockRows.h"
#include "support/AwaitTask.h"

#include <QThread>

#include <limits>

namespace {

using Repo = MedicineRepository;
using Calls = std::vector<std::pair<int, int>>;

// An import row for a new batch under a product found by key; the name is built from the key, so
// rows with different keys get different product names.
StockImportRow newRow(const QString& id, const QString& key, int quantity) {
    Medicine m = StockFixture::medicine(id);
    m.name = QStringLiteral("Medicine ") + key;
    m.quantity = quantity;
    return StockImportRow{
        .medicine = m, .productId = std::nullopt, .productKey = key, .existingBatchId = std::nullopt};
}

class MedicineImportTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        // Counts each queued outbox notice on m_conn in m_hooks; the tests call processEvents
        // before reading the count.
        m_conn.setOutboxNotifier(&m_notifier);
        QObject::connect(&m_notifier, &OutboxNotifier::queued, [this] { ++m_hooks; });
    }

    // "table op row base" per outbox row.
    std::vector<std::string> outboxHeads() {
        std::vector<std::string> heads;
        for (const std::string& row : outbox())
            heads.push_back(row.substr(0, row.find(" {")));
        return heads;
    }

    OutboxNotifier m_notifier;
    int m_hooks = 0;
};

TEST_F(MedicineImportTest, AnEmptyListCommitsNothingAndStillReports) {
    Calls calls;
    const StockImportResult result = Repo::importStock(
        m_conn, {}, [&](int done, int total) { calls.emplace_back(done, total); }, m_clock);
    QCoreApplication::processEvents();
    EXPECT_EQ(result, StockImportResult{});
    // Even an empty list gives one progress report of 0 of 0 and one notice, though nothing is
    // written.
    EXPECT_EQ(calls, (Calls{{0, 0}}));
    EXPECT_EQ(m_hooks, 1);
    EXPECT_EQ(everything(), std::vector<std::string>{});
}

TEST_F(MedicineImportTest, RowsReuseLiveProductsRestockLiveBatchesAndGroupNewProducts) {
    // P1 "Crocin" is live with batch "live" and the deleted batch "gonebatch"; P2 "Dead" is deleted.
    Repo::insert(m_conn, medicine("live"), m_clock);
    Repo::insert(m_conn, medicine("gonebatch"), m_clock);
    Repo::softDelete(m_conn, "gonebatch", m_clock);
    Medicine dead = medicine("deadb");
    dead.name = "Dead";
    Repo::insert(m_conn, dead, m_clock);
    Repo::softDelete(m_conn, "deadb", m_clock);
    // Clears the setup's outbox and movement rows so the checks below see only the import's
    // writes.
    m_conn.exec("DELETE FROM outbox; DELETE FROM inv_movements");
    const QString p1 = Repo::getById(m_conn, "live")->productId;
    const QString p2 = Repo::getById(m_conn, "deadb")->productId;
    QCoreApplication::processEvents();
    // Setup notices were delivered by processEvents above, so the count starts from zero for the
    // import.
    m_hooks = 0;

    std::vector<StockImportRow> rows;
    StockImportRow restock = newRow("r1", "crocin", 5);
    restock.existingBatchId = "live";
    rows.push_back(restock);
    restock.medicine.id = "r2";
    // A restock of zero units writes nothing and is not counted as a restock.
    restock.medicine.quantity = 0;
    rows.push_back(restock);
    StockImportRow revived = newRow("n3", "crocin", 10);
    // A deleted batch is not restocked: this row makes a new batch n3 under the given live product
    // P1.
    revived.existingBatchId = "gonebatch";
    revived.productId = p1;
    rows.push_back(revived);
    StockImportRow deadProduct = newRow("n4", "dead", 1);
    // A deleted product id is not reused: this row falls back to its key and shares a new product
    // with the next row.
    deadProduct.productId = p2;
    rows.push_back(deadProduct);
    rows.push_back(newRow("n5", "dead", 2));
    // A negative quantity still gets an opening movement, while the zero-quantity batch n7 gets
    // none.
    rows.push_back(newRow("n6", "new", -3));
    rows.push_back(newRow("n7", "new", 0));

    Calls calls;
    const StockImportResult result = Repo::importStock(
        m_conn, rows, [&](int done, int total) { calls.emplace_back(done, total); }, m_clock);
    QCoreApplication::processEvents();

    // Products made are the two new keys. Batches made are n3 to n7. Units are 5 + 10 + 1 + 2 - 3
    // = 15.
    EXPECT_EQ(result,
              (StockImportResult{
                  .productsCreated = 2, .batchesCreated = 5, .batchesRestocked = 1, .unitsAdded = 15}));
    // Seven rows do not reach a progress step, so only the final report comes.
    EXPECT_EQ(calls, (Calls{{7, 7}}));
    EXPECT_EQ(m_hooks, 1);
    // Rows are written in input order: a new product before its batch, and a batch before its
    // opening movement. A restock writes only its movement.
    EXPECT_EQ(outboxHeads(),
              (std::vector<std::string>{
                  "stock_movements upsert M1 -", "batches upsert n3 -", "stock_movements upsert M2 -",
                  "products upsert P3 -", "batches upsert n4 -", "stock_movements upsert M3 -",
                  "batches upsert n5 -", "stock_movements upsert M4 -", "products upsert P4 -",
                  "batches upsert n6 -", "stock_movements upsert M5 -", "batches upsert n7 -"}));
    // Every row written for an import row carries that row's time.
    EXPECT_EQ(movements(), (std::vector<std::string>{"live P1 5 purchase 2024-03-01T09:00:00 0",
                                                     "n3 P1 10 opening 2024-03-01T09:00:00 0",
                                                     "n4 P3 1 opening 2024-03-01T09:00:00 0",
                                                     "n5 P3 2 opening 2024-03-01T09:00:00 0",
                                                     "n6 P4 -3 opening 2024-03-01T09:00:00 0"}));
    const std::vector<std::string> box = outbox();
    // The movement time is the row's local 09:00 written as UTC with milliseconds, which is
    // 03:30Z.
    EXPECT_EQ(box[0], R"(stock_movements upsert M1 - {"batch_id":"live","delta_units":5,"reason":"purchase",)"
                      R"("occurred_at":"2024-03-01T03:30:00.000Z"})");
    // A new batch's outbox data holds the product id and batch columns but no quantity.
    EXPECT_EQ(box[1],
              R"(batches upsert n3 - {"product_id":"P1","batch_no":"B001","expiry_date":"2025-06-30",)"
              R"("mfg_date":"2023-01-05","mrp_paise":3556,"purchase_rate_paise":2050})");
    EXPECT_EQ(
        box[3],
        R"(products upsert P3 - {"name":"Medicine dead","manufacturer":"GSK","category":"Pain Relief / )"
        R"(Analgesic","unit":"Tablets","pack_size":10,"barcode":"8901","low_stock_threshold_units":15,)"
        R"("notes":"after food","hsn":"3004","gst_rate_bp":1200})");
    // The stored name_norm of a new product is its name in lower case.
    EXPECT_EQ(std::get<QString>(m_conn.scalar("SELECT name_norm FROM products WHERE rowid = 3")),
              "medicine dead");
    EXPECT_EQ(Repo::getById(m_conn, "live")->quantity, 5); // its opening movement was cleared above
}

TEST_F(MedicineImportTest, LooksUpManyIdsInChunks) {
    std::vector<StockImportRow> rows;
    for (int i = 0; i < 1'200; ++i)
        rows.push_back(newRow(QStringLiteral("a%1").arg(i), QString::number(i), 1));
    const qint64 cacheBefore = std::get<qint64>(m_conn.scalar("PRAGMA cache_size"));
    // Each of the 1200 rows has its own key, so each makes its own product.
    EXPECT_EQ(Repo::importStock(m_conn, rows, {}, m_clock).productsCreated, 1'200);
    // An import this large takes a larger page cache and gives it back, after a failure too.
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("PRAGMA cache_size")), cacheBefore);
    // Importing the same batch ids again fails on the database, and the cache size is still
    // restored.
    EXPECT_THROW((void)Repo::importStock(m_conn, rows, {}, m_clock), SqliteError);
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("PRAGMA cache_size")), cacheBefore);

    // The same products again by id, and a restock of every batch.
    std::vector<StockImportRow> again;
    // Two rows per existing batch: a new batch under that batch's product with 1 unit, and a
    // restock of 2 units. That gives 1200 batches made, 1200 restocked and 3600 units.
    for (const Medicine& m : Repo::getAll(m_conn)) {
        StockImportRow row = newRow("c" + m.id, "other", 1);
        row.productId = m.productId;
        again.push_back(row);
        StockImportRow restock = newRow("unused", "other", 2);
        restock.existingBatchId = m.id;
        again.push_back(restock);
    }
    const StockImportResult result = Repo::importStock(m_conn, again, {}, m_clock);
    EXPECT_EQ(
        result,
        (StockImportResult{
            .productsCreated = 0, .batchesCreated = 1'200, .batchesRestocked = 1'200, .unitsAdded = 3'600}));
    EXPECT_EQ(count("products"), 1'200);
}

class MedicineImportAsyncTest : public MedicineImportTest {
protected:
    // A helper over its own file whose notices count like those of m_conn.
    std::unique_ptr<DatabaseHelper> asyncHelper() {
        // Uses its own file, and counts its notices in the same m_hooks as m_conn.
        auto helper = std::make_unique<DatabaseHelper>(m_dir.filePath("async/tovrin.db"));
        QObject::connect(&helper->outboxNotifier(), &OutboxNotifier::queued, [this] { ++m_hooks; });
        return helper;
    }

    static std::vector<StockImportRow> thousandRows() {
        std::vector<StockImportRow> rows;
        for (int i = 0; i < 1'000; ++i)
            rows.push_back(newRow(QStringLiteral("b%1").arg(i), QString::number(i), 3));
        return rows;
    }

    Calls m_calls;
    bool m_onUiThread = true;
    MedicineRepository::Progress progress() {
        return [this](int done, int total) {
            m_calls.emplace_back(done, total);
            // Records each report and whether every one ran on the application's thread.
            m_onUiThread = m_onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        };
    }
};

TEST_F(MedicineImportAsyncTest, AThousandRowsReportProgressOnTheUiThreadAndNotifyOnce) {
    const std::unique_ptr<DatabaseHelper> owner = asyncHelper();
    DatabaseHelper& helper = *owner;
    MedicineRepository repo(helper, m_clock);
    const StockImportResult result = testsupport::awaitTask(repo.importStock(thousandRows(), progress()));
    QCoreApplication::processEvents();

    EXPECT_EQ(
        result,
        (StockImportResult{
            .productsCreated = 1'000, .batchesCreated = 1'000, .batchesRestocked = 0, .unitsAdded = 3'000}));
    // Six writes a row: the batch is applied after rows 67, 134, ... (402 writes each time).
    Calls expected;
    // 67 rows at six writes is 402 writes. Reports land at 67, 134, up to 938, and then a final
    // 1000 of 1000.
    for (int done = 67; done <= 1'000; done += 67)
        expected.emplace_back(done, 1'000);
    expected.emplace_back(1'000, 1'000);
    EXPECT_EQ(m_calls, expected);
    EXPECT_TRUE(m_onUiThread);
    EXPECT_EQ(m_hooks, 1);
    EXPECT_EQ(testsupport::awaitTask(repo.getAll()).size(), 1'000u);
}

TEST_F(MedicineImportAsyncTest, ADuplicateBatchIdRollsBackEverything) {
    const std::unique_ptr<DatabaseHelper> owner = asyncHelper();
    DatabaseHelper& helper = *owner;
    MedicineRepository repo(helper, m_clock);
    std::vector<StockImportRow> rows = thousandRows();
    // Row 700 reuses row 10's batch id, so its insert fails partway through the import.
    rows[700].medicine.id = rows[10].medicine.id;
    EXPECT_THROW(testsupport::awaitTask(repo.importStock(rows, progress())), SqliteError);
    QCoreApplication::processEvents();

    // The rollback sends no notice, and the progress already reported stays recorded.
    EXPECT_EQ(m_hooks, 0);
    ASSERT_FALSE(m_calls.empty());
    EXPECT_LT(m_calls.back().first, 700); // no final report
    // Counts rows over all four tables through the helper's worker, since the import ran on that
    // file.
    const qint64 rowsLeft = testsupport::awaitTask(helper.run([](SqliteConnection& conn) {
        return std::get<qint64>(
            conn.scalar("SELECT (SELECT COUNT(*) FROM products) + (SELECT COUNT(*) FROM batches) "
                        "+ (SELECT COUNT(*) FROM inv_movements) + (SELECT COUNT(*) FROM outbox)"));
    }));
    EXPECT_EQ(rowsLeft, 0);
}

TEST_F(MedicineImportTest, WriteOffExpired) {
    struct Case {
        const char* name;
        QDateTime expiry;
        qint64 stock;
        std::function<void()> prepare;
        qint64 written;
    };
    // The fixture's clock stands at noon on 2024-03-05, so a batch counts as expired only when its
    // expiry falls on an earlier day, whatever the hour.
    const QDateTime yesterday = local(2024, 3, 4, 23, 59);
    // The amount written off equals the stock only when that stock is positive. A deleted batch is
    // skipped, while a batch under a deleted product is still written off.
    const std::vector<Case> cases = {
        {"expired yesterday", yesterday, 12, [] {}, 12},
        {"expires today", local(2024, 3, 5), 12, [] {}, 0},
        {"expires later today", local(2024, 3, 5, 23, 0), 12, [] {}, 0},
        {"no stock", yesterday, 0, [] {}, 0},
        {"negative stock", yesterday, -2, [] {}, 0},
        {"deleted batch", yesterday, 12, [this] { Repo::softDelete(m_conn, "b1", m_clock); }, 0},
        {"deleted product only", yesterday, 12, [this] { m_conn.exec("UPDATE products SET is_deleted = 1"); },
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_conn.exec(
            "DELETE FROM products; DELETE FROM batches; DELETE FROM inv_movements; DELETE FROM outbox");
        Medicine m = medicine();
        m.quantity = 0;
        m.expiryDate = c.expiry;
        Repo::insert(m_conn, m, m_clock);
        // The batch was inserted with quantity 0, so the server figure alone sets its stock.
        m_conn.execute("UPDATE batches SET server_qty_units = ?", c.stock);
        c.prepare();
        // Clears the insert's outbox rows so the check sees only the write-off's row.
        m_conn.exec("DELETE FROM outbox");

        EXPECT_EQ(Repo::writeOffExpired(m_conn, "b1", m_clock), c.written);
        if (c.written > 0) {
            EXPECT_EQ(movements(),
                      std::vector<std::string>{"b1 P1 -12 expiry_writeoff 2024-03-05T12:00:00 0"});
            EXPECT_EQ(outbox(),
                      std::vector<std::string>{
                          R"(stock_movements upsert M1 - {"batch_id":"b1","delta_units":-12,)"
                          R"("reason":"expiry_writeoff","occurred_at":"2024-03-05T06:30:00.000Z"})"});
            // A second write-off finds no stock left and writes nothing more.
            EXPECT_EQ(Repo::writeOffExpired(m_conn, "b1", m_clock), 0);
            EXPECT_EQ(count("inv_movements"), 1);
        } else {
            EXPECT_EQ(count("inv_movements"), 0);
            EXPECT_EQ(count("outbox"), 0);
        }
    }
    // An unknown batch id gives 0.
    EXPECT_EQ(Repo::writeOffExpired(m_conn, "nope", m_clock), 0);
}

// The import writes its outbox texts directly; the server must receive what the single-change path's
// Json objects dump, byte for byte and key for key, whatever the values hold.
TEST_F(MedicineImportTest, OutboxTextsAreTheJsonDumpsOfAwkwardValues) {
    Repo::insert(m_conn, medicine("live"), m_clock);
    m_conn.exec("DELETE FROM outbox");

    Medicine odd = medicine("odd");
    // Quotes, a backslash, control characters and a tab, which the JSON text must escape exactly
    // as Json::dump does.
    odd.name = QString::fromUtf8("Say \"Hi\" \\ Co\x01\x1f\x7f\tend");
    odd.brand = QStringLiteral("सिप्ला – naïve 😀");
    odd.category = QStringLiteral("line\nbreak\r\b\f");
    odd.notes = QStringLiteral("</script> \\u0000 \"");
    odd.barcode = QStringLiteral("  8901\\  ");
    odd.hsn = QStringLiteral("   ");
    odd.gstRateBp.reset();
    odd.quantity = -5;
    odd.sellingPrice = 9999999999.99;
    odd.purchasePrice = 0;
    odd.mfgDate.reset();
    odd.expiryDate = local(1965, 1, 1);
    odd.packSize = 0;
    odd.lowStockThreshold = -3;

    Medicine wide = medicine("wide");
    wide.name = QStringLiteral("पैरासिटामोल 500");
    wide.batchNo = QStringLiteral(" B\\\"1 ");
    wide.hsn = QStringLiteral("3004");
    wide.gstRateBp = 1800;
    // Extreme ints and prices, and dates before 1970 and far ahead, test that numbers and dates
    // are written as the Json path writes them.
    wide.quantity = std::numeric_limits<int>::max();
    wide.packSize = std::numeric_limits<int>::max();
    wide.lowStockThreshold = std::numeric_limits<int>::min();
    wide.sellingPrice = 12.345;
    wide.purchasePrice = 0.005;
    wide.mfgDate = local(1969, 12, 31, 23, 59);
    wide.expiryDate = local(2099, 12, 31);
    wide.createdAt = local(2024, 3, 1, 9, 0);

    Medicine restocked = medicine("r1");
    restocked.quantity = 7;
    std::vector<StockImportRow> rows{
        {.medicine = odd, .productId = std::nullopt, .productKey = "odd", .existingBatchId = std::nullopt},
        {.medicine = wide, .productId = std::nullopt, .productKey = "wide", .existingBatchId = std::nullopt},
        {.medicine = restocked, .productId = std::nullopt, .productKey = "x", .existingBatchId = "live"},
    };
    (void)Repo::importStock(m_conn, rows, {}, m_clock);

    const auto movementDump = [](const QString& batchId, qint64 delta, const char* reason,
                                 const QDateTime& at) {
        return Json{{"batch_id", batchId.toStdString()},
                    {"delta_units", delta},
                    {"reason", reason},
                    {"occurred_at", StockRows::isoUtc(at.toMSecsSinceEpoch()).toStdString()}}
            .dump();
    };
    const auto productOf = [this](const char* batchId) {
        return std::get<QString>(m_conn.scalar("SELECT product_id FROM batches WHERE id = ?", batchId));
    };
    std::vector<std::string> expected;
    // Each new row's writes come in order: product, then batch, then opening movement; the
    // restock's purchase movement comes last.
    for (const Medicine* m : {&odd, &wide}) {
        const QString productId = productOf(m->id.toUtf8().constData());
        expected.push_back("products " + productId.toStdString() + " " +
                           StockRows::productColumns(*m).dump());
        expected.push_back("batches " + m->id.toStdString() + " " +
                           StockRows::newBatchOutboxData(productId, StockRows::batchColumns(*m)).dump());
        expected.push_back("stock_movements " + movementDump(m->id, m->quantity, "opening", m->createdAt));
    }
    expected.push_back("stock_movements " + movementDump("live", 7, "purchase", restocked.createdAt));

    std::vector<std::string> written;
    SqliteStatement st =
        m_conn.prepare("SELECT table_name, row_id, data, created_at FROM outbox ORDER BY seq");
    while (st.step()) {
        // Every outbox row takes the clock's time as its created_at.
        EXPECT_EQ(st.int64(3), m_clock.now().toMSecsSinceEpoch());
        const std::string table = st.utf8(0);
        // Movement rows are compared without their row ids; product and batch rows keep theirs.
        written.push_back(table + " " + (table == "stock_movements" ? "" : st.utf8(1) + " ") + st.utf8(2));
    }
    EXPECT_EQ(written, expected);
    EXPECT_NE(written[0].find(R"("name":"Say \"Hi\" \\ Co\u0001\u001f)"), std::string::npos);
}

// The import's date memo reuses a conversion only for the same instant: the two 02:30s of a night the
// clocks go back share their wall-clock fields but not their epoch, and a time in a skipped hour
// converts as Qt converts it.
TEST(StockRowsDateMemoTest, GivesWhatADirectConversionGives) {
    const testsupport::ScopedTimeZone berlin("Europe/Berlin");
    // Made from their instants: which 02:30 a wall-clock time of that night names is left to the C
    // library, whose answer depends on the conversions it made before.
    const qint64 firstMs = QDateTime(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC).toMSecsSinceEpoch();
    const QDateTime firstHalfPast = QDateTime::fromMSecsSinceEpoch(firstMs, Qt::LocalTime);
    const QDateTime secondHalfPast = QDateTime::fromMSecsSinceEpoch(firstMs + 3'600'000, Qt::LocalTime);
    ASSERT_EQ(firstHalfPast.time(), QTime(2, 30));
    ASSERT_EQ(secondHalfPast.time(), QTime(2, 30));
    // 02:30 on this night falls in the hour skipped when the clocks go forward.
    const QDateTime skipped(QDate(2024, 3, 31), QTime(2, 30));
    // Repeats make the memo reuse earlier answers. The list also holds a pre-1970 local and UTC
    // pair and an invalid QDateTime, with the two 02:30s in both orders.
    const QDateTime values[] = {
        firstHalfPast,
        secondHalfPast,
        firstHalfPast,
        skipped,
        QDateTime(QDate(1960, 1, 1), QTime(0, 0)),
        QDateTime(QDate(1960, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(),
        skipped,
        secondHalfPast,
    };
    StockRows::DateMemo memo;
    for (const QDateTime& value : values) {
        SCOPED_TRACE(value.toString(Qt::ISODateWithMs).toStdString());
        const qint64 ms = value.toMSecsSinceEpoch();
        // The memo must give the direct conversion's epoch and date fields every time, including
        // on repeats.
        EXPECT_EQ(memo.epochMs(value), ms);
        EXPECT_EQ(memo.ymd(ms), StockRows::ymd(ms));
    }
    // The two 02:30s keep distinct epochs, so the memo did not reuse one for the other.
    EXPECT_NE(memo.epochMs(firstHalfPast), memo.epochMs(secondHalfPast));
}

} // namespace
