/*
 * Tests the stock view that MedicineProvider builds over a SQLite stock database: loading, product
 * search and filters, expiry and low-stock counts, look-ups, and changes that write to the
 * database and then reload. Each test stores batches through MedicineRepository on the database
 * helper's worker and loads them back. It then steers the view with setQuery, setFilter,
 * setWarningDays and the fixed clock. The fixture counts every changed signal, so tests also pin
 * how many notifications each step raises; one load raises two. Triggers and dropped tables inject
 * failures to show what stays stored and visible afterwards.
 */
#include "state/MedicineProvider.h"

#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "support/AwaitTask.h"
#include "support/LogCapture.h"
#include "support/MedicineBuilder.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Midnight local time of the given day; the fixture's clock stands at noon, so day() values never
// coincide with it.
QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Defaults the tests rely on: unit Tablets, purchase price 20, selling price 30 (so stock is
// valued at 30 a unit), threshold 10 and a fixed stamp; the barcode is empty unless given.
Medicine batch(const QString& id, const QString& name, const QString& batchNo, int quantity, QDateTime expiry,
               int threshold = 10, const QString& brand = QStringLiteral("GSK"),
               const QString& category = QStringLiteral("Fever"), const QString& barcode = QString()) {
    return testsupport::MedicineBuilder(id)
        .name(name)
        .brand(brand)
        .category(category)
        .batchNo(batchNo)
        .barcode(barcode)
        .quantity(quantity)
        .unit(QStringLiteral("Tablets"))
        .threshold(threshold)
        .purchasePrice(20)
        .sellingPrice(30)
        .expiry(expiry)
        .stamped(day(2024, 1, 1));
}

// Keeps the provider's order, so comparing with a QStringList checks both membership and ordering.
QStringList names(const QList<ProductStock>& products) {
    QStringList out;
    for (const ProductStock& p : products)
        out << p.name();
    return out;
}

// Batch ids in list order, for order-sensitive comparison.
QStringList ids(const QList<Medicine>& batches) {
    QStringList out;
    for (const Medicine& m : batches)
        out << m.id;
    return out;
}

// A stock database in a temporary folder, a fixed clock (2024-03-05 12:00 local) and a stock view
// over both that counts its notifications.
class MedicineProviderTest : public ::testing::Test {
protected:
    // The provider shares the fixture's database helper and clock, so later clock moves reach it
    // without rebuilding it.
    void SetUp() override {
        m_stock = std::make_unique<MedicineProvider>(m_db.helper(), m_clock);
        // Counts every changed signal so tests can assert how many notifications each call raises.
        QObject::connect(m_stock.get(), &MedicineProvider::changed, [this] { ++m_notified; });
    }
    void TearDown() override { m_stock.reset(); }

    void store(const QList<Medicine>& rows) {
        // rows is captured by reference, which holds because awaitTask blocks until the task ends.
        // Inserts bypass the provider, so it sees them only after the next load.
        testsupport::awaitTask(m_db.helper().run([&](SqliteConnection& conn) {
            for (const Medicine& m : rows)
                MedicineRepository::insert(conn, m, m_clock);
        }));
    }
    // Raw SQL on the worker, used to drop tables or add triggers that make later writes fail.
    void sql(const char* statement) {
        testsupport::awaitTask(
            m_db.helper().run([statement](SqliteConnection& conn) { conn.exec(statement); }));
    }
    template <class T> T await(QCoro::Task<T> task) { return testsupport::awaitTask(std::move(task)); }
    // One load; it clears loading and raises changed twice.
    void reload() { await(m_stock->load()); }

    // Four products: Amoxil expired and in stock; Crocin expiring (4 units) plus a later batch (6),
    // 10 in all at threshold 10; Dolo with 11 units and an empty expired batch; Zinc empty and expired
    // with threshold 0.
    void storeMixedStock() {
        // Against the clock at 2024-03-05: a1 expired four days ago; c1 expires in 15 days, inside
        // the default warning window; c2 and d1 lie beyond it; d2 and z1 expired earlier.
        store({batch("a1", "Amoxil", "AM1", 5, day(2024, 3, 1), 2, "Cipla", "Antibiotic"),
               batch("c1", "Crocin 650", "B001", 4, day(2024, 3, 20), 10, "GSK", "Pain Relief", "8901"),
               batch("c2", "Crocin 650", "B002", 6, day(2025, 1, 10), 10, "GSK", "Pain Relief", "8901"),
               batch("d1", "Dolo", "DL-22", 11, day(2025, 6, 1), 10, "Micro Labs", "Fever", "ABC123"),
               batch("d2", "Dolo", "ZZ9", 0, day(2024, 1, 1), 10, "Micro Labs", "Fever", "ABC123"),
               batch("z1", "Zinc", "ZN1", 0, day(2024, 2, 1), 0, "Abbott", "Supplement")});
        reload();
    }

    testsupport::TempDatabase m_db{QStringLiteral("stock.db")};
    FixedClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
    std::unique_ptr<MedicineProvider> m_stock;
    int m_notified = 0;
};

TEST_F(MedicineProviderTest, BeforeTheFirstLoadEverythingIsEmptyAndLoading) {
    // Stored but not yet loaded, so the provider still shows its initial empty, loading state.
    store({batch("a1", "Amoxil", "AM1", 5, day(2024, 3, 1))});
    EXPECT_TRUE(m_stock->loading());
    EXPECT_TRUE(m_stock->medicines().isEmpty());
    EXPECT_TRUE(m_stock->visibleProducts().isEmpty());
    EXPECT_EQ(m_stock->expiredCount(), 0);
    EXPECT_EQ(m_stock->lowStockCount(), 0);
    EXPECT_EQ(m_stock->totalStockValue(), 0.0);

    reload();
    EXPECT_FALSE(m_stock->loading());
    EXPECT_EQ(ids(m_stock->medicines()), QStringList{"a1"});
    // One load gives two notifications, the count the other tests build on.
    EXPECT_EQ(m_notified, 2);
}

TEST_F(MedicineProviderTest, SearchMatchesAnyBatchFieldIgnoringCaseAndOuterBlanks) {
    storeMixedStock();
    // Each query is trimmed and compared without case against name, brand, batch number, barcode
    // and category. A blank-only query such as a tab shows every product, while a newline inside
    // the text is not trimmed and matches nothing.
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"", {"Amoxil", "Crocin 650", "Dolo", "Zinc"}},
        {"  crocin ", {"Crocin 650"}},
        {"CROCIN 650", {"Crocin 650"}},
        {"crocin  650", {}}, // inner blanks stay
        {"cipla", {"Amoxil"}},
        {"dl-2", {"Dolo"}},
        {"abc1", {"Dolo"}},
        {"zz9", {"Dolo"}}, // a batch without stock still matches
        {"antibiotic", {"Amoxil"}},
        {"8901", {"Crocin 650"}},
        {"\t", {"Amoxil", "Crocin 650", "Dolo", "Zinc"}},
        {"o\n6", {}},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        m_stock->setQuery(QString::fromUtf8(c.query));
        EXPECT_EQ(names(m_stock->visibleProducts()), c.expected);
    }
    m_stock->setQuery("  Mixed Case ");
    EXPECT_EQ(m_stock->query(), "  Mixed Case "); // stored unchanged
}

