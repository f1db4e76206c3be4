/*
 * Checks the form's pack counting rules without any widgets: how text fields parse, how a quantity
 * splits into packs and loose units, how changing the pack size or unit moves between counting in
 * units and in packs, and what the unit conversion question says. The PackCounting value holds the
 * form's field texts; initMode() sets the starting mode from them and syncMode() reacts to a
 * committed pack size or unit change, optionally told the previous unit. Most cases start from
 * openedStrips(), a stored Tablets batch in strips of 10.
 */
#include "presentation/screens/medicine/PackCounting.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

Medicine stored(const QString& id, const QString& batchNo, int quantity,
                const QString& unit = QStringLiteral("Tablets"), int packSize = 10) {
    // Only the fields unitConversion reads are set; the pack size defaults to 10 and the unit to
    // Tablets.
    return Medicine{.id = id,
                    .productId = QStringLiteral("p1"),
                    .name = QStringLiteral("Dolo 650"),
                    .batchNo = batchNo,
                    .quantity = quantity,
                    .unit = unit,
                    .packSize = packSize};
}

// The stored "Tablets" batch of the examples: strips of 10, 25 tablets, threshold 15, ₹45 a strip.
PackCounting openedStrips() {
    // Prices of 45.0 and 50.0 are per strip; after initMode the 25 tablets read as 2 strips and 5
    // loose.
    PackCounting f{.quantity = QStringLiteral("25"),
                   .packSize = QStringLiteral("10"),
                   .lowStock = QStringLiteral("15"),
                   .purchase = QStringLiteral("45.0"),
                   .selling = QStringLiteral("50.0")};
    f.initMode();
    return f;
}

} // namespace

TEST(PackCountingTest, PackSizeValueIsClampedAndDefaultsToOne) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"", 1}, {"0", 1}, {"abc", 1}, {" 12 ", 12}, {"20000", 10000}, {"999999999999", 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PackCounting{.packSize = QString::fromUtf8(c.text)}.packSizeValue(), c.expected);
    }
}

