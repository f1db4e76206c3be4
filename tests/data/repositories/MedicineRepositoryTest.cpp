/*
 * Tests MedicineRepository against the database and fake clock that StockFixture provides, calling
 * its static functions and checking the stored rows and outbox entries as the fixture's text
 * renderings. A medicine is read from a product row joined to a batch row. Its quantity is the
 * batch's server figure plus that batch's movements not yet synced. Each write also queues outbox
 * entries of the form "table op id version json", with "-" where no version has been recorded and
 * the version set by markAllSent otherwise. Looped tests clear every table at the start of each
 * case so cases don't see each other's rows.
 */
#include "data/repositories/MedicineRepository.h"

#include "data/repositories/Outbox.h"
#include "data/repositories/StockFixture.h"
#include "data/repositories/StockRows.h"

#include <QRegularExpression>

#include <functional>

namespace {

using Repo = MedicineRepository;

// Expected outbox entry for creating the default medicine's product: the name keeps its inner
// blanks as entered, while the products row also stores a normalized key.
const std::string kProductCreate =
    R"(products upsert P1 - {"name":"Crocin   650","manufacturer":"GSK","category":"Pain Relief / Analgesic",)"
    R"("unit":"Tablets","pack_size":10,"barcode":"8901","low_stock_threshold_units":15,"notes":"after food",)"
    R"("hsn":"3004","gst_rate_bp":1200})";
// Expected outbox entry for creating the default batch: dates as plain year-month-day text and
// both prices in whole paise.
const std::string kBatchCreate =
    R"(batches upsert b1 - {"product_id":"P1","batch_no":"B001","expiry_date":"2025-06-30",)"
    R"("mfg_date":"2023-01-05","mrp_paise":3556,"purchase_rate_paise":2050})";

// Adds helpers for storing batches whose stock comes only from the server figure.
class MedicineRepositoryTest : public StockFixture {
protected:
    // A stored batch of `qty` units (server figure, no movements) with outbox and clock as after a sync.
    void storeSynced(const Medicine& m, qint64 serverQty) {
        Medicine copy = m;
        copy.quantity = 0;
        Repo::insert(m_conn, copy, m_clock);
        m_conn.execute("UPDATE batches SET server_qty_units = ? WHERE id = ?", serverQty, m.id);
        m_conn.exec("DELETE FROM outbox");
    }
    // Reads the quantity the repository would report for the batch, whether or not it is deleted.
    qint64 quantity(const QString& batchId) { return StockRows::quantityOf(m_conn, batchId); }
};

// One insert writes three rows and three outbox entries, in product, batch, movement order.
TEST_F(MedicineRepositoryTest, InsertWritesProductBatchOpeningMovementAndTheirOutboxRows) {
    Repo::insert(m_conn, medicine(), m_clock);

    EXPECT_EQ(products(),
              std::vector<std::string>{
                  "P1|Crocin   650|crocin 650|GSK|Pain Relief / Analgesic|Tablets|10|8901|15|after food|"
                  "3004|1200|0|2024-03-01T09:00:00|2024-03-01T09:00:00|0"});
    EXPECT_EQ(batches(),
              std::vector<std::string>{"b1 P1 B001 2025-06-30T00:00:00 2023-01-05T00:00:00 3556 2050 0 0 "
                                       "2024-03-01T09:00:00 2024-03-01T09:00:00 0"});
    // The medicine's quantity of 20 becomes an opening movement; its time is the clock's local
    // 12:00, sent in UTC as 06:30Z.
    EXPECT_EQ(movements(), std::vector<std::string>{"b1 P1 20 opening 2024-03-05T12:00:00 0"});
    EXPECT_EQ(outbox(),
              (std::vector<std::string>{
                  kProductCreate, kBatchCreate,
                  R"(stock_movements upsert M1 - {"batch_id":"b1","delta_units":20,"reason":"opening",)"
                  R"("occurred_at":"2024-03-05T06:30:00.000Z"})"}));
    // The outbox rows carry the clock's time.
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT MIN(created_at) FROM outbox")),
              m_clock.now().toMSecsSinceEpoch());

