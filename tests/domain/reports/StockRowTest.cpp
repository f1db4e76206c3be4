/*
 * Tests StockRow's valuation and day arithmetic, and WriteOff's conversion into a StockRow. A
 * row's MRP and cost values are worked out per pricing pack with half-up rounding, (2·qty·rate +
 * pack) ÷ (2·pack), and held to the qint64 range instead of wrapping. A cost rate of zero or below
 * counts as no rate at all. Days left are whole calendar days between report day and expiry,
 * whatever the clock times and daylight-saving changes. Category labels are trimmed, and blank
 * ones fall back to a fixed word.
 */
#include "domain/reports/StockRow.h"

#include "domain/reports/WriteOff.h"

#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using testsupport::localDateTime;

namespace {

// Fixes batch id, name and expiry so each case differs only in unit word, pack size, quantity and
// rates; a cost left at its default of 0 is read as no cost rate.
StockRow priced(const char* unit, qint64 packSize, qint64 qty, qint64 mrpPaise, qint64 costPaise = 0) {
    return StockRow{.batchId = QStringLiteral("b1"),
                    .name = QStringLiteral("Crocin 650"),
                    .unit = QString::fromLatin1(unit),
                    .packSize = packSize,
                    .expiry = localDateTime(2025, 1, 31, 0, 0),
                    .qty = qty,
                    .mrpPaise = mrpPaise,
                    .costPaise = costPaise};
}

TEST(StockRowTest, ValuesArePerPricingPackRoundedHalfUp) {
    struct Case {
        const char* name;
        StockRow row;
        qint64 pricePack;
        qint64 mrpValue;
        std::optional<qint64> costValue;
    };
    // Capsules: 20 × 3000 / 15 = 4000 exactly, and cost (2 × 20 × 1999 + 15) / 30 = 79975 / 30 =
    // 2665. Lower-case "tablets" and "Strips" both fall to a pricing pack of 1.
    const Case cases[] = {
        // 1 × 1005 / 10 = 100.5, rounded up.
        {"a tablet of a strip of ten", priced("Tablets", 10, 1, 1005, 700), 10, 101, 70},
        // Strips are priced one by one whatever the pack size.
        {"the same as strips", priced("Strips", 10, 1, 1005, 700), 1, 1005, 700},
        {"capsules", priced("Capsules", 15, 20, 3000, 1999), 15, 4000, 2665},
        {"millilitres", priced("ML", 100, 30, 11800), 100, 3540, std::nullopt},
        {"a pack of one", priced("Tablets", 1, 3, 1005), 1, 3015, std::nullopt},
        {"no pack size", priced("Tablets", 0, 3, 1005), 1, 3015, std::nullopt},
        {"unit words compare exactly", priced("tablets", 10, 3, 1005), 1, 3015, std::nullopt},
        // A pack size beyond an int still counts: 5 × 4 / 3,000,000,000 rounds to 0.
        {"a stored pack size beyond an int", priced("Tablets", 3'000'000'000, 5, 4), 3'000'000'000, 0,
         std::nullopt},
        {"nothing in stock", priced("Tablets", 10, 0, 1005, 700), 10, 0, 0},
        // -3 × 1005 / 10 = -301.5: (2 × -3 × 1005 + 10) / 20 = -6020 / 20 = -301, toward zero.
        {"a negative quantity", priced("Tablets", 10, -3, 1005, 700), 10, -301, -209},
        {"a rate of 1 paisa is a rate", priced("Strips", 1, 2, 10, 1), 1, 20, 2},
        {"a negative rate is none", priced("Strips", 1, 2, 10, -5), 1, 20, std::nullopt},
    };
    // SCOPED_TRACE tags any failure with the case name, and hasCost must agree with whether
    // costValuePaise gave a value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row.pricePack(), c.pricePack);
        EXPECT_EQ(c.row.mrpValuePaise(), c.mrpValue);
        EXPECT_EQ(c.row.costValuePaise(), c.costValue);
        EXPECT_EQ(c.row.hasCost(), c.costValue.has_value());
    }
    // Stored figures beyond any real stock are held to the range instead of wrapping.
    EXPECT_EQ(priced("Strips", 1, qint64(1) << 40, qint64(1) << 40).mrpValuePaise(),
              std::numeric_limits<qint64>::max());
    // 2^40 units at 2^40 paise is 2^80, past qint64, so it is held at the maximum; the negative
    // quantity is held at the minimum.
    EXPECT_EQ(priced("Strips", 1, -(qint64(1) << 40), qint64(1) << 40).mrpValuePaise(),
              std::numeric_limits<qint64>::min());
}

// Leading and trailing spaces and tabs are trimmed but inner spacing is kept; an empty or
// all-blank category becomes "Uncategorised".
TEST(StockRowTest, CategoryLabelIsTrimmedWithAFallback) {
    const std::pair<const char*, const char*> cases[] = {
        {"Fever", "Fever"},
        {"  Fever \t", "Fever"},
        {"Pain Relief / Analgesic", "Pain Relief / Analgesic"},
        {"   ", "Uncategorised"},
        {"", "Uncategorised"},
    };
    for (const auto& [stored, label] : cases) {
        StockRow row;
        row.category = QString::fromLatin1(stored);
        EXPECT_EQ(row.categoryLabel(), QString::fromLatin1(label)) << stored;
    }
}

// Only dates count: 23:59 on the expiry day is still 0 days left. From 4 Feb 2024 to 5 Mar 2024 is
// 30 days, since February has 29 days that year. isExpiredOn is true exactly when daysLeft is
// negative.
TEST(StockRowTest, DaysLeftCountsCalendarDays) {
    StockRow row;
    row.expiry = localDateTime(2024, 3, 5, 0, 0);
    const struct {
        QDateTime day;
        qint64 daysLeft;
    } cases[] = {
        {localDateTime(2024, 3, 5, 0, 0), 0},   {localDateTime(2024, 3, 5, 23, 59), 0},
        {localDateTime(2024, 3, 4, 23, 59), 1}, {localDateTime(2024, 3, 6, 0, 0), -1},
        {localDateTime(2024, 2, 4, 12, 0), 30}, {localDateTime(2025, 3, 5, 12, 0), -365},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(row.daysLeft(c.day), c.daysLeft);
        EXPECT_EQ(row.isExpiredOn(c.day), c.daysLeft < 0);
    }
    // An expiry late in its day is still that day.
    row.expiry = localDateTime(2024, 3, 5, 23, 59);
    // The expiry's own clock time is ignored too: 23:59 on 5 March against midnight on the 4th is
    // still one day.
    EXPECT_EQ(row.daysLeft(localDateTime(2024, 3, 4, 0, 0)), 1);
}

TEST(StockRowTest, DaysLeftIgnoresADaylightSavingChange) {
    // London loses an hour on 31 March 2024: from the 30th to 2 April is 71 hours, still three days.
    const testsupport::ScopedTimeZone zone("Europe/London");
    StockRow row;
    row.expiry = QDateTime(QDate(2024, 4, 2), QTime(0, 0));
    EXPECT_EQ(row.daysLeft(QDateTime(QDate(2024, 3, 30), QTime(0, 0))), 3);
    EXPECT_EQ(row.daysLeft(QDateTime(QDate(2024, 3, 30), QTime(23, 30))), 3);
    // At 23:00 on the expiry day the row is not yet expired, though the daylight-saving change
    // lies between.
    EXPECT_FALSE(row.isExpiredOn(QDateTime(QDate(2024, 4, 2), QTime(23, 0))));
    // And gains it back on 27 October: 25 hours, one day.
    row.expiry = QDateTime(QDate(2024, 10, 28), QTime(0, 0));
    EXPECT_EQ(row.daysLeft(QDateTime(QDate(2024, 10, 27), QTime(0, 0))), 1);
}

TEST(StockRowTest, AWriteOffIsValuedAsAStockRowOfItsUnits) {
    // 25 tablets of a strip of ten at ₹10.00: (2 × 25 × 1000 + 10) / 20 = 2500 paise.
    const WriteOff w{.batchId = QStringLiteral("b7"),
                     .productId = QStringLiteral("p7"),
                     .name = QStringLiteral("Dolo 650"),
                     .category = QStringLiteral("Fever"),
                     .batchNo = QStringLiteral("DL24"),
                     .unit = QStringLiteral("Tablets"),
                     .packSize = 10,
                     .expiry = localDateTime(2024, 1, 31, 0, 0),
                     .units = 25,
                     .occurredAt = localDateTime(2024, 3, 2, 10, 0),
                     .mrpPaise = 1000,
                     .costPaise = 0};
    // units become qty, and the other shared fields are copied as they are. Cost 0 gives no cost
    // value, so the write-off's valuation follows the same rules as a stock row.
    const StockRow row = w.stockRow();
    EXPECT_EQ(row, (StockRow{.batchId = QStringLiteral("b7"),
                             .name = QStringLiteral("Dolo 650"),
                             .category = QStringLiteral("Fever"),
                             .batchNo = QStringLiteral("DL24"),
                             .unit = QStringLiteral("Tablets"),
                             .packSize = 10,
                             .expiry = localDateTime(2024, 1, 31, 0, 0),
                             .qty = 25,
                             .mrpPaise = 1000,
                             .costPaise = 0}));
    EXPECT_EQ(row.mrpValuePaise(), 2500);
    EXPECT_EQ(row.costValuePaise(), std::nullopt);
}

} // namespace