TEST_F(MedicineProviderTest, FiltersCountsAndListsFollowStockAndStatus) {
    storeMixedStock();
    // Expiring and expired consider only batches with stock. Low stock compares a product's summed
    // units with its threshold, inclusively: Crocin 4+6=10 at 10 and Zinc 0 at 0 qualify, Dolo 11
    // at 10 does not.
    const struct {
        MedicineFilter filter;
        QStringList expected;
    } cases[] = {
        {MedicineFilter::all, {"Amoxil", "Crocin 650", "Dolo", "Zinc"}},
        {MedicineFilter::expiring, {"Crocin 650"}},
        {MedicineFilter::expired, {"Amoxil"}},              // Dolo's and Zinc's expired batches are empty
        {MedicineFilter::lowStock, {"Crocin 650", "Zinc"}}, // 10 units at threshold 10; 0 at 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.filter));
        m_stock->setFilter(c.filter);
        EXPECT_EQ(names(m_stock->visibleProducts()), c.expected);
    }
    m_stock->setFilter(MedicineFilter::expired);
    m_stock->setQuery("crocin");
    // Filter and query combine: Crocin has no expired batch with stock, so nothing is left.
    EXPECT_TRUE(m_stock->visibleProducts().isEmpty());

    EXPECT_EQ(m_stock->expiredCount(), 1);
    EXPECT_EQ(ids(m_stock->expiredBatches()), QStringList{"a1"});
    EXPECT_EQ(m_stock->expiringCount(), 1);
    EXPECT_EQ(ids(m_stock->expiringBatches()), QStringList{"c1"});
    EXPECT_EQ(m_stock->productsExpiredCount(), 1);
    EXPECT_EQ(m_stock->productsExpiringCount(), 1);
    EXPECT_EQ(m_stock->lowStockCount(), 2);
    EXPECT_EQ(names(m_stock->lowStockProducts()), (QStringList{"Crocin 650", "Zinc"}));
    // Selling price times units: 30 × (5+4+6+11+0+0) = 780.
    EXPECT_EQ(m_stock->totalStockValue(), 30.0 * (5 + 4 + 6 + 11));

    // statusOf judges a single batch, but its low-stock flag uses the product's total.
    const MedicineStatus zinc = m_stock->statusOf(*m_stock->findById("z1"));
    EXPECT_EQ(zinc.state, ExpiryState::expired); // still told, though left out of the counts
    EXPECT_TRUE(zinc.isLowStock);
    EXPECT_TRUE(m_stock->statusOf(*m_stock->findById("c2")).isLowStock); // the product's 10 units
    EXPECT_FALSE(m_stock->statusOf(*m_stock->findById("d1")).isLowStock);

    // A wider window takes the later Crocin batch in, sorted by expiry; no notification.
    const int before = m_notified;
    // 2025-01-10 is 311 days after the clock, inside 400 days.
    m_stock->setWarningDays(400);
    EXPECT_EQ(ids(m_stock->expiringBatches()), (QStringList{"c1", "c2"}));
    EXPECT_EQ(m_notified, before);
}

