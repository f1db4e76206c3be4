#include "core/Money.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Every figure the app turns into paise or basis points goes through one conversion; these are the
// cases the stock store, the purchase body, the invoice drafts and the percent fields each checked.
TEST(MoneyTest, RupeesAndPercentagesBecomeHundredthsHalfAwayFromZero) {
    const struct {
        double value;
        std::optional<qint64> hundredths;
    } cases[] = {
        // Halves on the decimal value as written, not on its binary neighbour.
        {1.005, 101},
        {-1.005, -101},
        {2.675, 268},
        {35.555, 3556},
        {12.345, 1235},
        {12.005, 1201},
        {0.125, 13},
        {-0.125, -13},
        {0.005, 1},
        {-0.005, -1},
        {0.0049, 0},
        {0.004, 0},
        {1e-7, 0},
        {0.1 + 0.2, 30},
        {19.99, 1999},
        {19.999, 2000},
        {7.5, 750},
        {120, 12000},
        {100, 10000},
        {0, 0},
        {-0.0, 0},
        {123456789.99, 12345678999},
        // One rule for bounds: finite and at most 10^12 in magnitude.
        {1e12, 100'000'000'000'000},
        {-1e12, -100'000'000'000'000},
        {1.000001e12, std::nullopt},
        {1e300, std::nullopt},
        {kInf, std::nullopt},
        {-kInf, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::paise(c.value), c.hundredths);
        EXPECT_EQ(Money::basisPoints(c.value), c.hundredths);
    }
}

TEST(MoneyTest, PercentTextBecomesBasisPoints) {
    const struct {
        QString text;
        std::optional<qint64> bp;
    } cases[] = {
        {"18 %", 1800},
        {"18", 1800},
        {"%", 0},
        {"", 0},
        {"  ", 0},
        {"100", 10000},
        {"100.01", std::nullopt},
        {"abc", std::nullopt},
        {"12.5", 1250},
        {"0.125", 13},
        {"1.005", 101},
        {"1.005 %", 101},
        {"12.005%", 1201},
        {" 7.5% ", 750},
        {QStringLiteral("\u00A05\u00A0%"), 500},
        {"-1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"12,5", std::nullopt},
        {"1 8", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Money::basisPointsFromText(c.text), c.bp);
    }
}

TEST(MoneyTest, RoundToPaiseKeepsRupeesAndLeavesRefusedValuesAlone) {
    EXPECT_EQ(Money::roundToPaise(1.005), 1.01);
    EXPECT_EQ(Money::roundToPaise(2.675), 2.68);
    EXPECT_EQ(Money::roundToPaise(-0.125), -0.13);
    EXPECT_EQ(Money::roundToPaise(27), 27.0);
    EXPECT_EQ(Money::roundToPaise(1e300), 1e300);
    EXPECT_TRUE(std::isnan(Money::roundToPaise(std::nan(""))));
}

} // namespace