    // Reading back converts 3556 paise to 35.56 rupees and maps the stored manufacturer to brand.
    const std::optional<Medicine> read = Repo::getById(m_conn, "b1");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->quantity, 20);
    EXPECT_EQ(read->sellingPrice, 35.56);
    EXPECT_EQ(read->hsn, "3004");
    EXPECT_EQ(read->brand, "GSK");
}

// A zero quantity writes no movement, so only two outbox entries are queued; a pack size of 0 is
// sent as 1, and blank text or unset optionals become null.
TEST_F(MedicineRepositoryTest, InsertWithoutStockOrOptionalValues) {
    Medicine m = medicine();
    m.quantity = 0;
    m.hsn = QStringLiteral("   ");
    m.gstRateBp.reset();
    m.mfgDate.reset();
    m.packSize = 0;
    Repo::insert(m_conn, m, m_clock);

    EXPECT_EQ(movements(), std::vector<std::string>{});
    const std::vector<std::string> rows = outbox();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find(R"("pack_size":1,)"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find(R"("hsn":null,"gst_rate_bp":null})"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find(R"("mfg_date":null,)"), std::string::npos) << rows[1];
    EXPECT_TRUE(std::holds_alternative<std::monostate>(m_conn.scalar("SELECT hsn FROM products")));
}

// The second insert reuses the first product only if names match after lower-casing and collapsing
// blanks (tabs included) and manufacturers match after trimming and case-folding. The unit must
// match exactly, letter case included, so "tablets" makes a second product.
TEST_F(MedicineRepositoryTest, InsertJoinsALiveProductWithTheSameNameUnitAndManufacturer) {
    struct Case {
        const char* name;
        std::function<void(Medicine&)> change;
        qint64 products;
    };
    const std::vector<Case> cases = {
        {"name differs in case and spacing", [](Medicine& m) { m.name = "crocin\t650  "; }, 1},
        {"manufacturer differs in case and outer blanks", [](Medicine& m) { m.brand = "  gsk"; }, 1},
        {"non-ASCII manufacturer in another case", [](Medicine& m) { m.brand = "ÉLAN Pharma"; }, 1},
        {"non-ASCII name in another case", [](Medicine& m) { m.name = "ÇROCIN 650"; }, 1},
        {"another unit", [](Medicine& m) { m.unit = "Strips"; }, 2},
        {"the unit in other letter case", [](Medicine& m) { m.unit = "tablets"; }, 2},
        {"another manufacturer", [](Medicine& m) { m.brand = "Cipla"; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every table so each case starts with no product to join.
        m_conn.exec(
            "DELETE FROM products; DELETE FROM batches; DELETE FROM inv_movements; DELETE FROM outbox");
        Medicine first = medicine("b1");
        Medicine second = medicine("b2");
        // Both sides get the lower-case non-ASCII text, so the case change below is the only
        // difference.
        if (QString(c.name).startsWith("non-ASCII")) {
            // The stored side has the other case: "élan pharma" / "çrocin 650".
            first.brand = "élan pharma";
            first.name = "çrocin 650";
            second.brand = first.brand;
            second.name = first.name;
        }
        // Only the second medicine is changed, so the first one fixes what is stored.
        c.change(second);
        Repo::insert(m_conn, first, m_clock);
        Repo::insert(m_conn, second, m_clock);
        EXPECT_EQ(count("products"), c.products);
        // When joined, both batches point at one product id; otherwise each has its own.
        EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT COUNT(DISTINCT product_id) FROM batches")),
                  c.products);
    }
}

// Deleting the only batch also deletes its product, so the next insert cannot join it and creates
// a second product.
TEST_F(MedicineRepositoryTest, InsertDoesNotJoinADeletedProduct) {
    Repo::insert(m_conn, medicine("b1"), m_clock);
    Repo::softDelete(m_conn, "b1", m_clock);
    Repo::insert(m_conn, medicine("b2"), m_clock);
    EXPECT_EQ(count("products"), 2);
}

// Each case starts from a synced medicine of 20 units and compares the outbox and movements after
// one update. The expected outbox holds only changed columns, stamped with the version 7 from
// markAllSent.
TEST_F(MedicineRepositoryTest, UpdateWritesOnlyWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(Medicine&)> change;
        std::vector<std::string> outbox;
        std::vector<std::string> movements;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Medicine&) {}, {}, {}},
        {"blanks and an unchanged price read back as a real",
         [](Medicine& m) {
             // A leading blank still normalizes to the stored name, and 35.56 rupees converts to
             // the stored 3556 paise, so neither counts as a change.
             m.name = " Crocin   650";
             m.sellingPrice = 35.56;
         },
         {},
         {}},
        {"quantity from 20 to 14",
         [](Medicine& m) { m.quantity = 14; },
         {R"(stock_movements upsert M1 - {"batch_id":"b1","delta_units":-6,"reason":"adjust",)"
          R"("occurred_at":"2024-03-05T06:31:00.000Z"})"},
         {"b1 P1 -6 adjust 2024-03-05T12:01:00 0"}},
        {"batch columns in outbox form",
         [](Medicine& m) {
             // Expiry and mfg date go in one batch entry; the price is sent as 4000 paise.
             m.expiryDate = local(2026, 1, 31);
             m.mfgDate.reset();
             m.sellingPrice = 40;
         },
         {R"(batches upsert b1 7 {"expiry_date":"2026-01-31","mfg_date":null,"mrp_paise":4000})"},
         {}},
        {"product columns with its version",
         [](Medicine& m) {
             // An empty hsn is sent as null; product columns go in a products entry, separate from
             // batch columns.
             m.brand = "Cipla";
             m.hsn = "";
             m.gstRateBp = 500;
         },
         {R"(products upsert P1 7 {"manufacturer":"Cipla","hsn":null,"gst_rate_bp":500})"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_conn.exec(
            "DELETE FROM products; DELETE FROM batches; DELETE FROM inv_movements; DELETE FROM outbox");
        // After insert, markAllSent(7) records versions, then the outbox and local movements are
        // dropped and the server figure set to 20, so the batch reads 20 with nothing pending.
        Repo::insert(m_conn, medicine(), m_clock);
        markAllSent(7);
        m_conn.exec("DELETE FROM outbox; DELETE FROM inv_movements");
        m_conn.execute("UPDATE batches SET server_qty_units = 20");
        const std::vector<std::string> before = everything();

        Medicine edited = *Repo::getById(m_conn, "b1");
        c.change(edited);
        // The update runs one minute later, so a movement shows 12:01 local and 06:31Z, and the
        // clock is moved back so the next case starts at the same time.
        m_clock.advanceMs(60'000);
        // Passing 1 and 1 as the scale leaves other batches untouched.
        Repo::update(m_conn, edited, 1, 1, m_clock);
        m_clock.advanceMs(-60'000);

        EXPECT_EQ(outbox(), c.outbox);
        EXPECT_EQ(movements(), std::vector<std::string>(c.movements.begin(), c.movements.end()));
        // With nothing to write, not even updated_at may change, so the whole database must be
        // identical.
        if (c.outbox.empty() && c.movements.empty()) {
            EXPECT_EQ(everything(), before);
        }
    }
}

// NULL and '' in storage compare equal to empty edited text, so this update finds no change and
// writes nothing.
TEST_F(MedicineRepositoryTest, UpdateTreatsNoneAndEmptyTextAlike) {
    Repo::insert(m_conn, medicine(), m_clock);
    m_conn.exec("DELETE FROM outbox; UPDATE products SET category = NULL, notes = '', barcode = NULL");
    const std::vector<std::string> before = everything();
    Medicine edited = *Repo::getById(m_conn, "b1");
    edited.category = "";
    edited.notes = "";
    edited.barcode = "";
    Repo::update(m_conn, edited, 1, 1, m_clock);
    EXPECT_EQ(everything(), before);
}

// A changed name stores its new normalized key, collapsing "Dolo  650" to "dolo 650", and stamps
// updated_at with the clock.
TEST_F(MedicineRepositoryTest, UpdateStoresTheNewNameKeyAndTime) {
    Repo::insert(m_conn, medicine(), m_clock);
    Medicine edited = *Repo::getById(m_conn, "b1");
    edited.name = "Dolo  650";
    Repo::update(m_conn, edited, 1, 1, m_clock);
    EXPECT_EQ(std::get<QString>(m_conn.scalar("SELECT name_norm FROM products")), "dolo 650");
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT updated_at FROM products")),
              m_clock.now().toMSecsSinceEpoch());
    // Never synced: the change merges into the creation entry.
    ASSERT_EQ(count("outbox"), 3);
    // The merged creation entry carries the name as typed, double blank included.
    EXPECT_NE(outbox()[0].find(R"({"name":"Dolo  650","manufacturer")"), std::string::npos) << outbox()[0];
}

// changeList keeps the keys of wanted whose values differ from stored. 500 and 500.0 are equal,
// null and "" are equal, and a key missing from stored with a null value counts as unchanged. Text
// compares case-sensitively, so "x" to "X" is kept, and 2 to 2.5 is kept. Only e and f remain.
TEST_F(MedicineRepositoryTest, ChangeListComparesNumbersByValueAndEmptyTextAsNone) {
    const Json stored{{"a", 500}, {"b", nullptr}, {"c", ""}, {"d", 1.5}, {"e", "x"}, {"f", 2}};
    const Json wanted{{"a", 500.0}, {"b", ""},  {"c", nullptr}, {"d", 1.5},
                      {"e", "X"},   {"f", 2.5}, {"g", nullptr}};
    EXPECT_EQ(StockRows::changeList(wanted, stored).dump(), R"({"e":"X","f":2.5})");
}

// Changing the edited batch's unit with den and num rescales the product's other live batches by
// num/den, truncating toward zero. For den 10 and num 1, 25 becomes 2, 5 becomes 0 and -25 becomes
// -2. For den 1 and num 10, 3,000,000,000 becomes 30,000,000,000, beyond 32 bits. The edited batch
// takes its own new quantity, and deleted batches keep theirs.
TEST_F(MedicineRepositoryTest, UpdateRescalesTheOtherLiveBatchesTowardZero) {
    struct Case {
        int den;
        int num;
        std::vector<qint64> quantities; // of b2, b3
        std::vector<qint64> expected;
    };
    const std::vector<Case> cases = {
        {1, 10, {3, 0}, {30, 0}},   {10, 1, {25, 5}, {2, 0}},
        {10, 1, {-25, 9}, {-2, 0}}, {1, 10, {3'000'000'000, 1}, {30'000'000'000, 10}},
        {1, 1, {25, 5}, {25, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.num) + "/" + std::to_string(c.den));
        m_conn.exec(
            "DELETE FROM products; DELETE FROM batches; DELETE FROM inv_movements; DELETE FROM outbox");
        // b1 starts at 100 units; "gone" is deleted before the update so it must be skipped.
        storeSynced(medicine("b1"), 100);
        storeSynced(medicine("b2"), c.quantities[0]);
        storeSynced(medicine("b3"), c.quantities[1]);
        storeSynced(medicine("gone"), 40);
        Repo::softDelete(m_conn, "gone", m_clock);
        m_conn.exec("DELETE FROM outbox");

        Medicine edited = *Repo::getById(m_conn, "b1");
        edited.unit = "Strips";
        edited.quantity = 10;
        Repo::update(m_conn, edited, c.den, c.num, m_clock);

        EXPECT_EQ(quantity("b1"), 10);
        EXPECT_EQ(quantity("b2"), c.expected[0]);
        EXPECT_EQ(quantity("b3"), c.expected[1]);
        EXPECT_EQ(quantity("gone"), 40);
        // One adjust movement for b1's change from 100 to 10, plus one for each other batch whose
        // quantity changed. The 1/1 case adds none.
        const qint64 rescaleMovements =
            (c.expected[0] != c.quantities[0]) + (c.expected[1] != c.quantities[1]);
        EXPECT_EQ(count("inv_movements"), 1 + rescaleMovements);
        EXPECT_EQ(
            std::get<qint64>(m_conn.scalar("SELECT COUNT(*) FROM inv_movements WHERE reason != 'adjust'")),
            0);
    }
    Medicine edited = *Repo::getById(m_conn, "b1");
    // A denominator of 0 is rejected with an exception.
    EXPECT_THROW(Repo::update(m_conn, edited, 0, 1, m_clock), std::invalid_argument);
}

// Updating an id with no batch returns without writing, even with a real scale of 1 to 10.
TEST_F(MedicineRepositoryTest, UpdateOfAMissingBatchWritesNothing) {
    Repo::insert(m_conn, medicine(), m_clock);
    const std::vector<std::string> before = everything();
    Repo::update(m_conn, medicine("nope"), 1, 10, m_clock);
    EXPECT_EQ(everything(), before);
}

// Both batches share product P1 and have version 3 recorded, with nothing queued.
TEST_F(MedicineRepositoryTest, SoftDeleteDeletesTheProductWithItsLastLiveBatch) {
    storeSynced(medicine("b1"), 5);
    storeSynced(medicine("b2"), 5);
    markAllSent(3);
    m_conn.exec("DELETE FROM outbox");

    // Deleting one batch queues only its delete while another live batch keeps the product live.
    Repo::softDelete(m_conn, "b1", m_clock);
    EXPECT_EQ(outbox(), std::vector<std::string>{"batches delete b1 3 {}"});
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT is_deleted FROM products")), 0);

    // Deleting the last live batch also queues and marks the product's delete.
    Repo::softDelete(m_conn, "b2", m_clock);
    EXPECT_EQ(outbox(), (std::vector<std::string>{"batches delete b1 3 {}", "batches delete b2 3 {}",
                                                  "products delete P1 3 {}"}));
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT is_deleted FROM products")), 1);
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT updated_at FROM batches WHERE id = 'b2'")),
              m_clock.now().toMSecsSinceEpoch());
    EXPECT_EQ(quantity("b2"), 5); // movements and quantities stay

    // Deleting again, or a missing batch, writes nothing.
    const std::vector<std::string> before = everything();
    // A second delete of an already deleted batch and a delete of an unknown id each leave the
    // database unchanged.
    Repo::softDelete(m_conn, "b2", m_clock);
    Repo::softDelete(m_conn, "nope", m_clock);
    EXPECT_EQ(everything(), before);
    // getAll leaves deleted batches out, while getById still returns them flagged.
    EXPECT_TRUE(Repo::getAll(m_conn).empty());
    EXPECT_TRUE(Repo::getById(m_conn, "b2")->isDeleted);
}

// Each case gives a stock, a delta and a reason, and expects the written movements as "delta
// reason" plus the quantity returned. A decrease is cut so stock does not go below 0 (4 minus 10
// records -4), and writes nothing when stock is already 0 or less. Increases are kept whole. add
// and restock record purchase when increasing and adjust when decreasing; sell records sale in
// both directions.
TEST_F(MedicineRepositoryTest, AdjustQuantity) {
    struct Case {
        const char* name;
        qint64 stock;
        int delta;
        StockReason reason;
        std::vector<std::string> movements;
        int answered;
    };
    const std::vector<Case> cases = {
        {"a decrease below 0 is shortened", 4, -10, StockReason::adjust, {"-4 adjust"}, 0},
        {"nothing to take from 0", 0, -10, StockReason::sell, {}, 0},
        {"restock adds a purchase", 10, 1, StockReason::restock, {"1 purchase"}, 11},
        {"add with a decrease is an adjustment", 10, -1, StockReason::add, {"-1 adjust"}, 9},
        {"add with an increase is a purchase", 10, 3, StockReason::add, {"3 purchase"}, 13},
        {"restock with a decrease is an adjustment", 10, -2, StockReason::restock, {"-2 adjust"}, 8},
        {"a sale", 10, -3, StockReason::sell, {"-3 sale"}, 7},
        {"a delta of 0 writes nothing", 10, 0, StockReason::adjust, {}, 10},
        {"an increase on negative stock is kept", -5, 2, StockReason::adjust, {"2 adjust"}, -3},
        // Setting the delta to -q here would record +5 as a sale.
        {"a sale from negative stock records nothing", -5, -1, StockReason::sell, {}, -5},
        {"an increase beyond any bound of the stock is kept", 0, 7, StockReason::sell, {"7 sale"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_conn.exec(
            "DELETE FROM products; DELETE FROM batches; DELETE FROM inv_movements; DELETE FROM outbox");
        storeSynced(medicine(), c.stock);
        const std::vector<std::string> before = everything();

        const std::optional<Medicine> after = Repo::adjustQuantity(m_conn, "b1", c.delta, c.reason, m_clock);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->quantity, c.answered);

        std::vector<std::string> written;
        // Cuts the leading "b1 P1 " (6 characters) and everything from the timestamp on, leaving
        // "delta reason".
        for (const std::string& row : movements())
            written.push_back(row.substr(6, row.find(" 2024") - 6)); // "b1 P1 " ... " <time>"
        EXPECT_EQ(written, c.movements);
        // Each written movement queues exactly one outbox entry.
        EXPECT_EQ(count("outbox"), qint64(c.movements.size()));
        if (c.movements.empty()) {
            EXPECT_EQ(everything(), before);
        }
    }
    // An unknown batch id yields no medicine.
    EXPECT_EQ(Repo::adjustQuantity(m_conn, "nope", 5, StockReason::add, m_clock), std::nullopt);
}

// A sale is queued as a stock_movements entry with the reason "sale" and the time in UTC.
TEST_F(MedicineRepositoryTest, AdjustQuantityQueuesTheMovement) {
    storeSynced(medicine(), 10);
    Repo::adjustQuantity(m_conn, "b1", -3, StockReason::sell, m_clock);
    EXPECT_EQ(outbox(),
              std::vector<std::string>{R"(stock_movements upsert M1 - {"batch_id":"b1","delta_units":-3,)"
                                       R"("reason":"sale","occurred_at":"2024-03-05T06:30:00.000Z"})"});
}

// Each restore test starts with batch b1 at 12 units, version 2 recorded and an empty outbox.
class RestoreTest : public MedicineRepositoryTest {
protected:
    void SetUp() override {
        MedicineRepositoryTest::SetUp();
        storeSynced(medicine("b1"), 12);
        markAllSent(2);
        m_conn.exec("DELETE FROM outbox");
    }
    // Marks the queued delete of that table as sent; the outbox rendering then ends in " sent".
    void sendOutboxRow(const char* table) {
        m_conn.execute("UPDATE outbox SET result = ? WHERE table_name = ? AND op = 'delete'",
                       Outbox::kSentMark, table);
    }
    // Any live id 36 characters long is listed as "new", so expectations don't depend on the
    // generated value.
    QStringList liveIds() {
        QStringList ids;
        for (const Medicine& m : Repo::getAll(m_conn))
            ids << (m.id.size() == 36 ? QStringLiteral("new") : m.id);
        ids.sort();
        return ids;
    }
};

// With both deletes still unsent, restore withdraws them and un-deletes b1 itself, keeping its 12
// units.
TEST_F(RestoreTest, BeforeAnySyncUndoesInPlace) {
    Repo::softDelete(m_conn, "b1", m_clock);
    ASSERT_EQ(count("outbox"), 2);
    Repo::restore(m_conn, "b1", m_clock);
    EXPECT_EQ(outbox(), std::vector<std::string>{});
    EXPECT_EQ(liveIds(), QStringList{"b1"});
    EXPECT_EQ(count("batches"), 1);
    EXPECT_EQ(Repo::getById(m_conn, "b1")->quantity, 12);
}

TEST_F(RestoreTest, WithTheBatchDeleteSentCreatesANewBatch) {
    // The batch's delete is on its way while the product's is not: withdrawing only the product's
    // would un-delete a batch the server is about to delete.
    Repo::softDelete(m_conn, "b1", m_clock);
    sendOutboxRow("batches");
    // b1 stays deleted; a fresh product and batch are created with the same data, and the 12 units
    // become an opening movement stamped with the clock's time. The unsent product delete stays
    // queued.
    Repo::restore(m_conn, "b1", m_clock);

    EXPECT_TRUE(Repo::getById(m_conn, "b1")->isDeleted);
    EXPECT_EQ(liveIds(), QStringList{"new"});
    const Medicine again = Repo::getAll(m_conn).front();
    EXPECT_EQ(again.quantity, 12);
    EXPECT_EQ(again.batchNo, "B001");
    EXPECT_EQ(again.createdAt, m_clock.now());
    EXPECT_EQ(
        outbox(),
        (std::vector<std::string>{
            "batches delete b1 2 {} sent", "products delete P1 2 {}",
            R"(products upsert P2 - {"name":"Crocin   650","manufacturer":"GSK","category":"Pain Relief / Analgesic",)"
            R"("unit":"Tablets","pack_size":10,"barcode":"8901","low_stock_threshold_units":15,"notes":"after food",)"
            R"("hsn":"3004","gst_rate_bp":1200})",
            R"(batches upsert B2 - {"product_id":"P2","batch_no":"B001","expiry_date":"2025-06-30",)"
            R"("mfg_date":"2023-01-05","mrp_paise":3556,"purchase_rate_paise":2050})",
            R"(stock_movements upsert M1 - {"batch_id":"B2","delta_units":12,"reason":"opening",)"
            R"("occurred_at":"2024-03-05T06:30:00.000Z"})"}));
}

// With only the product's delete sent, restore also creates a new product rather than reviving P1,
// giving two products.
TEST_F(RestoreTest, WithOnlyTheProductDeleteSentCreatesANewBatch) {
    Repo::softDelete(m_conn, "b1", m_clock);
    sendOutboxRow("products");
    Repo::restore(m_conn, "b1", m_clock);
    EXPECT_TRUE(Repo::getById(m_conn, "b1")->isDeleted);
    EXPECT_EQ(liveIds(), QStringList{"new"});
    EXPECT_EQ(count("products"), 2);
}

// Clearing the outbox leaves no delete to withdraw. P1 is still live because of b2, so the new
// batch joins it instead of making a product.
TEST_F(RestoreTest, AfterTheDeletesWereSettledJoinsTheLiveProduct) {
    storeSynced(medicine("b2"), 4);
    Repo::softDelete(m_conn, "b1", m_clock);
    m_conn.exec("DELETE FROM outbox"); // accepted by the server
    Repo::restore(m_conn, "b1", m_clock);
    EXPECT_EQ(liveIds(), (QStringList{"b2", "new"}));
    EXPECT_EQ(count("products"), 1);
}

// With b2 keeping P1 live, only b1's unsent delete is queued; restore withdraws it and revives b1,
// leaving nothing queued.
TEST_F(RestoreTest, ABatchOfALiveProductUndoesInPlace) {
    storeSynced(medicine("b2"), 4);
    Repo::softDelete(m_conn, "b1", m_clock);
    Repo::restore(m_conn, "b1", m_clock);
    EXPECT_EQ(liveIds(), (QStringList{"b1", "b2"}));
    EXPECT_EQ(count("outbox"), 0);
}

// Restoring a live batch or an unknown id leaves the database unchanged.
TEST_F(RestoreTest, ALiveOrMissingBatchChangesNothing) {
    const std::vector<std::string> before = everything();
    Repo::restore(m_conn, "b1", m_clock);
    Repo::restore(m_conn, "nope", m_clock);
    EXPECT_EQ(everything(), before);
}

// existsNameBatch normalizes the name as the join does and compares batch numbers trimmed and
// case-insensitively, non-ASCII letters included. A shorter name such as "crocin" does not match,
// and deleted batches do not count.
TEST_F(MedicineRepositoryTest, ExistsNameBatch) {
    Repo::insert(m_conn, medicine("b1"), m_clock);
    Medicine other = medicine("b2");
    other.name = "Äspirin";
    other.batchNo = "äb-7";
    Repo::insert(m_conn, other, m_clock);
    Medicine gone = medicine("b3");
    gone.name = "Gone";
    Repo::insert(m_conn, gone, m_clock);
    Repo::softDelete(m_conn, "b3", m_clock);

    struct Case {
        const char* name;
        const char* batchNo;
        bool exists;
    };
    const std::vector<Case> cases = {
        {"crocin 650", "B001", true}, {"  CROCIN\t650 ", " b001 ", true}, {"crocin 650", "B002", false},
        {"crocin", "B001", false},    {"ÄSPIRIN", "ÄB-7", true},          {"äspirin", " äb-7", true},
        {"Gone", "B001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.batchNo);
        EXPECT_EQ(Repo::existsNameBatch(m_conn, QString::fromUtf8(c.name), QString::fromUtf8(c.batchNo)),
                  c.exists);
    }
}

// Three live batches with different names and expiry dates, plus one deleted batch that reads must
// skip.
TEST_F(MedicineRepositoryTest, ReadsCountOnlyUnsyncedMovementsAndSkipDeletedRows) {
    Medicine zeta = medicine("z");
    zeta.name = "zeta";
    Repo::insert(m_conn, zeta, m_clock);
    Medicine late = medicine("late");
    late.name = "Alpha";
    late.expiryDate = local(2027, 1, 1);
    Repo::insert(m_conn, late, m_clock);
    Medicine early = medicine("early");
    early.name = "alpha";
    early.brand = "Other";
    early.expiryDate = local(2025, 1, 1);
    Repo::insert(m_conn, early, m_clock);
    Repo::insert(m_conn, medicine("gone"), m_clock);
    Repo::softDelete(m_conn, "gone", m_clock);

    // z reads 100 server units plus its unsynced opening 20; early's opening is marked synced and
    // no longer counts.
    m_conn.execute("UPDATE batches SET server_qty_units = 100 WHERE id = 'z'");
    m_conn.execute("UPDATE inv_movements SET synced = 1 WHERE batch_id = 'early'");
    Repo::adjustQuantity(m_conn, "z", -5, StockReason::sell, m_clock);

    QStringList order;
    std::vector<int> quantities;
    // getAll sorts by name ignoring case, then by expiry, so "alpha" (2025) comes before "Alpha"
    // (2027) and both before "zeta".
    for (const Medicine& m : Repo::getAll(m_conn)) {
        order << m.id;
        quantities.push_back(m.quantity);
    }
    EXPECT_EQ(order, (QStringList{"early", "late", "z"}));
    // early reads 0 from server 0, late 20 from its opening, z 100 + 20 - 5 = 115.
    EXPECT_EQ(quantities, (std::vector<int>{0, 20, 115}));

    // A later time gives the restock a distinct, newer timestamp so the newest-first order is
    // certain.
    m_clock.advanceMs(1000);
    Repo::adjustQuantity(m_conn, "z", 2, StockReason::restock, m_clock);
    QStringList history;
    for (const StockMovement& mv : Repo::movementsFor(m_conn, "z"))
        history << mv.displayText();
    EXPECT_EQ(history, (QStringList{"+2 add", "-5 sell", "+20 add"}));
    // movementsFor lists early's opening even though it is synced and no longer adds to the
    // quantity.
    EXPECT_EQ(Repo::movementsFor(m_conn, "early").size(), 1u); // synced ones are listed too
    EXPECT_EQ(Repo::getById(m_conn, "nope"), std::nullopt);
}

TEST_F(MedicineRepositoryTest, BatchDateTextAndPrices) {
    // ymd gives the local calendar date with a four-digit, zero-padded year, even late in the
    // evening; an empty input stays empty.
    EXPECT_EQ(Repo::ymd(local(999, 1, 5, 10).toMSecsSinceEpoch()), QString("0999-01-05"));
    EXPECT_EQ(Repo::ymd(local(2024, 12, 31, 23, 59).toMSecsSinceEpoch()), QString("2024-12-31"));
    EXPECT_EQ(Repo::ymd(std::nullopt), std::nullopt);
    // The fixture's local noon renders as 06:30Z, so the fixture's time zone is five and a half
    // hours ahead of UTC.
    EXPECT_EQ(StockRows::isoUtc(local(2024, 3, 5, 12).toMSecsSinceEpoch()), "2024-03-05T06:30:00.000Z");

    struct Case {
        double rupees;
        qint64 paise;
    };
    // Conversion rounds halves away from zero: 0.125 gives 13 and -0.125 gives -13. 1.005 gives
    // 101 and 35.555 gives 3556, even though neither has an exact binary value.
    for (const Case c : {Case{35.555, 3556}, Case{1.005, 101}, Case{0.125, 13}, Case{-0.125, -13},
                         Case{19.99, 1999}, Case{0.004, 0}, Case{120, 12000}, Case{0, 0}}) {
        SCOPED_TRACE(c.rupees);
        EXPECT_EQ(StockRows::rupeesToPaise(c.rupees), c.paise);
    }
    // NaN cannot be converted and throws.
    EXPECT_THROW((void)StockRows::rupeesToPaise(std::nan("")), std::invalid_argument);
}

} // namespace