// A query that grows searches only what the shorter one found; that must never hide a product a
// fresh search shows once the warning window, the day or the loaded stock has changed in between.
TEST_F(MedicineProviderTest, AGrowingQueryFindsWhatAFreshSearchFinds) {
    storeMixedStock();
    m_stock->setFilter(MedicineFilter::expiring);
    // Only Crocin's c1 is expiring under the default window; Amoxil contains 'o' but is expired,
    // and Dolo's d1 lies beyond the window.
    m_stock->setQuery("o");
    EXPECT_EQ(names(m_stock->visibleProducts()), QStringList{"Crocin 650"});

    m_stock->setWarningDays(500); // Dolo's 2025-06-01 batch is now expiring too
    // 'ol' extends 'o', yet Dolo was absent from the earlier result: d1 is 453 days away, within
    // 500, so the search cannot merely narrow the Crocin result.
    m_stock->setQuery("ol");
    EXPECT_EQ(names(m_stock->visibleProducts()), QStringList{"Dolo"});

    // Golden Oil expires 2024-04-01, 27 days out and inside the window.
    store({batch("g1", "Golden Oil", "GO1", 3, day(2024, 4, 1))});
    reload();
    // The same query text after a reload must still pick up the new batch.
    m_stock->setQuery("ol");
    EXPECT_EQ(names(m_stock->visibleProducts()), (QStringList{"Dolo", "Golden Oil"}));

    m_clock.set(QDateTime(QDate(2024, 4, 2), QTime(9, 0))); // Golden Oil has expired
    // 'oil' grows 'ol', but the clock moved: Golden Oil is now expired and Dolo has no 'oil', so
    // the expiring list is empty.
    m_stock->setQuery("oil");
    EXPECT_TRUE(m_stock->visibleProducts().isEmpty());
    m_stock->setFilter(MedicineFilter::expired);
    // The trailing blank is trimmed, so 'oil ' finds Golden Oil under the expired filter.
    m_stock->setQuery("oil ");
    EXPECT_EQ(names(m_stock->visibleProducts()), QStringList{"Golden Oil"});
    m_stock->setQuery("o"); // shorter again: a full search
    // c1 expired on 2024-03-20, before the new clock, so Crocin joins Amoxil; Dolo's expired batch
    // is empty and stays out.
    EXPECT_EQ(names(m_stock->visibleProducts()), (QStringList{"Amoxil", "Crocin 650", "Golden Oil"}));
}

