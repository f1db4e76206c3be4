/*
 * Checks BillingRepository on a StockFixture database. batchesOf lists a product's live batches,
 * expired ones included, with product and batch values and the quantity on hand. That quantity is
 * the server figure plus unsynced local movements. applyServerStock only overwrites the server
 * figure and touches nothing else. The last two tests go through DatabaseHelper to check the
 * task-returning interface, including that an empty update does no database work.
 */
#include "data/repositories/BillingRepository.h"

#include "data/db/DatabaseHelper.h"
#include "data/repositories/MedicineRepository.h"
#include "data/repositories/StockFixture.h"
#include "support/AwaitTask.h"

namespace {

using Repo = MedicineRepository;

class BillingRepositoryTest : public StockFixture {
protected:
    // Batches made from the fixture's medicine under one name share a product, so this gives the
    // product that all of a test's batches belong to.
    QString productOf(const QString& batchId) { return Repo::getById(m_conn, batchId)->productId; }
    QStringList idsOf(const QString& productId) {
        QStringList ids;
        for (const SaleBatch& b : BillingRepository::batchesOf(m_conn, productId))
            ids << b.id;
        return ids;
    }
};

TEST_F(BillingRepositoryTest, BatchesOfReadsProductAndBatchValuesWithTheQuantityOnHand) {
    Medicine later = medicine("later");
    later.expiryDate = local(2026, 1, 1);
    later.quantity = 0;
    Repo::insert(m_conn, later, m_clock);
    Medicine sooner = medicine("sooner");
    // Batches come back soonest expiry first, so this batch is index 0 and later is index 1.
    sooner.expiryDate = local(2024, 1, 1); // expired batches are offered too
    sooner.quantity = 0;
    Repo::insert(m_conn, sooner, m_clock);
    const QString product = productOf("later");
    // A null hsn reads as an empty string and a null GST rate as no value, while the product's
    // discount is carried onto each batch.
    m_conn.execute("UPDATE products SET discount_bp = 250, hsn = NULL, gst_rate_bp = NULL");
    m_conn.execute("UPDATE batches SET server_qty_units = 10, version = 4 WHERE id = 'later'");
    // The two unsynced movements, minus 3 then plus 5, add 2 to the server figure of 10, so qty is
    // 12.
    Repo::adjustQuantity(m_conn, "later", -3, StockReason::sell, m_clock);
    Repo::adjustQuantity(m_conn, "later", 5, StockReason::restock, m_clock);

    const std::vector<SaleBatch> batches = BillingRepository::batchesOf(m_conn, product);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].id, "sooner");
    const SaleBatch& b = batches[1];
    EXPECT_EQ(b, (SaleBatch{.id = "later",
                            .productId = product,
                            .name = "Crocin   650",
                            .unit = "Tablets",
                            .packSize = 10,
                            .batchNo = "B001",
                            .expiry = local(2026, 1, 1),
                            .mrpPaise = 3556,
                            .version = 4,
                            .qty = 12,
                            .hsn = "",
                            .gstRateBp = std::nullopt,
                            .discountBp = 250}));

    // Once the movements count as synced they drop out of the sum, leaving the server figure of
    // 10.
    m_conn.execute("UPDATE inv_movements SET synced = 1");
    EXPECT_EQ(BillingRepository::batchesOf(m_conn, product)[1].qty, 10);
}

TEST_F(BillingRepositoryTest, DeletedBatchesAndProductsAreNotOffered) {
    Repo::insert(m_conn, medicine("b1"), m_clock);
    Repo::insert(m_conn, medicine("b2"), m_clock);
    const QString product = productOf("b1");
    // A deleted batch is left out; a deleted product hides all its batches, and an unknown product
    // id gives an empty list.
    Repo::softDelete(m_conn, "b1", m_clock);
    EXPECT_EQ(idsOf(product), QStringList{"b2"});
    m_conn.exec("UPDATE products SET is_deleted = 1");
    EXPECT_EQ(idsOf(product), QStringList{});
    EXPECT_EQ(idsOf("unknown"), QStringList{});
}

TEST_F(BillingRepositoryTest, ApplyServerStockSetsOnlyTheServerFigure) {
    Repo::insert(m_conn, medicine("b1"), m_clock);
    Repo::insert(m_conn, medicine("b2"), m_clock);
    const std::vector<std::string> movementsBefore = movements();
    const std::vector<std::string> outboxBefore = outbox();
    const qint64 updatedBefore = std::get<qint64>(m_conn.scalar("SELECT SUM(updated_at) FROM batches"));

    // A later entry for the same id wins, so b2 ends at 8 and not 7. An unknown id is ignored and
    // adds no row. No movement, outbox row or updated_at changes.
    BillingRepository::applyServerStock(m_conn, {{"b2", 7}, {"unknown", 3}, {"b1", 40}, {"b2", 8}});
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT server_qty_units FROM batches WHERE id = 'b1'")), 40);
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT server_qty_units FROM batches WHERE id = 'b2'")), 8);
    EXPECT_EQ(movements(), movementsBefore);
    EXPECT_EQ(outbox(), outboxBefore);
    EXPECT_EQ(std::get<qint64>(m_conn.scalar("SELECT SUM(updated_at) FROM batches")), updatedBefore);
    EXPECT_EQ(count("batches"), 2);
    // Unsynced local movements still count on top.
    for (const SaleBatch& b : BillingRepository::batchesOf(m_conn, productOf("b1")))
        EXPECT_EQ(b.qty, b.id == "b1" ? 60 : 28);
}

TEST_F(BillingRepositoryTest, AnEmptyServerStockNeverOpensTheDatabase) {
    // A path that cannot be opened: any database work would fail.
    DatabaseHelper helper(QStringLiteral("/proc/quillora-no-such-folder/tovrin.db"));
    BillingRepository repo(helper);
    // An empty list finishes without touching the unopenable path, while a non-empty one fails
    // through the task.
    EXPECT_NO_THROW(testsupport::awaitTask(repo.applyServerStock({})));
    EXPECT_ANY_THROW(testsupport::awaitTask(repo.applyServerStock({{"b1", 1}})));
}

TEST_F(BillingRepositoryTest, TheAsyncInterfaceRunsOnTheWorker) {
    // A helper over its own file in the fixture's folder, so this test works on a database
    // separate from m_conn.
    DatabaseHelper helper(m_dir.filePath("async/tovrin.db"));
    MedicineRepository medicines(helper, m_clock);
    BillingRepository billing(helper);
    testsupport::awaitTask(medicines.insert(medicine("b1")));
    const QString product = testsupport::awaitTask(medicines.getById("b1"))->productId;
    testsupport::awaitTask(billing.applyServerStock({{"b1", 5}}));
    const std::vector<SaleBatch> batches = testsupport::awaitTask(billing.batchesOf(product));
    ASSERT_EQ(batches.size(), 1u);
    // The server's 5 plus the fixture's unsynced 20 gives 25.
    EXPECT_EQ(batches[0].qty, 25);
}

} // namespace
