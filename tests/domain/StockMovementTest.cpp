/*
 * Checks how stock movement records are read: the mapping of stored reason words to StockReason,
 * the field validation in StockMovement::fromMap, and the signed text shown for a movement.
 */
#include "domain/StockMovement.h"

#include "core/Dates.h"

#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Several stored words fold into each reason. The match is exact and case-sensitive, so "Sale", an
// empty word and a null word all become adjust.
TEST(StockMovementTest, ReasonFrom) {
    const struct {
        QString word;
        StockReason reason;
    } cases[] = {
        {"add", StockReason::add},
        {"opening", StockReason::add},
        {"purchase", StockReason::add},
        {"purchase_free", StockReason::add},
        {"restock", StockReason::restock},
        {"sale_return", StockReason::restock},
        {"sale_cancel", StockReason::restock},
        {"sale_edit", StockReason::restock},
        {"sell", StockReason::sell},
        {"sale", StockReason::sell},
        {"adjust", StockReason::adjust},
        {"expiry_writeoff", StockReason::adjust},
        {"Sale", StockReason::adjust},
        {"", StockReason::adjust},
        {QString(), StockReason::adjust},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        EXPECT_EQ(reasonFrom(c.word), c.reason);
    }
}

// fromMap needs id and medicine_id as strings. When present, change must be an integer, reason a
// string or null, and created_at epoch milliseconds, not a date string. Missing fields default to
// a change of 0, adjust and the epoch instant. A wrong type rejects the whole record instead of
// defaulting.
TEST(StockMovementTest, FromMap) {
    const QDateTime at = testsupport::localDateTime(2025, 4, 1, 9, 15);
    const auto m = StockMovement::fromMap({{"id", "m1"},
                                           {"medicine_id", "b1"},
                                           {"change", -3},
                                           {"reason", "sale"},
                                           {"created_at", at.toMSecsSinceEpoch()}});
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, (StockMovement{-3, StockReason::sell, at}));

    const auto bare = StockMovement::fromMap({{"id", "m1"}, {"medicine_id", "b1"}, {"reason", nullptr}});
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(*bare, (StockMovement{0, StockReason::adjust, localFromEpochMs(0)}));

    EXPECT_EQ(StockMovement::fromMap({{"id", "m"}, {"medicine_id", "b"}, {"reason", "sale_cancel"}})->reason,
              StockReason::restock);

    const Json bad[] = {
        {{"medicine_id", "b1"}},
        {{"id", "m1"}},
        {{"id", 1}, {"medicine_id", "b1"}},
        {{"id", "m1"}, {"medicine_id", "b1"}, {"change", "5"}},
        {{"id", "m1"}, {"medicine_id", "b1"}, {"change", 1.5}},
        {{"id", "m1"}, {"medicine_id", "b1"}, {"reason", 3}},
        {{"id", "m1"}, {"medicine_id", "b1"}, {"created_at", "2025-01-01"}},
    };
    for (const Json& map : bad) {
        SCOPED_TRACE(map.dump());
        EXPECT_FALSE(StockMovement::fromMap(map).has_value());
    }
}

TEST(StockMovementTest, DisplayText) {
    // The sign is always written, so zero shows as +0.
    EXPECT_EQ(StockMovement({5, StockReason::add, {}}).displayText(), "+5 add");
    EXPECT_EQ(StockMovement({0, StockReason::adjust, {}}).displayText(), "+0 adjust");
    EXPECT_EQ(StockMovement({-2, StockReason::sell, {}}).displayText(), "-2 sell");
    EXPECT_EQ(stockReasonName(StockReason::restock), "restock");
}
