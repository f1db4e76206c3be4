/*
 * Checks ProfitReport::fromJson and marginText. A report needs readable from and to dates. Within
 * it, list elements that are not objects are dropped and missing or null parts take defaults, but
 * any figure, name or list of the wrong JSON kind makes fromJson give no report at all. marginText
 * writes basis points as a percentage with two decimals.
 */
#include "data/models/ProfitReport.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A report body around `rest` (JSON members, or nothing), with a valid range.
Json profitBody(const std::string& rest = std::string()) {
    // Adds the comma only when there are members to splice in, so profitBody() is the range alone.
    return Json::parse(R"({"from":"2024-05-01","to":"2024-05-17")" + (rest.empty() ? "" : "," + rest) + "}");
}

TEST(ProfitReportTest, ReadsAWholeReport) {
    const Json json = profitBody(R"(
        "totals":{"qty_units":120,"revenue_paise":250000,"sales_paise":280000,"costed_revenue_paise":240000,
                  "cost_paise":180000,"profit_paise":60000,"margin_bp":2500,"unknown_cost_qty_units":4,
                  "unknown_cost_revenue_paise":10000,"bills":31},
        "by_day":[7, {"date":"2024-05-02","qty_units":12.9,"margin_bp":1875.6}, "x", null],
        "by_product":[{"product_id":17,"name":"Dolo 650","profit_paise":-500,"margin_bp":-50},
                      {"product_id":"p-2"}],
        "by_category":[{"category":"Fever","bills":3}, {"revenue_paise":100}],
        "unknown_cost":[{"product_id":[1],"batch_id":{"a":1},"name":"Gauze","batch_no":null,"qty_units":4,
                         "revenue_paise":10000}, true])");
    const std::optional<ProfitReport> read = ProfitReport::fromJson(json);
    ASSERT_TRUE(read);
    const ProfitReport& r = *read;
    EXPECT_EQ(r.from, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(r.to, QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
    // The totals row takes the label Total and an empty key; costed_revenue_paise is in the input
    // but has no field in the expected row.
    EXPECT_EQ(r.totals, (ProfitRow{.key = "",
                                   .label = "Total",
                                   .qtyUnits = 120,
                                   .revenuePaise = 250000,
                                   .salesPaise = 280000,
                                   .costPaise = 180000,
                                   .profitPaise = 60000,
                                   .marginBp = 2500,
                                   .unknownCostQtyUnits = 4,
                                   .unknownCostRevenuePaise = 10000,
                                   .bills = 31}));
    // A non-zero unknown_cost_qty_units makes hasUnknownCost true; the day row below has no such
    // figure and gives false.
    EXPECT_TRUE(r.totals.hasUnknownCost());
    // Elements that are not objects are dropped; reals are truncated toward zero.
    ASSERT_EQ(r.byDay.size(), 1);
    // A day row takes both its key and its label from the date text.
    EXPECT_EQ(r.byDay[0].key, "2024-05-02");
    EXPECT_EQ(r.byDay[0].label, "2024-05-02");
    EXPECT_EQ(r.byDay[0].qtyUnits, 12);
    EXPECT_EQ(r.byDay[0].marginBp, 1875);
    EXPECT_FALSE(r.byDay[0].hasUnknownCost());
    ASSERT_EQ(r.byProduct.size(), 2);
    // A numeric product_id becomes the key text 17 and a string id is kept as given; a missing
    // name gives an empty label, and a missing margin gives no value rather than zero.
    EXPECT_EQ(r.byProduct[0].key, "17");
    EXPECT_EQ(r.byProduct[0].label, "Dolo 650");
    EXPECT_EQ(r.byProduct[0].marginBp, -50);
    EXPECT_EQ(r.byProduct[1].key, "p-2");
    EXPECT_EQ(r.byProduct[1].label, "");
    EXPECT_EQ(r.byProduct[1].marginBp, std::nullopt);
    ASSERT_EQ(r.byCategory.size(), 2);
    EXPECT_EQ(r.byCategory[0].label, "Fever");
    EXPECT_EQ(r.byCategory[0].bills, 3);
    // A category row without a category takes the text null for both key and label.
    EXPECT_EQ(r.byCategory[1].key, "null");
    EXPECT_EQ(r.byCategory[1].label, "null");
    ASSERT_EQ(r.unknownCost.size(), 1);
    // Only the name, batch number, units and revenue form the line, so the odd kinds of product_id
    // and batch_id do not stop it being read. A null batch_no gives an empty batch number, and the
    // boolean element is dropped.
    EXPECT_EQ(r.unknownCost[0], (UnknownCostLine{"Gauze", "", 4, 10000}));
}

TEST(ProfitReportTest, ARangeAloneIsAnEmptyReport) {
    const std::optional<ProfitReport> r = ProfitReport::fromJson(profitBody());
    ASSERT_TRUE(r);
    // With only a range, totals are the default row apart from its Total label.
    EXPECT_EQ(r->totals, (ProfitRow{.label = "Total"}));
    EXPECT_TRUE(r->byDay.isEmpty());
    EXPECT_TRUE(r->byProduct.isEmpty());
    EXPECT_TRUE(r->byCategory.isEmpty());
    EXPECT_TRUE(r->unknownCost.isEmpty());
    // Nulls count as missing.
    EXPECT_TRUE(ProfitReport::fromJson(profitBody(R"("totals":null,"by_day":null,"unknown_cost":null)")));
    // Instants are read too.
    const std::optional<ProfitReport> instants =
        ProfitReport::fromJson(Json::parse(R"({"from":"2024-04-30T18:30:00Z","to":"2024-05-17T18:29:59Z"})"));
    ASSERT_TRUE(instants);
    // The expected local midnight of 1 May equals 18:30 UTC of the day before only in a zone five
    // and a half hours ahead of UTC, so this check relies on the process running in such a zone.
    EXPECT_EQ(instants->from, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
}

TEST(ProfitReportTest, AnyUnreadablePartMakesTheWholeReportUnreadable) {
    // Unlike InvoiceScan, which reads an out-of-range number as none, a figure of 1e30 here
    // rejects the whole report.
    const std::pair<const char*, Json> cases[] = {
        {"an empty object: the text null is no date", Json::object()},
        {"no to", Json::parse(R"({"from":"2024-05-01"})")},
        {"a date that does not parse", Json::parse(R"({"from":"2024-05-01","to":"17 May 2024"})")},
        {"a number for a date", Json::parse(R"({"from":"2024-05-01","to":20240517})")},
        {"a figure given as text", profitBody(R"("totals":{"qty_units":"12"})")},
        {"a boolean figure", profitBody(R"("by_day":[{"date":"2024-05-02","bills":true}])")},
        {"a margin as text", profitBody(R"("by_category":[{"category":"Fever","margin_bp":"18.75"}])")},
        {"a figure beyond 64 bits", profitBody(R"("totals":{"sales_paise":1e30})")},
        {"the unkept costed revenue as text", profitBody(R"("totals":{"costed_revenue_paise":"1"})")},
        {"a category that is no string", profitBody(R"("by_category":[{"category":5}])")},
        {"a category on a day that is no string",
         profitBody(R"("by_day":[{"date":"2024-05-02","category":[]}])")},
        {"a medicine name that is no string", profitBody(R"("by_product":[{"product_id":"p1","name":42}])")},
        {"an unknown-cost batch number that is no string", profitBody(R"("unknown_cost":[{"batch_no":7}])")},
        {"totals that are a list", profitBody(R"("totals":[])")},
        {"a list that is an object", profitBody(R"("by_product":{})")},
        {"a list that is a string", profitBody(R"("unknown_cost":"none")")},
        {"not an object", Json::array()},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ProfitReport::fromJson(json), std::nullopt);
    }
}

TEST(ProfitReportTest, MarginText) {
    // Basis points are hundredths of a percent: 1234 gives 12.34% and 5 gives 0.05%, with the sign
    // kept for negatives. No value gives a dash. The smallest qint64, whose negation does not fit
    // in a qint64, still prints in full.
    const std::pair<std::optional<qint64>, const char*> cases[] = {
        {1234, "12.34%"},
        {-1234, "-12.34%"},
        {5, "0.05%"},
        {0, "0.00%"},
        {-50, "-0.50%"},
        {1875, "18.75%"},
        {10000, "100.00%"},
        {std::nullopt, "–"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758.08%"},
    };
    for (const auto& [bp, text] : cases)
        EXPECT_EQ(marginText(bp), QString::fromUtf8(text));
}

} // namespace