TEST(PackCountingTest, OpeningSplitsQuantityIntoPacksAndLoose) {
    const struct {
        const char* quantity;
        const char* packs;
        const char* loose;
    } cases[] = {{"25", "2", "5"}, {"20", "2", ""}, {"5", "0", "5"}, {"", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        PackCounting f{.quantity = QString::fromUtf8(c.quantity), .packSize = QStringLiteral("10")};
        f.initMode();
        EXPECT_TRUE(f.packsMode);
        EXPECT_EQ(f.packs, QString::fromUtf8(c.packs));
        EXPECT_EQ(f.loose, QString::fromUtf8(c.loose));
        // The split must add back to the quantity it came from.
        EXPECT_EQ(f.quantityValue(), f.quantity.toLongLong());
    }
}

TEST(PackCountingTest, OpeningInPacksShowsThresholdInPacksAndSavesItBackAsWholePacks) {
    const PackCounting f = openedStrips();
    // A threshold of 15 tablets is shown as 2 strips, and saved back as 2 × 10 = 20 tablets.
    EXPECT_EQ(f.lowStock, "2");
    EXPECT_EQ(f.lowStockValue(), 20);
    EXPECT_EQ(f.purchase, "45.0"); // stored prices are already per strip
    EXPECT_EQ(f.quantityValue(), 25);

    PackCounting empty = f;
    empty.lowStock.clear();
    // In packs mode an empty threshold saves as 10 packs, 100 tablets; outside packs mode it saves
    // as 10 units.
    EXPECT_EQ(empty.lowStockValue(), 100); // 10 strips
    PackCounting plain{.lowStock = QString()};
    EXPECT_EQ(plain.lowStockValue(), 10);
}

TEST(PackCountingTest, ChangingThePackSizeInPacksModeRecountsWithoutScaling) {
    PackCounting f = openedStrips();
    f.packSize = QStringLiteral("15");
    // No message is returned, and the 2 packs and 5 loose stay as typed, so the total becomes 2 ×
    // 15 + 5 = 35 while prices and threshold keep their per-pack texts.
    EXPECT_EQ(f.syncMode(), QString());
    EXPECT_EQ(f.packs, "2");
    EXPECT_EQ(f.loose, "5");
    EXPECT_EQ(f.packsTotal(), 35);
    EXPECT_EQ(f.purchase, "45.0");
    EXPECT_EQ(f.lowStock, "2");
}

TEST(PackCountingTest, EmptyingThePackSizeLeavesPacksModeAndConvertsToUnits) {
    PackCounting f = openedStrips();
    f.packSize.clear();
    f.syncMode();
    EXPECT_FALSE(f.packsMode);
    EXPECT_EQ(f.quantity, "25");
    // Back in units: quantity stays 25, prices are divided by 10 (45 to 4.50, 50 to 5), and the
    // 2-strip threshold becomes 20 tablets.
    EXPECT_EQ(f.purchase, "4.50");
    EXPECT_EQ(f.selling, "5");
    EXPECT_EQ(f.lowStock, "20");
}

TEST(PackCountingTest, TypingAPackSizeForANewMedicineConvertsToPerPack) {
    PackCounting f{.quantity = QStringLiteral("25"),
                   .lowStock = QStringLiteral("10"),
                   .purchase = QStringLiteral("4.5"),
                   .selling = QStringLiteral("5")};
    // With no pack size the new medicine starts in units.
    f.initMode();
    EXPECT_FALSE(f.packsMode);
    f.packSize = QStringLiteral("10");
    f.syncMode();
    EXPECT_TRUE(f.packsMode);
    EXPECT_EQ(f.packs, "2");
    EXPECT_EQ(f.loose, "5");
    // Prices are multiplied by 10 (4.5 to 45, 5 to 50) and the 10-tablet threshold becomes 1
    // strip.
    EXPECT_EQ(f.purchase, "45");
    EXPECT_EQ(f.selling, "50");
    EXPECT_EQ(f.lowStock, "1");

    PackCounting catalogue{
        .quantity = QStringLiteral("4"), .purchase = QStringLiteral("4.75"), .selling = QStringLiteral("30")};
    catalogue.packSize = QStringLiteral("10");
    // With the second argument true, only the purchase price is scaled: 4.75 × 10 = 47.50, while
    // the selling price of 30 is kept.
    catalogue.syncMode(std::nullopt, true);
    EXPECT_EQ(catalogue.purchase, "47.50");
    EXPECT_EQ(catalogue.selling, "30"); // the catalogue's MRP is already per strip
}

TEST(PackCountingTest, ACommittedPackSizeChangeThroughAnIntermediateValueKeepsThePrices) {
    // Typing 10 → 1 → 12 into the field of a strip product commits only 12: the prices must not be
    // divided by 10 on the way and multiplied by 12 afterwards.
    PackCounting f = openedStrips();
    f.packSize = QStringLiteral("1");
    f.packSize = QStringLiteral("12");
    // Only the last committed size counts: 2 strips of 12 plus 5 loose make 29, and the prices are
    // neither divided nor multiplied.
    f.syncMode();
    EXPECT_TRUE(f.packsMode);
    EXPECT_EQ(f.countingPackSize, 12);
    EXPECT_EQ(f.purchase, "45.0");
    EXPECT_EQ(f.selling, "50.0");
    EXPECT_EQ(f.packsTotal(), 29);
    // Committing the same size again changes nothing.
    f.syncMode();
    EXPECT_EQ(f.purchase, "45.0");
}

TEST(PackCountingTest, UnitChangesAcrossPieceAndPackUnits) {
    // Strips to tablets: the count of strips becomes the count of packs, prices stay per strip.
    PackCounting strips{.quantity = QStringLiteral("3"),
                        .lowStock = QStringLiteral("5"),
                        .purchase = QStringLiteral("30"),
                        .unit = QStringLiteral("Strips")};
    strips.initMode();
    strips.unit = QStringLiteral("Tablets");
    strips.packSize = QStringLiteral("10");
    // Told the previous unit was Strips: 3 strips become 3 packs with nothing loose, 30 tablets in
    // all, and the prices and threshold stay per strip.
    strips.syncMode(QStringLiteral("Strips"));
    EXPECT_TRUE(strips.packsMode);
    EXPECT_EQ(strips.packs, "3");
    EXPECT_EQ(strips.loose, "");
    EXPECT_EQ(strips.packsTotal(), 30);
    EXPECT_EQ(strips.purchase, "30");
    EXPECT_EQ(strips.lowStock, "5");

    // Tablets with whole strips to strips: the strips are carried over.
    PackCounting whole = openedStrips();
    whole.loose.clear();
    whole.unit = QStringLiteral("Strips");
    // 2 whole strips carry over as a quantity of 2 with no message.
    EXPECT_EQ(whole.syncMode(QStringLiteral("Tablets")), QString());
    EXPECT_FALSE(whole.packsMode);
    EXPECT_EQ(whole.quantity, "2");
    EXPECT_EQ(whole.purchase, "45.0");

    // With loose tablets only the whole strips are carried over, and the user is told.
    PackCounting loose = openedStrips();
    loose.unit = QStringLiteral("Strips");
    // Of 2 strips and 5 tablets only the 2 strips carry over, and the returned message names the 5
    // left out.
    EXPECT_EQ(loose.syncMode(QStringLiteral("Tablets")),
              "Only whole strips carried over; 5 loose tablets left out.");
    EXPECT_EQ(loose.quantity, "2");
    EXPECT_EQ(loose.quantityValue(), 2);

    PackCounting syrup{
        .quantity = QStringLiteral("201"), .packSize = QStringLiteral("100"), .unit = QStringLiteral("ML")};
    syrup.initMode();
    syrup.unit = QStringLiteral("Bottles");
    // 201 ml in bottles of 100 keeps 2 bottles and reports the 1 ml left over.
    EXPECT_EQ(syrup.syncMode(QStringLiteral("ML")), "Only whole bottles carried over; 1 loose ml left out.");

    // Between two piece units nothing crosses: the split and the prices follow the pack rule only.
    PackCounting capsules = openedStrips();
    capsules.unit = QStringLiteral("Capsules");
    // From Tablets to Capsules the 2 packs and 5 loose still total 25 and the price stays per
    // strip.
    capsules.syncMode(QStringLiteral("Tablets"));
    EXPECT_EQ(capsules.packsTotal(), 25);
    EXPECT_EQ(capsules.purchase, "45.0");
}

TEST(PackCountingTest, PricesReadAndShow) {
    const struct {
        const char* text;
        std::optional<double> value;
    } reads[] = {{"", 0.0},          {"  ", 0.0}, {"12.5", 12.5}, {" 7 ", 7.0}, {"12.5.1", std::nullopt},
                 {".", std::nullopt}};
    for (const auto& c : reads) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PackCounting::readPrice(QString::fromUtf8(c.text)), c.value);
    }
    const struct {
        double value;
        const char* text;
    } shows[] = {{45, "45.0"}, {12.5, "12.5"},         {0.1, "0.1"},
                 {0, ""},      {1234567, "1234567.0"}, {33.33, "33.33"}};
    for (const auto& c : shows) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PackCounting::priceText(c.value), QString::fromUtf8(c.text));
    }
}

