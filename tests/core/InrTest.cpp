/*
 * Checks Inr's integer formatting: amounts in paise, rates in basis points. format() turns paise
 * into rupees with two decimals, Indian grouping and an optional rupee sign after the minus.
 * group() groups a plain integer, and percent() divides basis points by one hundred, dropping
 * trailing zeros. words() spells an amount in the Indian system, with crore, lakh and thousand.
 * All four must cope with the full qint64 range, where the most negative value cannot simply be
 * negated.
 */
#include "core/Inr.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

TEST(InrTest, Format) {
    const struct {
        qint64 paise;
        bool symbol;
        QString expected;
    } cases[] = {
        {0, true, QStringLiteral("₹0.00")},
        {99, true, QStringLiteral("₹0.99")},
        {-5, true, QStringLiteral("-₹0.05")},
        {-123456, true, QStringLiteral("-₹1,234.56")},
        {12345678, true, QStringLiteral("₹1,23,456.78")},
        {100000, false, QStringLiteral("1,000.00")},
        {-100000, false, QStringLiteral("-1,000.00")},
        {100, true, QStringLiteral("₹1.00")},
        {std::numeric_limits<qint64>::max(), true, QStringLiteral("₹92,23,37,20,36,85,47,758.07")},
        {std::numeric_limits<qint64>::min(), true, QStringLiteral("-₹92,23,37,20,36,85,47,758.08")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paise);
        EXPECT_EQ(Inr::format(c.paise, c.symbol), c.expected);
    }
}

TEST(InrTest, Group) {
    const struct {
        qint64 value;
        QString expected;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1,000"},
        {100000, "1,00,000"},
        {1234567, "12,34,567"},
        {-1234567, "-12,34,567"},
        {12345678, "1,23,45,678"},
        {std::numeric_limits<qint64>::min(), "-92,23,37,20,36,85,47,75,808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Inr::group(c.value), c.expected);
    }
}

TEST(InrTest, Percent) {
    const struct {
        qint64 bp;
        QString expected;
    } cases[] = {
        {1800, "18%"}, {0, "0%"},    {1200, "12%"},   {1205, "12.05%"}, {1250, "12.5%"},
        {25, "0.25%"}, {5, "0.05%"}, {10000, "100%"}, {1210, "12.1%"},  {-1250, "-12.5%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bp);
        EXPECT_EQ(Inr::percent(c.bp), c.expected);
    }
}

TEST(InrTest, Words) {
    const struct {
        qint64 paise;
        QString expected;
    } cases[] = {
        {12345678,
         "Rupees One Lakh Twenty Three Thousand Four Hundred Fifty Six and Seventy Eight Paise Only"},
        {0, "Rupees Zero Only"},
        {50, "Rupees Zero and Fifty Paise Only"},
        {-100, "Minus Rupees One Only"},
        {100100, "Rupees One Thousand One Only"},
        {10000000000, "Rupees Ten Crore Only"},
        {100000000000, "Rupees One Hundred Crore Only"},
        {1000000000000, "Rupees One Thousand Crore Only"},
        {11100, "Rupees One Hundred Eleven Only"},
        {99999, "Rupees Nine Hundred Ninety Nine and Ninety Nine Paise Only"},
        {2000000, "Rupees Twenty Thousand Only"},
        {1900001, "Rupees Nineteen Thousand and One Paise Only"},
        {123456789012,
         "Rupees One Hundred Twenty Three Crore Forty Five Lakh Sixty Seven Thousand Eight Hundred "
         "Ninety and Twelve Paise Only"},
        // The crore count is itself spelled in crores, lakhs and thousands; no overflow at the extreme.
        {std::numeric_limits<qint64>::min(),
         "Minus Rupees Nine Hundred Twenty Two Crore Thirty Three Lakh Seventy Two Thousand Thirty Six Crore "
         "Eighty "
         "Five Lakh Forty Seven Thousand Seven Hundred Fifty Eight and Eight Paise Only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paise);
        EXPECT_EQ(Inr::words(c.paise), c.expected);
    }
}
