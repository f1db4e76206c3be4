/*
 * Checks how ProductStock::group folds a flat batch list into products and what each product
 * reports about its stock. The batch helper fixes every field except id, product, name, expiry,
 * quantity and price, so each test varies only those. Its threshold of 10 drives the low-stock
 * checks. ids and productIds flatten results into string lists, so an ordering can be compared in
 * one assertion.
 */
#include "domain/ProductStock.h"

#include "core/Clock.h"

#include "support/MedicineBuilder.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::localDateTime;

namespace {

// The brand is derived from the name, which lets a test see which batch supplied a product's
// brand.
Medicine batch(const QString& id, const QString& productId, const QString& name, QDate expiry, int quantity,
               double mrp = 10.0) {
    return testsupport::MedicineBuilder(id)
        .productId(productId)
        .name(name)
        .brand(name + " Labs")
        .category("Other")
        .quantity(quantity)
        .unit("Tablets")
        .packSize(10)
        .threshold(10)
        .sellingPrice(mrp)
        .expiry(expiry);
}

// Keeps the order of the batches, since that order is what the tests compare.
QStringList ids(std::span<const Medicine> batches) {
    QStringList out;
    for (const Medicine& m : batches)
        out << m.id;
    return out;
}

QStringList productIds(const QList<ProductStock>& products) {
    QStringList out;
    for (const ProductStock& p : products)
        out << p.productId();
    return out;
}

} // namespace

// A batch with an empty productId becomes a product of its own, keyed by its batch id ("b2"). Both
// products are named Crocin, so their order follows first appearance. Batches need not be
// adjacent: r4 joins r1 and r2 after p2 appears, and it goes first because it expires earliest.
TEST(ProductStockTest, GroupsByProductIdAndLoneBatchesByTheirOwnId) {
    const auto products = ProductStock::group({
        batch("b1", "p1", "Crocin", QDate(2026, 1, 1), 5),
        batch("b2", "", "Crocin", QDate(2026, 1, 1), 5),
        batch("b3", "p1", "Crocin", QDate(2025, 1, 1), 5),
    });
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(productIds(products), QStringList({"p1", "b2"}));
    EXPECT_EQ(ids(products[0].batches()), QStringList({"b3", "b1"}));
    EXPECT_EQ(ids(products[1].batches()), QStringList({"b2"}));
    EXPECT_TRUE(ProductStock::group({}).isEmpty());

    // Runs of one product, and a product that comes back after another.
    const auto runs = ProductStock::group({
        batch("r1", "p1", "Crocin", QDate(2026, 1, 1), 5),
        batch("r2", "p1", "Crocin", QDate(2026, 2, 1), 5),
        batch("r3", "p2", "Crocin", QDate(2026, 1, 1), 5),
        batch("r4", "p1", "Crocin", QDate(2025, 1, 1), 5),
        batch("r5", "p2", "Crocin", QDate(2026, 3, 1), 5),
    });
    EXPECT_EQ(productIds(runs), QStringList({"p1", "p2"}));
    EXPECT_EQ(ids(runs[0].batches()), QStringList({"r4", "r1", "r2"}));
    EXPECT_EQ(ids(runs[1].batches()), QStringList({"r3", "r5"}));
}

// Name, brand, pack size and threshold come from the earliest-expiring batch, not the first one
// passed in, so early's 15 and 3 replace the helper's 10 and 10.
TEST(ProductStockTest, BatchesEarliestExpiryFirstAndProductFieldsFollowTheFirst) {
    Medicine late = batch("late", "p1", "Old Name", QDate(2027, 5, 1), 5);
    Medicine early = batch("early", "p1", "New Name", QDate(2025, 8, 1), 5);
    early.lowStockThreshold = 3;
    early.packSize = 15;
    Medicine tie = batch("tie", "p1", "Tie", QDate(2027, 5, 1), 5);
    const auto products = ProductStock::group({late, tie, early});
    ASSERT_EQ(products.size(), 1);
    const ProductStock& p = products.first();
    // The sort is stable: batches with the same expiry keep the order they came in.
    EXPECT_EQ(ids(p.batches()), QStringList({"early", "late", "tie"}));
    EXPECT_EQ(p.first().id, "early");
    EXPECT_EQ(p.name(), "New Name");
    EXPECT_EQ(p.brand(), "New Name Labs");
    EXPECT_EQ(p.packSize(), 15);
    EXPECT_EQ(p.lowStockThreshold(), 3);
}

