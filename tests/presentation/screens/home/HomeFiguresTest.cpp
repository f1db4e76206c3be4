/*
 * Unit tests for HomeFigures' pure functions, run on medicines from a small builder wrapper and a
 * fixed today of 5 March 2024. They check grouped unit totals and trimmed category counts, and the
 * rank given to a product's worst stock problem. They also check the ordering of problem rows,
 * subtitle and title texts, and greetings at hour boundaries. No widgets are involved, so each
 * result follows from its inputs alone.
 */
#include "presentation/screens/home/HomeFigures.h"

#include "support/MedicineBuilder.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A fixed date puts expiry offsets such as addDays(30) at known distances from today.
const QDate kToday(2024, 3, 5);

// Every batch is in Tablets at selling price 30. The batch id doubles as batch number, and the
// name is built from productId so products stay distinct.
Medicine batch(const QString& id, const QString& productId, int quantity, QDate expiry, int threshold = 10,
               const QString& category = QStringLiteral("Fever"),
               const QString& brand = QStringLiteral("GSK")) {
    return testsupport::MedicineBuilder(id)
        .productId(productId)
        .name(QStringLiteral("Med ") + productId)
        .brand(brand)
        .category(category)
        .batchNo(id)
        .quantity(quantity)
        .unit(QStringLiteral("Tablets"))
        .threshold(threshold)
        .sellingPrice(30)
        .expiry(expiry);
}

// Renders rows as productId:rank so a whole ordering compares as one list.
QStringList rowText(const QList<ProblemRow>& rows) {
    QStringList out;
    for (const ProblemRow& r : rows)
        out << QStringLiteral("%1:%2").arg(r.product.productId()).arg(r.rank);
    return out;
}

} // namespace

// Units add up as 120000 + 5 + 0 = 120005, shown with Indian grouping as 1,20,005. Categories are
// trimmed before counting, so " Fever" and "Fever" count once and a blank one not at all. Two more
// distinct categories make 3, in the plural.
TEST(HomeFiguresTest, UnitsMedicinesAndCategories) {
    const QList<Medicine> rows = {
        batch("b1", "p1", 120000, kToday.addYears(1), 10, QStringLiteral(" Fever ")),
        batch("b2", "p2", 5, kToday.addYears(1), 10, QStringLiteral("Fever")),
        batch("b3", "p3", 0, kToday.addYears(1), 10, QStringLiteral("   "))};
    EXPECT_EQ(HomeFigures::unitsText(rows), QStringLiteral("1,20,005 units"));
    EXPECT_EQ(HomeFigures::categoriesText(rows), QStringLiteral("1 category"));
    EXPECT_EQ(HomeFigures::categoriesText({}), QStringLiteral("0 categories"));
    EXPECT_EQ(HomeFigures::unitsText({}), QStringLiteral("0 units"));
    QList<Medicine> three = rows;
    three << batch("b4", "p4", 1, kToday, 10, QStringLiteral("Cough"))
          << batch("b5", "p5", 1, kToday, 10, "Pain");
    EXPECT_EQ(HomeFigures::categoriesText(three), QStringLiteral("3 categories"));
    EXPECT_EQ(HomeFigures::medicinesText(1234), QStringLiteral("1234"));
}

