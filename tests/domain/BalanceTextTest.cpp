/*
 * Checks how BalanceText words a balance held in paise: a positive balance is money to collect and
 * is marked Dr, a negative one is money to pay and is marked Cr, and zero reads "Settled" with no
 * side. Amounts use Indian digit grouping, so 12345678 paise reads ₹1,23,456.78.
 */
#include "domain/BalanceText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(BalanceTextTest, WordsAndSidesOfABalance) {
    const struct {
        qint64 paise;
        const char* words;
        const char* drCr;
    } cases[] = {
        {0, "Settled", "₹0.00"},
        {1, "₹0.01 to collect", "₹0.01 Dr"},
        {-1, "₹0.01 to pay", "₹0.01 Cr"},
        {-100, "₹1.00 to pay", "₹1.00 Cr"},
        {150050, "₹1,500.50 to collect", "₹1,500.50 Dr"},
        {-150050, "₹1,500.50 to pay", "₹1,500.50 Cr"},
        {-250000, "₹2,500.00 to pay", "₹2,500.00 Cr"},
        {12345678, "₹1,23,456.78 to collect", "₹1,23,456.78 Dr"},
        {std::numeric_limits<qint64>::min(), "₹92,23,37,20,36,85,47,758.08 to pay",
         "₹92,23,37,20,36,85,47,758.08 Cr"},
    };
    for (const auto& c : cases) {
        // The paise value labels any failure, since every case shares the same two checks.
        SCOPED_TRACE(c.paise);
        EXPECT_EQ(BalanceText::of(c.paise), QString::fromUtf8(c.words));
        EXPECT_EQ(BalanceText::drCr(c.paise), QString::fromUtf8(c.drCr));
    }
}

} // namespace