TEST_F(MedicineProviderTest, OneMoreUnitTakesAProductOutOfLowStock) {
    // 4 + 7 = 11 units against threshold 10, one above the inclusive limit; c2 takes the default
    // threshold of 10.
    store({batch("c1", "Crocin", "B1", 4, day(2024, 6, 1), 10),
           batch("c2", "Crocin", "B2", 7, day(2025, 6, 1))});
    reload();
    EXPECT_EQ(m_stock->lowStockCount(), 0);
    // qtyByProduct keys the summed units by product id.
    EXPECT_EQ(m_stock->qtyByProduct().value(m_stock->products().first().productId()), 11);
}

TEST_F(MedicineProviderTest, LookUpsByIdAndBarcode) {
    storeMixedStock();
    const QString crocinId = m_stock->findById("c1")->productId;
    ASSERT_TRUE(m_stock->productById(crocinId).has_value());
    EXPECT_EQ(m_stock->productById(crocinId)->name(), "Crocin 650");
    EXPECT_FALSE(m_stock->productById("nope").has_value());
    EXPECT_FALSE(m_stock->findById("nope").has_value());

    const struct {
        const char* code;
        const char* expected; // "" for none
    } cases[] = {{" 8901 ", "Crocin 650"}, {"abc123", "Dolo"}, {"ABC123", "Dolo"}, {"  ", ""}, {"890", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::optional<ProductStock> found = m_stock->productByBarcode(QString::fromUtf8(c.code));
        EXPECT_EQ(found ? found->name() : QString(), QString::fromUtf8(c.expected));
    }
}

TEST_F(MedicineProviderTest, CountNewProductsCountsEachNewNameUnitAndBrandOnce) {
    storeMixedStock();
    const QDateTime expiry = day(2026, 1, 1);
    Medicine syrup = batch("n3", "New Med", "N3", 1, expiry, 10, "Acme");
    syrup.unit = "Syrup";
    // Products are told apart by name, unit and brand after trimming, case folding and collapsing
    // inner blank runs, unlike search: 'crocin   650' with ' gsk ' is the existing Crocin 650.
    EXPECT_EQ(m_stock->countNewProducts({batch("x", "crocin   650", "Q", 1, expiry, 10, " gsk ")}), 0);
    // n1 and n2 are one new product; syrup differs only by unit, so the total is 2.
    EXPECT_EQ(m_stock->countNewProducts({batch("n1", "New Med", "N1", 1, expiry, 10, "Acme"),
                                         batch("n2", "new  MED", "N2", 1, expiry, 10, "ACME "), syrup}),
              2);
    EXPECT_EQ(m_stock->countNewProducts({}), 0);
}

TEST_F(MedicineProviderTest, AddAnswersDuplicateUnlessConfirmedAndNotifiesOnlyThroughItsReload) {
    // Load and reset the count so only add's own notifications remain.
    reload();
    m_notified = 0;
    const Medicine first = batch("b1", "Crocin", "B001", 5, day(2025, 1, 1));
    EXPECT_EQ(await(m_stock->add(first)), AddResult::success);
    // add stores and then reloads, giving a load's two notifications.
    EXPECT_EQ(m_notified, 2);

    Medicine again = batch("b2", "  CROCIN ", "b001 ", 3, day(2025, 1, 1));
    // Name and batch number compare trimmed and without case, so '  CROCIN ' with 'b001 ' matches
    // Crocin with B001.
    EXPECT_TRUE(await(m_stock->isDuplicate(again.name, again.batchNo)));
    // An unconfirmed duplicate stores nothing and skips the reload, leaving the count at 2.
    EXPECT_EQ(await(m_stock->add(again)), AddResult::duplicate);
    EXPECT_EQ(m_notified, 2);
    EXPECT_EQ(m_stock->medicines().size(), 1);

    // true confirms the duplicate, storing it as a second batch.
    EXPECT_EQ(await(m_stock->add(again, true)), AddResult::success);
    EXPECT_EQ(m_stock->medicines().size(), 2);
    EXPECT_EQ(m_notified, 4);

    m_stock->setQuery("x");
    m_stock->setFilter(MedicineFilter::expired);
    // setQuery and setFilter each notify once: 4 + 2.
    EXPECT_EQ(m_notified, 6);
}

TEST_F(MedicineProviderTest, DeleteUndoAdjustAndWriteOffReloadTheView) {
    store({batch("b1", "Crocin", "B1", 5, day(2024, 2, 1)), batch("b2", "Dolo", "D1", 8, day(2025, 1, 1))});
    reload();
    m_notified = 0;

    // remove returns the batch as it was and reloads.
    const std::optional<Medicine> removed = await(m_stock->remove("b2"));
    ASSERT_TRUE(removed.has_value());
    EXPECT_EQ(removed->quantity, 8);
    EXPECT_EQ(ids(m_stock->medicines()), QStringList{"b1"});
    EXPECT_EQ(m_notified, 2);

    EXPECT_FALSE(await(m_stock->remove("unknown")).has_value());
    EXPECT_EQ(m_notified, 4); // reloaded all the same

    // undoDelete restores b2 under its old id.
    await(m_stock->undoDelete("b2"));
    EXPECT_EQ(m_stock->medicines().size(), 2);

    // A −3 change with reason sell takes 8 down to 5.
    await(m_stock->adjustQuantity("b2", -3, StockReason::sell));
    EXPECT_EQ(m_stock->findById("b2")->quantity, 5);

    EXPECT_EQ(await(m_stock->writeOffExpired({"b1", "b2"})), 5); // b2 has not expired
    EXPECT_EQ(m_stock->findById("b1")->quantity, 0);

    const int before = m_notified;
    // An empty list writes off nothing but still reloads.
    EXPECT_EQ(await(m_stock->writeOffExpired({})), 0);
    EXPECT_EQ(m_notified, before + 2);

    // b2 has two recorded movements, and the one listed first is the −3 sale.
    const std::vector<StockMovement> history = await(m_stock->movementsFor("b2"));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history.front().change, -3);
}

