/*
 * Checks parseRupees(), which turns typed text into paise. A leading rupee sign and surrounding
 * spaces are allowed, and commas are ignored wherever they fall ("1,2,3" is 123 rupees). The
 * decimal digits as typed are rounded half away from zero. Negatives, letters, repeated points,
 * nan and inf are refused, and so is anything above 10^9 rupees. Text with no digits at all gives
 * no value, not zero.
 */
#include "core/Rupees.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(RupeesTest, ParseRupees) {
    const struct {
        const char* text;
        std::optional<qint64> paise;
    } cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"₹", std::nullopt},
        {",", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12a", std::nullopt},
        {"-5", std::nullopt},
        {"1,250.50", 125050},
        {"1,2,3", 12300},
        {"₹99", 9900},
        {" ₹ 1,000 ", 100000},
        {"99.999", 10000},
        {"2.675", 268},
        {"1.005", 101}, // as typed, not as the double nearest to it
        {"0", 0},
        {"120", 12000},
        {"1000000000", 100000000000},
        {"1000000000.01", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseRupees(QString::fromUtf8(c.text)), c.paise);
    }
}
