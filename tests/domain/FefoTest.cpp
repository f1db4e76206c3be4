/*
 * Tests first-expiry-first-out batch choice for a sale. Fefo::sellable filters and orders batches,
 * Fefo::allocate takes units from them in that order with an optional preferred batch first, and
 * SaleBatch's date check and copyWith are checked directly. Every case uses the same fixed "now",
 * and batch() gives each batch a midnight expiry, so expiry is decided by calendar day.
 */
#include "domain/Fefo.h"

#include <gtest/gtest.h>

namespace {

// 15:00 on 2024-03-05: a batch expiring that day is still sellable, one expiring 2024-03-04 is
// not.
const QDateTime kNow(QDate(2024, 3, 5), QTime(15, 0));

SaleBatch batch(const char* id, QDate expiry, qint64 qty, const char* batchNo = "B1") {
    return SaleBatch{.id = id,
                     .productId = "p1",
                     .batchNo = batchNo,
                     .expiry = QDateTime(expiry, QTime(0, 0)),
                     .qty = qty};
}

// Renders an allocation as "id:qty ... short N" so a whole allocation compares as one string.
std::string takesOf(const FefoAllocation& a) {
    std::string text;
    for (const BatchTake& t : a.takes)
        text += t.batch.id.toStdString() + ":" + std::to_string(t.qty) + " ";
    return text + "short " + std::to_string(a.shortfall);
}

std::string idsOf(const std::vector<SaleBatch>& batches) {
    std::string text;
    for (const SaleBatch& b : batches)
        text += (text.empty() ? "" : " ") + b.id.toStdString();
    return text;
}

TEST(FefoTest, SellableBatchesInSellingOrder) {
    const std::vector<SaleBatch> batches = {
        batch("late", QDate(2025, 1, 1), 5),
        batch("today", QDate(2024, 3, 5), 1),
        batch("yesterday", QDate(2024, 3, 4), 9),
        batch("empty", QDate(2024, 6, 1), 0),
        batch("negative", QDate(2024, 6, 1), -2),
        batch("june-b2", QDate(2024, 6, 1), 3, "B2"),
        batch("june-a10", QDate(2024, 6, 1), 3, "A10"),
        batch("june-9", QDate(2024, 6, 1), 3, "9"),
        batch("june-10", QDate(2024, 6, 1), 3, "10"),
        batch("june-lower", QDate(2024, 6, 1), 3, "a1"),
        batch("z-same", QDate(2024, 7, 1), 3, "X"),
        batch("a-same", QDate(2024, 7, 1), 3, "X"),
    };
    // Expired, empty and negative batches are left out. Ties on expiry go by batch number compared
    // character by character, so "10" comes before "9" and uppercase before lowercase; equal batch
    // numbers fall back to id.
    EXPECT_EQ(idsOf(Fefo::sellable(batches, kNow)),
              "today june-10 june-9 june-a10 june-b2 june-lower a-same z-same late");
    EXPECT_EQ(batches.front().id, "late"); // the input is not reordered
}

TEST(FefoTest, Allocate) {
    // Sellable order is b1 (4), b2 (6), b3 (10); "old" is expired and "none" is empty, so 20 units
    // are available in all.
    const std::vector<SaleBatch> batches = {
        batch("b3", QDate(2024, 9, 1), 10),   batch("b1", QDate(2024, 4, 1), 4),
        batch("b2", QDate(2024, 5, 1), 6),    batch("old", QDate(2024, 3, 1), 50),
        batch("none", QDate(2024, 4, 15), 0),
    };
    struct Case {
        qint64 quantity;
        std::optional<QString> preferred;
        std::string expected;
    };
    // 25 units take all 20 and leave 5 short. A preferred batch is drained first and the rest
    // follows expiry order; an expired, empty or unknown preferred id is ignored.
    const std::vector<Case> cases = {
        {3, std::nullopt, "b1:3 short 0"},
        {4, std::nullopt, "b1:4 short 0"},
        {7, std::nullopt, "b1:4 b2:3 short 0"},
        {20, std::nullopt, "b1:4 b2:6 b3:10 short 0"},
        {25, std::nullopt, "b1:4 b2:6 b3:10 short 5"},
        {0, std::nullopt, "short 0"},
        {-4, std::nullopt, "short 0"},
        {12, QString("b3"), "b3:10 b1:2 short 0"},
        {5, QString("b2"), "b2:5 short 0"},
        {5, QString("b1"), "b1:4 b2:1 short 0"},
        {5, QString("old"), "b1:4 b2:1 short 0"},
        {5, QString("none"), "b1:4 b2:1 short 0"},
        {5, QString("unknown"), "b1:4 b2:1 short 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quantity) + " " + c.preferred.value_or("-").toStdString());
        EXPECT_EQ(takesOf(Fefo::allocate(batches, c.quantity, c.preferred, kNow)), c.expected);
    }
    // With no batches at all, the whole request is shortfall.
    EXPECT_EQ(takesOf(Fefo::allocate({}, 3, std::nullopt, kNow)), "short 3");
}

TEST(FefoTest, SaleBatchValues) {
    const SaleBatch b = batch("b1", QDate(2024, 3, 5), 4);
    // Expiry counts from the end of the expiry day: sellable at 23:59 that day, expired at 00:01
    // the next.
    EXPECT_FALSE(b.isExpiredOn(QDateTime(QDate(2024, 3, 5), QTime(23, 59))));
    EXPECT_TRUE(b.isExpiredOn(QDateTime(QDate(2024, 3, 6), QTime(0, 1))));
    // copyWith replaces only the fields given and keeps the rest, version included.
    const SaleBatch changed = b.copyWith({.mrpPaise = 999, .qty = 1});
    EXPECT_EQ(changed.mrpPaise, 999);
    EXPECT_EQ(changed.qty, 1);
    EXPECT_EQ(changed.version, b.version);
    // Changing fields back and forth must give a batch equal to a single direct change, which also
    // checks SaleBatch's ==.
    EXPECT_EQ(changed.copyWith({.qty = 4, .version = 0}), b.copyWith({.mrpPaise = 999}));
}

} // namespace
