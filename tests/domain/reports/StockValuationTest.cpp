#include "domain/reports/StockValuation.h"

#include "support/QtPrinters.h"
#include "support/ReportRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::batchIdsOf;
using testsupport::localDateTime;
using testsupport::reportRow;

namespace {

// The shop on 5 March 2024 with a window of 30 days. Values worked out by hand, (2·qty·rate + p) ÷ 2p:
//   a   Paracetamol 500, Fever, strip of 10 tablets, 25 at 2150 / 1550, exp 31 Jan 2025
//       MRP 107510/20 = 5375, cost 77510/20 = 3875                      sellable
//   a2  Paracetamol 500, the same at 10 units, exp 1 Dec 2024:  MRP 2150, cost 1550  sellable
//   b   amoxicillin, " Antibiotic ", strip of 10 capsules, 7 at 9870, no rate, exp 20 Mar 2024
//       MRP 138190/20 = 6909                                            expiring (15 days)
//   c   Cough Syrup, no category, bottles, 4 at 11800 / 8500, exp 29 Feb 2024
//       MRP 47200, cost 34000                                           expired (-5 days)
//   d   Amoxicillin, 0 units: in nothing.    i   ORS, -2 units: in nothing.
//   e   ORS, First Aid, sachets, 10 at 2100 / 1500, exp 4 Apr 2024:  MRP 21000, cost 15000  expiring (30)
//   f   Zinc, First Aid, strip of 10 tablets, 3 at 1005 / 700, exp 5 Apr 2024
//       MRP 6040/20 = 302 (301.5 up), cost 4210/20 = 210                sellable (31 days)
//   h   Vitamin C, Vitamins, strips of 10 (priced one by one), 2 at 500 / 400, exp 5 Mar 2024
//       MRP 1000, cost 800                                              expiring (0 days)
TEST(StockValuationTest, AWorkedShop) {
    const std::vector<StockRow> rows{
        reportRow("Paracetamol 500", "Fever", "a", "Tablets", 10, QDate(2025, 1, 31), 25, 2150, 1550),
        reportRow("amoxicillin", " Antibiotic ", "b", "Capsules", 10, QDate(2024, 3, 20), 7, 9870, 0),
        reportRow("Cough Syrup", "", "c", "Bottles", 1, QDate(2024, 2, 29), 4, 11800, 8500),
        reportRow("Amoxicillin", "Antibiotic", "d", "Capsules", 10, QDate(2024, 3, 10), 0, 9870, 7000),
        reportRow("ORS", "First Aid", "e", "Sachets", 1, QDate(2024, 4, 4), 10, 2100, 1500),
        reportRow("Zinc", "First Aid", "f", "Tablets", 10, QDate(2024, 4, 5), 3, 1005, 700),
        reportRow("Paracetamol 500", "Fever", "a2", "Tablets", 10, QDate(2024, 12, 1), 10, 2150, 1550),
        reportRow("Vitamin C", "Vitamins", "h", "Strips", 10, QDate(2024, 3, 5), 2, 500, 400),
        reportRow("ORS", "First Aid", "i", "Sachets", 1, QDate(2024, 1, 1), -2, 2100, 1500),
    };
    const std::vector<StockRow> given = rows;
    const StockValuation v = StockValuation::build(rows, localDateTime(2024, 3, 5, 18, 45), 30);

    EXPECT_EQ(rows, given) << "the given rows stay as they were";
    EXPECT_EQ(v.day, localDateTime(2024, 3, 5, 0, 0));
    EXPECT_EQ(v.windowDays, 30);
    // By lower-cased name, then the earlier expiry.
    EXPECT_EQ(batchIdsOf(v.rows), (QStringList{"b", "c", "e", "a2", "a", "h", "f"}));
    // 6909 + 47200 + 21000 + 2150 + 5375 + 1000 + 302 = 83936; cost 34000 + 15000 + 1550 + 3875 + 800 + 210.
    EXPECT_EQ(v.total, (StockValue{7, 61, 83936, 55435, 1, 7, 6909}));
    EXPECT_EQ(v.expired, (StockValue{1, 4, 47200, 34000}));
    EXPECT_EQ(v.sellable, (StockValue{6, 57, 36736, 21435, 1, 7, 6909}));
    EXPECT_EQ(v.expiring, (StockValue{3, 19, 28909, 15800, 1, 7, 6909}));
    // First Aid 21000 + 302, Fever 2150 + 5375, Antibiotic 6909, Vitamins 1000; the expired syrup's
    // "Uncategorised" is not among them.
    ASSERT_EQ(v.categories.size(), 4u);
    EXPECT_EQ(v.categories[0], (CategoryValue{"First Aid", StockValue{2, 13, 21302, 15210}}));
    EXPECT_EQ(v.categories[1], (CategoryValue{"Fever", StockValue{2, 35, 7525, 5425}}));
    EXPECT_EQ(v.categories[2], (CategoryValue{"Antibiotic", StockValue{1, 7, 6909, 0, 1, 7, 6909}}));
    EXPECT_EQ(v.categories[3], (CategoryValue{"Vitamins", StockValue{1, 2, 1000, 800}}));
    EXPECT_EQ(batchIdsOf(v.expiringRows), (QStringList{"h", "b", "e"}));
    EXPECT_EQ(batchIdsOf(v.expiredRows), (QStringList{"c"}));
}

TEST(StockValuationTest, TheWindowCountsWholeDaysFromTheReportDay) {
    const std::vector<StockRow> rows{
        reportRow("A", "X", "today", "Strips", 1, QDate(2024, 3, 5), 1, 100, 50),
        reportRow("B", "X", "in7", "Strips", 1, QDate(2024, 3, 12), 1, 100, 50),
        reportRow("C", "X", "in8", "Strips", 1, QDate(2024, 3, 13), 1, 100, 50),
        reportRow("D", "X", "yesterday", "Strips", 1, QDate(2024, 3, 4), 1, 100, 50),
    };
    const struct {
        int window;
        QStringList expiring;
    } cases[] = {
        {7, {"today", "in7"}},
        {0, {"today"}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const StockValuation v = StockValuation::build(rows, localDateTime(2024, 3, 5, 0, 0), c.window);
        EXPECT_EQ(batchIdsOf(v.expiringRows), c.expiring);
        EXPECT_EQ(v.expiring.count, c.expiring.size());
        EXPECT_EQ(v.sellable.count, 3);
        EXPECT_EQ(batchIdsOf(v.expiredRows), QStringList{"yesterday"});
    }
}

TEST(StockValuationTest, CategoriesOfEqualValueGoByLabelCapitalsFirst) {
    const std::vector<StockRow> rows{
        reportRow("A", "fever", "1", "Strips", 1, QDate(2025, 1, 1), 1, 500, 0),
        reportRow("B", "Fever", "2", "Strips", 1, QDate(2025, 1, 1), 1, 500, 0),
        reportRow("C", " Zinc", "3", "Strips", 1, QDate(2025, 1, 1), 1, 200, 0),
        reportRow("D", "Zinc  ", "4", "Strips", 1, QDate(2025, 1, 1), 2, 200, 0),
        reportRow("E", "  ", "5", "Strips", 1, QDate(2025, 1, 1), 1, 100, 0),
    };
    const StockValuation v = StockValuation::build(rows, localDateTime(2024, 3, 5), 30);
    QStringList labels;
    for (const CategoryValue& c : v.categories)
        labels << c.label + u'=' + QString::number(c.value.mrpValuePaise);
    EXPECT_EQ(labels, (QStringList{"Zinc=600", "Fever=500", "fever=500", "Uncategorised=100"}));
}

TEST(StockValuationTest, NothingToValue) {
    EXPECT_EQ(StockValue::of({}), StockValue{});
    const StockValuation v = StockValuation::build({}, localDateTime(2024, 3, 5), 30);
    EXPECT_TRUE(v.rows.empty());
    EXPECT_TRUE(v.categories.empty());
    EXPECT_EQ(v.total, StockValue{});
}

} // namespace
