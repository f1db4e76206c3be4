/*
 * Tests GST money arithmetic in integer paise and basis points. roundDiv and mulDiv are the
 * rounding primitives: halves round away from zero, a zero divisor gives 0, and no overflow
 * occurs. line() works tax back out of a tax-inclusive sale price, purchaseLine adds tax on top of
 * a purchase rate, and totals() sums lines and rounds the document to whole rupees. The sweep test
 * asserts the sale-line invariants over many inputs, and financialYear names April-to-March years.
 */
#include "domain/GstMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One readable string of every GstLine field, used both for printing and as a trace label in the
// sweep test.
std::string describe(const GstLine& l) {
    return "gross " + std::to_string(l.gross) + " discount " + std::to_string(l.discount) + " taxable " +
           std::to_string(l.taxable) + " cgst " + std::to_string(l.cgst) + " sgst " + std::to_string(l.sgst) +
           " igst " + std::to_string(l.igst) + " net " + std::to_string(l.net);
}

} // namespace

// googletest calls these overloads to print a mismatched line or totals field by field.
void PrintTo(const GstLine& l, std::ostream* os) {
    *os << describe(l);
}

void PrintTo(const GstTotals& t, std::ostream* os) {
    *os << "gross " << t.gross << " discount " << t.discount << " taxable " << t.taxable << " cgst " << t.cgst
        << " sgst " << t.sgst << " igst " << t.igst << " roundOff " << t.roundOff << " total " << t.total;
}

TEST(GstMathTest, RoundDiv) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const struct {
        qint64 n;
        qint64 d;
        qint64 expected;
    } cases[] = {
        {1005, 10, 101},
        {1004, 10, 100},
        {1006, 10, 101},
        {0, 7, 0},
        {5, 10, 1},
        {4, 10, 0},
        {12345, 100, 123},
        {12350, 100, 124},
        // Negative ratios mirror the positive ones: halves away from zero.
        {-12345, 100, -123},
        {-12350, 100, -124},
        {-4, 10, 0},
        {12350, -100, -124},
        // A zero divisor (a pack of 0 units) gives 0 instead of a crash.
        {1234, 0, 0},
        // No overflow from doubling the numerator.
        {kMax, 1, kMax},
        {kMax, kMax, 1},
        {kMin, 1, kMin},
        {kMin, 2, kMin / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " / " + std::to_string(c.d));
        EXPECT_EQ(GstMath::roundDiv(c.n, c.d), c.expected);
    }
    // The product kMax * kMax does not fit in 64 bits, yet the exact result kMax comes back.
    EXPECT_EQ(GstMath::mulDiv(kMax, kMax, kMax), kMax);
    // The true result, 2 * kMax, is beyond qint64, and the result stops at kMax.
    EXPECT_EQ(GstMath::mulDiv(kMax, 2, 1), kMax);
}