// Only the name decides the order. The ids differ in case so the result shows which name each one
// came from.
TEST(ProductStockTest, ProductsSortByLowerCasedNameInCodeUnitOrder) {
    const auto products = ProductStock::group({
        batch("1", "pb", "b", QDate(2026, 1, 1), 1),
        batch("2", "pA", "A", QDate(2026, 1, 1), 1),
        batch("3", "pc", "c", QDate(2026, 1, 1), 1),
        batch("4", "pZ", QStringLiteral("Über"), QDate(2026, 1, 1), 1),
        batch("5", "pa2", "a", QDate(2026, 1, 1), 1),
        batch("6", "pz", "zinc", QDate(2026, 1, 1), 1),
    });
    // Code units, not collation: "ü" (U+00FC) comes after every ASCII letter; equal names keep their order.
    EXPECT_EQ(productIds(products), QStringList({"pA", "pa2", "pb", "pc", "pz", "pZ"}));
}

// totalQty sums every batch, negative ones included: 0 + 10 - 2 = 8, below the threshold of 10 and
// so low, while 6 + 5 = 11 is not. inStock keeps only batches above zero. nearestExpiry and
// currentMrp come from the first of those (b2, 35.5), or from the earliest batch when none is in
// stock.
TEST(ProductStockTest, StockFigures) {
    const auto emptyFirst = ProductStock::group({
                                                    batch("b1", "p1", "X", QDate(2025, 9, 1), 0, 30.0),
                                                    batch("b2", "p1", "X", QDate(2025, 12, 1), 10, 35.5),
                                                    batch("b3", "p1", "X", QDate(2026, 3, 1), -2, 40.0),
                                                })
                                .first();
    EXPECT_EQ(ids(emptyFirst.inStock()), QStringList({"b2"}));
    EXPECT_EQ(emptyFirst.totalQty(), 8);
    EXPECT_TRUE(emptyFirst.isLowStock());
    // The expiry date is reported as a QDateTime at midnight.
    EXPECT_EQ(emptyFirst.nearestExpiry(), QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    EXPECT_EQ(emptyFirst.currentMrp(), 35.5);

    const auto noStock = ProductStock::group({
                                                 batch("b1", "p1", "X", QDate(2025, 9, 1), 0, 30.0),
                                                 batch("b2", "p1", "X", QDate(2025, 12, 1), 0, 35.5),
                                             })
                             .first();
    EXPECT_TRUE(noStock.inStock().isEmpty());
    EXPECT_EQ(noStock.nearestExpiry(), QDateTime(QDate(2025, 9, 1), QTime(0, 0)));
    EXPECT_EQ(noStock.currentMrp(), 30.0);

    const auto plenty = ProductStock::group({
                                                batch("b1", "p1", "X", QDate(2025, 9, 1), 6),
                                                batch("b2", "p1", "X", QDate(2025, 12, 1), 5),
                                            })
                            .first();
    EXPECT_EQ(plenty.totalQty(), 11);
    EXPECT_FALSE(plenty.isLowStock());
}

// Only batches still in stock count: a used-up expired batch is ignored, and a product with no
// stock is ok. The expired date lies before the clock, and the expiring one is 16 days after it,
// inside the 30-day window. Expired outranks expiring, which outranks ok.
TEST(ProductStockTest, WorstExpiry) {
    const FixedClock clock(localDateTime(2025, 6, 15));
    const QDate expired(2025, 6, 1);
    const QDate expiring(2025, 7, 1);
    const QDate fine(2026, 6, 1);
    const struct {
        const char* name;
        QList<Medicine> batches;
        ExpiryState expected;
    } cases[] = {
        {"expired in stock",
         {batch("a", "p", "X", expired, 1), batch("b", "p", "X", fine, 5)},
         ExpiryState::expired},
        {"expired batch used up",
         {batch("a", "p", "X", expired, 0), batch("b", "p", "X", expiring, 5), batch("c", "p", "X", fine, 5)},
         ExpiryState::expiring},
        {"all fine", {batch("a", "p", "X", fine, 5)}, ExpiryState::ok},
        {"no stock", {batch("a", "p", "X", expired, 0)}, ExpiryState::ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProductStock::group(c.batches).first().worstExpiry(30, clock), c.expected);
    }
}
