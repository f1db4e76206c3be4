/*
 * Tests the GST state table, which is ordered by code from 01 to 38 and then 97, and label(),
 * which joins a known code with its name and passes anything else back unchanged.
 */
#include "domain/GstStates.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(GstStatesTest, TableHoldsCodes01To38And97InOrder) {
    QStringList codes;
    for (const auto& entry : GstStates::names())
        codes << entry.first;
    QStringList expected;
    for (int i = 1; i <= 38; ++i)
        expected << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    expected << QStringLiteral("97");
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(GstStates::nameOf("26"), QStringLiteral("Dadra and Nagar Haveli and Daman and Diu"));
    EXPECT_EQ(GstStates::nameOf("28"), QStringLiteral("Andhra Pradesh (before 2014)"));
    EXPECT_EQ(GstStates::nameOf("97"), QStringLiteral("Other Territory"));
}

TEST(GstStatesTest, Label) {
    EXPECT_EQ(GstStates::label("27"), "27 - Maharashtra");
    EXPECT_EQ(GstStates::label("01"), "01 - Jammu and Kashmir");
    // An unknown code, an unpadded one and the empty string are returned as given rather than
    // rejected.
    EXPECT_EQ(GstStates::label("99"), "99");
    EXPECT_EQ(GstStates::label("7"), "7");
    EXPECT_EQ(GstStates::label(""), "");
}