TEST(GstMathTest, SaleLines) {
    const struct {
        const char* name;
        int discountBp, rateBp;
        bool interState;
        qint64 mrp;
        int perPack;
        qint64 qty;
        GstLine expected;
    } cases[] = {
        {"one unit, intra-state", 0, 1800, false, 11800, 1, 1, {11800, 0, 10000, 900, 900, 0, 11800}},
        {"one unit, inter-state", 0, 1800, true, 11800, 1, 1, {11800, 0, 10000, 0, 0, 1800, 11800}},
        {"loose from a strip with discount",
         1000,
         1200,
         false,
         3500,
         10,
         3,
         {1050, 105, 843, 51, 51, 0, 945}},
        {"loose from a strip, inter-state", 1000, 1200, true, 3500, 10, 3, {1050, 105, 844, 0, 0, 101, 945}},
        {"no tax", 0, 0, false, 999, 1, 3, {2997, 0, 2997, 0, 0, 0, 2997}},
        {"full discount", 10000, 500, false, 4000, 1, 2, {8000, 8000, 0, 0, 0, 0, 0}},
        {"zero quantity", 500, 1200, false, 3500, 10, 0, {0, 0, 0, 0, 0, 0, 0}},
        // A pack of 0 units counts as a pack of 1.
        {"pack of zero units", 0, 1800, false, 11800, 0, 1, {11800, 0, 10000, 900, 900, 0, 11800}},
        {"gross rounds half up", 0, 0, false, 5, 10, 1, {1, 0, 1, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Trace of the discounted strip: 3 of 10 at 3500 is 1050 gross, 10% off leaves 945 net,
        // which at 12% holds 101.25 of tax. Within a state that becomes two halves of 51, leaving
        // 843 taxable; across states one 101, leaving 844.
        EXPECT_EQ(GstMath::line(c.discountBp, c.rateBp, c.interState, c.mrp, c.perPack, c.qty), c.expected);
    }
}

TEST(GstMathTest, SaleLineTaxNeverChangesThePrice) {
    for (int rate : {0, 500, 1200, 1800, 2800}) {
        for (int discount : {0, 250, 1000, 3333}) {
            for (qint64 mrp : {1LL, 99LL, 3517LL, 11800LL, 123457LL}) {
                for (qint64 qty : {1LL, 3LL, 7LL, 25LL}) {
                    for (bool inter : {false, true}) {
                        // Every combination is priced per pack of 10 units, so loose-unit rounding
                        // is exercised too.
                        const GstLine l = GstMath::line(discount, rate, inter, mrp, 10, qty);
                        SCOPED_TRACE(describe(l));
                        // Tax is carved out of the price, so taxable plus taxes equals net and net
                        // equals gross less discount, in every combination.
                        EXPECT_EQ(l.taxable + l.cgst + l.sgst + l.igst, l.net);
                        EXPECT_EQ(l.gross - l.discount, l.net);
                        // Across states both halves are 0, so this holds there too.
                        EXPECT_EQ(l.cgst, l.sgst);
                        EXPECT_GE(l.taxable, 0);
                        EXPECT_GE(l.cgst + l.igst, 0);
                    }
                }
            }
        }
    }
}

TEST(GstMathTest, PurchaseLines) {
    const struct {
        const char* name;
        int discountBp, rateBp;
        bool interState;
        qint64 qty, rate;
        GstLine expected;
    } cases[] = {
        {"intra-state with discount", 500, 1200, false, 10, 4550, {45500, 2275, 43225, 2594, 2594, 0, 48413}},
        {"inter-state with discount", 500, 1200, true, 10, 4550, {45500, 2275, 43225, 0, 0, 5187, 48412}},
        {"no tax", 0, 0, false, 3, 100, {300, 0, 300, 0, 0, 0, 300}},
        {"half a paisa of tax rounds up", 0, 100, false, 1, 100, {100, 0, 100, 1, 1, 0, 102}},
        {"a quarter paisa of tax rounds down", 0, 1800, false, 1, 25, {25, 0, 25, 2, 2, 0, 29}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tax is added on top and each half is rounded on its own: 43225 at 6% is 2593.5, rounded
        // to 2594 twice, giving 48413 within a state against 48412 across states with one rounded
        // 5187.
        EXPECT_EQ(GstMath::purchaseLine(c.discountBp, c.rateBp, c.interState, c.qty, c.rate), c.expected);
    }
}

TEST(GstMathTest, TotalsRoundToWholeRupees) {
    const auto lineWithNet = [](qint64 net) {
        return GstLine{net, 0, net, 0, 0, 0, net};
    };
    const struct {
        QList<qint64> nets;
        qint64 total;
        qint64 roundOff;
    } cases[] = {
        {{12345}, 12300, -45},
        {{12350}, 12400, 50},
        {{49}, 0, -49},
        {{50}, 100, 50},
        {{12000, 345}, 12300, -45},
        {{}, 0, 0},
        // A negative document (all returns) rounds like its mirror image.
        {{-12345}, -12300, 45},
        {{-12350}, -12400, -50},
    };
    for (const auto& c : cases) {
        QList<GstLine> lines;
        for (qint64 n : c.nets)
            lines.append(lineWithNet(n));
        // The nets are summed first and only the total is rounded to the nearest 100 paise, half
        // away from zero; roundOff is the rounded total minus that sum.
        const GstTotals t = GstMath::totals(lines);
        SCOPED_TRACE(c.total);
        EXPECT_EQ(t.total, c.total);
        EXPECT_EQ(t.roundOff, c.roundOff);
    }

    const QList<GstLine> lines{GstMath::line(1000, 1200, false, 3500, 10, 3),
                               GstMath::line(0, 1800, false, 11800, 1, 1)};
    // Nets 945 and 11800 sum to 12745, which rounds to 12700 with a round-off of -45; every other
    // field is the plain sum of the two lines.
    EXPECT_EQ(GstMath::totals(lines), (GstTotals{12850, 105, 10843, 951, 951, 0, -45, 12700}));
    // An empty document gives all-zero totals.
    EXPECT_EQ(GstMath::totals({}), GstTotals{});
}

TEST(GstMathTest, FinancialYear) {
    const struct {
        QDate date;
        const char* expected;
    } cases[] = {
        {QDate(2025, 3, 31), "24-25"},  {QDate(2025, 4, 1), "25-26"}, {QDate(2000, 1, 15), "99-00"},
        {QDate(1999, 12, 31), "99-00"}, {QDate(2009, 4, 1), "09-10"}, {QDate(2100, 2, 1), "99-00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // A financial year starts on 1 April and is named by two-digit years, so 2025-03-31 is in
        // "24-25" and the years wrap through "99-00".
        EXPECT_EQ(GstMath::financialYear(c.date).toStdString(), c.expected);
    }
}