// Ranks run 0 expired with stock, 1 expiring within the window, 2 out of stock, 3 low at or below
// threshold. Batches with no units do not count for expiry. An empty expired batch therefore ranks
// as out of stock, and an empty expiring batch beside a well-stocked one raises nothing.
TEST(HomeFiguresTest, ProblemRanks) {
    const struct {
        const char* name;
        QList<Medicine> batches;
        std::optional<int> rank;
        const char* pill;
    } cases[] = {
        {"expired in stock beats expiring",
         {batch("a", "p", 4, kToday.addDays(-1)), batch("b", "p", 50, kToday.addDays(10))},
         0,
         "Expired"},
        {"expiring", {batch("a", "p", 50, kToday.addDays(30))}, 1, "Expiring"},
        {"expired but empty is out of stock", {batch("a", "p", 0, kToday.addDays(-10))}, 2, "Out of stock"},
        {"at the threshold is low", {batch("a", "p", 5, kToday.addYears(1), 5)}, 3, "Low"},
        {"above the threshold is fine", {batch("a", "p", 6, kToday.addYears(1), 5)}, std::nullopt, ""},
        {"empty expiring batch does not count",
         {batch("a", "p", 0, kToday.addDays(3)), batch("b", "p", 40, kToday.addYears(1))},
         std::nullopt,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 30 is the expiry window in days, so a batch 30 days out counts as expiring.
        const auto row = HomeFigures::problem(ProductStock(QStringLiteral("p"), c.batches), 30, kToday);
        ASSERT_EQ(row.has_value(), c.rank.has_value());
        if (!row)
            continue;
        EXPECT_EQ(row->rank, *c.rank);
        // Ranks 2 and 3 are stock problems: the status reports expiry ok with the low-stock flag
        // set, so quantity 0 also counts as low.
        if (row->rank >= 2) {
            EXPECT_EQ(row->status.state, ExpiryState::ok);
            EXPECT_TRUE(row->status.isLowStock);
        }
    }
}

// Rows sort by rank and keep input order within a rank. exp2 expires today and ranks 1, not 0, so
// it follows exp1. low2 holds exactly its threshold of 10 and is low. "fine" gives no row.
TEST(HomeFiguresTest, RowsComeInRankOrderKeepingProductOrderWithinARank) {
    const QList<ProductStock> products = {
        ProductStock(QStringLiteral("low1"), {batch("1", "low1", 3, kToday.addYears(1))}),
        ProductStock(QStringLiteral("fine"), {batch("2", "fine", 300, kToday.addYears(1))}),
        ProductStock(QStringLiteral("exp1"), {batch("3", "exp1", 30, kToday.addDays(5))}),
        ProductStock(QStringLiteral("out1"), {batch("4", "out1", 0, kToday.addYears(1))}),
        ProductStock(QStringLiteral("dead"), {batch("5", "dead", 30, kToday.addDays(-5))}),
        ProductStock(QStringLiteral("exp2"), {batch("6", "exp2", 30, kToday)}),
        ProductStock(QStringLiteral("low2"), {batch("7", "low2", 10, kToday.addYears(1))}),
    };
    EXPECT_EQ(rowText(HomeFigures::problemRows(products, 30, kToday)),
              (QStringList{"dead:0", "exp1:1", "exp2:1", "out1:2", "low1:3", "low2:3"}));
}

// The brand is trimmed and placed before the quantity and unit; a blank brand leaves only "7
// Tablets". The title carries a count only when the total exceeds the shown count, as with 9
// against 8.
TEST(HomeFiguresTest, SubtitleAndAttentionTitle) {
    ProductStock withBrand(QStringLiteral("p"), {batch("a", "p", 120, kToday.addYears(1), 10, "Fever",
                                                       QStringLiteral(" Micro Labs "))});
    EXPECT_EQ(HomeFigures::subtitle(withBrand), QStringLiteral("Micro Labs · 120 Tablets"));
    ProductStock noBrand(QStringLiteral("p"), {batch("a", "p", 7, kToday.addYears(1), 10, "Fever", "  ")});
    EXPECT_EQ(HomeFigures::subtitle(noBrand), QStringLiteral("7 Tablets"));

    EXPECT_EQ(HomeFigures::attentionTitle(8, 8), QStringLiteral("Needs attention"));
    EXPECT_EQ(HomeFigures::attentionTitle(0, 0), QStringLiteral("Needs attention"));
    EXPECT_EQ(HomeFigures::attentionTitle(9, 8), QStringLiteral("Needs attention (9)"));
}

// Before 12:00 is morning, 12:00 up to before 17:00 is afternoon, and 17:00 on is evening. The
// desktop form appends the date as dd/MM/yy.
TEST(HomeFiguresTest, GreetingsAtTheHourBoundaries) {
    const struct {
        QTime time;
        const char* greeting;
    } cases[] = {{QTime(0, 0), "Good morning"},    {QTime(11, 59, 59), "Good morning"},
                 {QTime(12, 0), "Good afternoon"}, {QTime(16, 59), "Good afternoon"},
                 {QTime(17, 0), "Good evening"},   {QTime(23, 59), "Good evening"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.toString().toStdString());
        EXPECT_EQ(HomeFigures::greeting(c.time), QString::fromUtf8(c.greeting));
    }
    EXPECT_EQ(HomeFigures::desktopGreeting(QDateTime(QDate(2026, 3, 5), QTime(9, 0))),
              QStringLiteral("Good morning · 05/03/26"));
}