TEST_F(MedicineProviderTest, ItsReportQueriesReadTheSameDatabase) {
    store({batch("b1", "Crocin", "B1", 5, day(2024, 2, 1)), batch("b2", "Dolo", "D1", 8, day(2025, 1, 1))});
    reload();
    // Writing off b1 both records a write-off row and sets b1 to 0; both report queries then see
    // it.
    EXPECT_EQ(await(m_stock->writeOffExpired({"b1"})), 5);

    const std::vector<WriteOff> offs = await(m_stock->reports().writeOffs());
    ASSERT_EQ(offs.size(), 1u);
    EXPECT_EQ(offs.front().batchId, "b1");
    EXPECT_EQ(offs.front().units, 5);
    std::vector<StockRow> rows = await(m_stock->reports().stockAsOf());
    // stockAsOf's order is not relied on, so rows are sorted by batch id first.
    std::sort(rows.begin(), rows.end(),
              [](const StockRow& a, const StockRow& b) { return a.batchId < b.batchId; });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].qty, 0);
    EXPECT_EQ(rows[1].qty, 8);
}

TEST_F(MedicineProviderTest, UpdateAndImportReload) {
    store({batch("b1", "Crocin", "B1", 5, day(2025, 2, 1))});
    reload();
    Medicine changed = *m_stock->findById("b1");
    changed.name = "Crocin Advance";
    changed.quantity = 9;
    // update writes the edited batch and reloads, so findById sees the new name and quantity.
    await(m_stock->update(changed));
    EXPECT_EQ(m_stock->findById("b1")->name, "Crocin Advance");
    EXPECT_EQ(m_stock->findById("b1")->quantity, 9);

    std::vector<StockImportRow> rows{
        StockImportRow{.medicine = batch("i1", "Imported", "I1", 4, day(2025, 1, 1)), .productKey = "k"}};
    int progressCalls = 0;
    // The callback's arguments are ignored; only that it runs and that the imported batch appears
    // after the reload is checked.
    const StockImportResult result =
        await(m_stock->importStock(std::move(rows), [&](int, int) { ++progressCalls; }));
    EXPECT_EQ(result.batchesCreated, 1);
    EXPECT_GE(progressCalls, 1);
    EXPECT_TRUE(m_stock->findById("i1").has_value());
}

