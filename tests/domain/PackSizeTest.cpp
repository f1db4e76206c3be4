/*
 * Checks the PackSize helpers with table-driven cases: whether a unit and size form a real pack,
 * the divisor used for pricing, how label text is read as a pack size, the nouns for pieces and
 * packs, and the pack-plus-loose breakdown of a quantity. SCOPED_TRACE on each row makes a failure
 * name the row that broke.
 */
#include "domain/PackSize.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// A pack applies only for the exact spellings Tablets, Capsules and ML with a size above 1, and
// the lowercase "tablets" row shows the match is case-sensitive. In every row where it does not
// apply, pricePack is 1, so the price is split by 1 rather than by 0 or -5.
TEST(PackSizeTest, AppliesOnlyToPacksOfTabletsCapsulesAndMillilitres) {
    const struct {
        QString unit;
        int packSize;
        bool applies;
        int pricePack;
    } cases[] = {
        {"Tablets", 10, true, 10},  {"Tablets", 1, false, 1},        {"Tablets", 2, true, 2},
        {"Capsules", 15, true, 15}, {"ML", 100, true, 100},          {"Bottles", 10, false, 1},
        {"Strips", 10, false, 1},   {"tablets", 10, false, 1},       {"Tablets", 0, false, 1},
        {"Tablets", -5, false, 1},  {"Tablets", 10000, true, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit.toStdString() + " / " + std::to_string(c.packSize));
        EXPECT_EQ(PackSize::applies(c.unit, c.packSize), c.applies);
        EXPECT_EQ(PackSize::pricePack(c.unit, c.packSize), c.pricePack);
    }
}

// parse yields 1 whenever nothing usable is found. "A x B" forms multiply, and "0 x 10" still
// gives 1. Results above 10000 come back as 10000, as "100 x 200" and "50000 ml" show, yet a bare
// "12345" gives 1. Decimal ml rounds to the nearest whole with a floor of 1, so "2.5 ml" is 3 and
// "0.4 ml" is 1, while sachets and bottles give 1 whatever the number.
TEST(PackSizeTest, Parse) {
    const struct {
        QString text;
        int expected;
    } cases[] = {
        {"10x10", 100},
        {"10 X 10", 100},
        {"10*10", 100},
        {QStringLiteral("10×10"), 100},
        {"0 x 10", 1},
        {"100 x 200", 10000},
        {"strip of 15's", 15},
        {"15s", 15},
        {QStringLiteral("15’s"), 15},
        {"15`s", 15},
        {"15 sachets", 1},
        {"200 ml bottle", 200},
        {"2.5 ml", 3},
        {"0.4 ml", 1},
        {"30 gm", 30},
        {"10 Tablets", 10},
        {"20 caps", 20},
        {"5 nos", 5},
        {"50000 ml", 10000},
        {"10", 10},
        {" 10 ", 10},
        {"0", 1},
        {"", 1},
        {"1 bottle", 1},
        {"12345", 1},
        {"abc", 1},
        // Every Unicode blank is a blank.
        {QStringLiteral("10\u00A0x\u200310"), 100},
        {QStringLiteral("\u3000 60 \u00A0"), 60},
        {QStringLiteral("100\u00A0ml"), 100},
        // Only ASCII digits count as digits.
        {QStringLiteral("\u0967\u0966"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PackSize::parse(c.text), c.expected);
    }
}

// packNoun is "bottle" only for ML and "strip" for every other unit here, even Boxes. pieceNoun
// lowercases, and it singularises only the pack units.
TEST(PackSizeTest, NounsAndLabels) {
    EXPECT_EQ(PackSize::pieceNoun("Tablets"), "tablet");
    EXPECT_EQ(PackSize::pieceNoun("Capsules"), "capsule");
    EXPECT_EQ(PackSize::pieceNoun("ML"), "ml");
    EXPECT_EQ(PackSize::pieceNoun("Strips"), "strips");
    EXPECT_EQ(PackSize::packNoun("ML"), "bottle");
    EXPECT_EQ(PackSize::packNoun("Tablets"), "strip");
    EXPECT_EQ(PackSize::packNoun("Boxes"), "strip");
    EXPECT_EQ(PackSize::perPackLabel("ML"), "ML per bottle");
    EXPECT_EQ(PackSize::perPackLabel("Tablets"), "Tablets per strip");
}

// Nouns pluralise with the count ("1 strip", "2 strips"), but ml never takes an s. In these rows
// the breakdown is empty, and stock is the bare count, when the pack does not apply or the
// quantity is negative.
TEST(PackSizeTest, BreakdownAndStock) {
    const struct {
        qint64 qty;
        QString unit;
        int packSize;
        QString breakdown;
        QString stock;
    } cases[] = {
        {25, "Tablets", 10, "2 strips + 5 tablets", "25 Tablets (2 strips + 5 tablets)"},
        {30, "Tablets", 10, "3 strips", "30 Tablets (3 strips)"},
        {10, "Tablets", 10, "1 strip", "10 Tablets (1 strip)"},
        {11, "Tablets", 10, "1 strip + 1 tablet", "11 Tablets (1 strip + 1 tablet)"},
        {1, "Tablets", 10, "1 tablet", "1 Tablets"},
        {0, "Capsules", 10, "0 capsules", "0 Capsules"},
        {21, "Capsules", 10, "2 strips + 1 capsule", "21 Capsules (2 strips + 1 capsule)"},
        {250, "ML", 100, "2 bottles + 50 ml", "250 ML (2 bottles + 50 ml)"},
        // Less than a pack: the breakdown would only say the count again.
        {5, "Tablets", 10, "5 tablets", "5 Tablets"},
        {99, "ML", 100, "99 ml", "99 ML"},
        {1, "ML", 100, "1 ml", "1 ML"},
        {30, "Strips", 10, "", "30 Strips"},
        {3, "Bottles", 1, "", "3 Bottles"},
        {5, "Tablets", 1, "", "5 Tablets"},
        {5, "Tablets", 0, "", "5 Tablets"},
        {-4, "Tablets", 10, "", "-4 Tablets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock.toStdString());
        EXPECT_EQ(PackSize::breakdown(c.qty, c.unit, c.packSize), c.breakdown);
        EXPECT_EQ(PackSize::stock(c.qty, c.unit, c.packSize), c.stock);
    }
}