TEST(PackCountingTest, UnitConversionAnswers) {
    using Kind = UnitConversion::Kind;
    const Medicine b20 = stored("b1", "B1", 20);
    const Medicine b25 = stored("b2", "B2", 25);
    const Medicine b30 = stored("b2", "B2", 30);

    // Within one kind of unit, or an empty product: nothing to convert.
    EXPECT_EQ(PackCounting::unitConversion(b20, {b20}, QStringLiteral("Capsules"), 10).kind, Kind::NoChange);
    // Changing between Strips and Bottles, or from Tablets to Capsules, needs no conversion;
    // neither does a product whose batches all hold 0.
    EXPECT_EQ(PackCounting::unitConversion(stored("s", "", 5, QStringLiteral("Strips"), 1), {},
                                           QStringLiteral("Bottles"), 1)
                  .kind,
              Kind::NoChange);
    EXPECT_EQ(PackCounting::unitConversion(stored("b", "", 0), {stored("b", "", 0), stored("c", "", 0)},
                                           QStringLiteral("Strips"), 10)
                  .kind,
              Kind::NoChange);

    // Batch B2's 25 tablets are 2 strips and 5 loose, so the change is refused and the text names
    // that batch.
    const UnitConversion loose = PackCounting::unitConversion(b20, {b20, b25}, QStringLiteral("Strips"), 10);
    EXPECT_EQ(loose.kind, Kind::Refusal);
    EXPECT_EQ(loose.title, "Can't count Dolo 650 in strips yet");
    EXPECT_EQ(loose.text, "Batch B2 has 2 strips + 5 tablets. Only whole strips of 10 can become strips. "
                          "Sell or adjust the loose tablets first.");

    const UnitConversion toStrips =
        PackCounting::unitConversion(b20, {b20, b30}, QStringLiteral("Strips"), 1);
    EXPECT_EQ(toStrips.kind, Kind::Question);
    EXPECT_EQ(toStrips.title, "Count Dolo 650 in Strips?");
    EXPECT_EQ(toStrips.text,
              "It has 50 tablets in stock across 2 batches. At 10 tablets a strip, that becomes "
              "5 strips. Prices stay per strip.");
    EXPECT_EQ(std::pair(toStrips.num, toStrips.den), std::pair(1, 10));

    const Medicine strips = stored("s1", "", 5, QStringLiteral("Strips"), 1);
    // Going from strips to tablets needs the size passed in; at 1 the change is refused with a
    // request to fill it in.
    const UnitConversion noSize = PackCounting::unitConversion(strips, {}, QStringLiteral("Tablets"), 1);
    EXPECT_EQ(noSize.kind, Kind::Refusal);
    EXPECT_EQ(noSize.title, "How many tablets in one strip?");
    EXPECT_EQ(noSize.text, "Dolo 650 has 5 strips in stock. Fill in \"Tablets per strip\" so they can be "
                           "converted to tablets.");
    // With 10 passed, 5 strips become 50 tablets, a 10/1 ratio.
    const UnitConversion toTablets = PackCounting::unitConversion(strips, {}, QStringLiteral("Tablets"), 10);
    EXPECT_EQ(toTablets.kind, Kind::Question);
    EXPECT_EQ(toTablets.text, "It has 5 strips in stock. At 10 tablets a strip, that becomes 50 tablets. "
                              "Prices stay per strip.");
    EXPECT_EQ(std::pair(toTablets.num, toTablets.den), std::pair(10, 1));

    const Medicine unsized = stored("t1", "", 7, QStringLiteral("Tablets"), 1);
    // A Tablets batch stored with pack size 1 cannot become strips even when 10 is passed.
    EXPECT_EQ(PackCounting::unitConversion(unsized, {}, QStringLiteral("Strips"), 10).text,
              "Dolo 650 has 7 tablets in stock but no pack size, so they can't be counted as strips. "
              "Set the pack size first.");
    // A batch without number, and a name that looks like a format string, are shown as they are.
    Medicine odd = stored("x", "", 15);
    odd.name = QStringLiteral("50% %1 gel");
    // An empty batch number is shown as "A batch", 15 tablets as 1 strip and 5 tablets, and the
    // name's percent signs and %1 appear in title and text unchanged.
    EXPECT_EQ(PackCounting::unitConversion(odd, {}, QStringLiteral("Strips"), 1).text,
              "A batch has 1 strip + 5 tablets. Only whole strips of 10 can become strips. "
              "Sell or adjust the loose tablets first.");
    EXPECT_EQ(PackCounting::unitConversion(odd, {}, QStringLiteral("Strips"), 1).title,
              "Can't count 50% %1 gel in strips yet");
}