TEST_F(MedicineProviderTest, AFailedLoadKeepsTheListsClearsLoadingAndLogs) {
    store({batch("b1", "Crocin", "B1", 5, day(2025, 2, 1))});
    reload();
    // The next load reads this table, so dropping it makes that load fail.
    sql("DROP TABLE inv_movements");
    m_notified = 0;

    testsupport::LogCapture log;
    reload(); // does not throw
    EXPECT_FALSE(m_stock->loading());
    // The last good load's lists stay, and the failure still raises the usual two notifications.
    EXPECT_EQ(ids(m_stock->medicines()), QStringList{"b1"});
    EXPECT_EQ(m_notified, 2);
    EXPECT_TRUE(log.joined().contains("[MedicineProvider] load failed:")) << log.joined().toStdString();
}

TEST_F(MedicineProviderTest, ALoadWhoseProviderIsGoneEndsWithoutTouchingIt) {
    store({batch("b1", "Crocin", "B1", 5, day(2025, 2, 1))});
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing load" : "load");
        if (failing)
            sql("DROP TABLE IF EXISTS inv_movements");
        // A fresh provider each pass, not wired to the counter; only its log output is watched.
        m_stock = std::make_unique<MedicineProvider>(m_db.helper(), m_clock);
        QCoro::Task<> loading = m_stock->load();
        // Destroyed while its load is pending; the task is awaited afterwards.
        m_stock.reset();
        testsupport::LogCapture log;
        await(std::move(loading));
        // No log line in either pass, so the finishing load reports nothing for a provider that is
        // gone.
        EXPECT_EQ(log.joined(), QString());
    }
}

TEST_F(MedicineProviderTest, MultiStepChangesShowWhatWasStoredBeforeAFailure) {
    reload();
    // Any movement of batch "bad" fails, as a full disk or a broken row would.
    sql("CREATE TRIGGER fail_bad BEFORE INSERT ON inv_movements WHEN NEW.batch_id = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");

    // The middle line fails when its movement is inserted.
    EXPECT_THROW(await(m_stock->addFromInvoice({batch("ok1", "Alpha", "A1", 2, day(2025, 1, 1)),
                                                batch("bad", "Beta", "B1", 2, day(2025, 1, 1)),
                                                batch("ok2", "Gamma", "C1", 2, day(2025, 1, 1))})),
                 std::exception);
    // An invoice is added in one transaction: a failure on any line stores none of them.
    EXPECT_EQ(ids(m_stock->medicines()), QStringList{});

    // Stored while only fail_bad exists, so their own insert movements go through before fail_old
    // is created; both are already expired.
    store({batch("old", "Old", "O1", 3, day(2024, 1, 1)), batch("old2", "Older", "O2", 4, day(2024, 1, 2))});
    sql("DROP TRIGGER fail_bad");
    sql("CREATE TRIGGER fail_old BEFORE INSERT ON inv_movements WHEN NEW.batch_id = 'old' "
        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END");
    reload();
    // old2 comes first and is kept while old then fails, so each write-off commits on its own.
    EXPECT_THROW(await(m_stock->writeOffExpired({"old2", "old"})), std::exception);
    // The first write-off was stored and the view shows it.
    EXPECT_EQ(m_stock->findById("old2")->quantity, 0);
    EXPECT_EQ(m_stock->findById("old")->quantity, 3);

    (void)await(m_stock->remove("old"));
    // Any batch update now fails and undoDelete hits it, which shows the restore updates the
    // existing batch row.
    sql("CREATE TRIGGER fail_restore BEFORE UPDATE ON batches BEGIN SELECT RAISE(ABORT, 'no'); END");
    const int before = m_notified;
    EXPECT_THROW(await(m_stock->undoDelete("old")), std::exception);
    // The failed restore still reloads, raising two notifications.
    EXPECT_EQ(m_notified, before + 2);
}

} // namespace
