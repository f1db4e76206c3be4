/*
 * Tests the month list used for GST returns: recentMonths gives 24 first-of-month dates, newest
 * first, starting from the given day's own month, and monthKey formats a month as a zero-padded
 * "yyyy-MM" key.
 */
#include "domain/GstMonths.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(GstMonthsTest, TwentyFourFirstDaysNewestFirstAcrossYearEnds) {
    const struct {
        QDate day;
        QDate first;
        QDate third;
        QDate last;
    } cases[] = {
        {QDate(2026, 3, 10), QDate(2026, 3, 1), QDate(2026, 1, 1), QDate(2024, 4, 1)},
        {QDate(2026, 1, 31), QDate(2026, 1, 1), QDate(2025, 11, 1), QDate(2024, 2, 1)},
        {QDate(2026, 2, 1), QDate(2026, 2, 1), QDate(2025, 12, 1), QDate(2024, 3, 1)},
        {QDate(2025, 12, 31), QDate(2025, 12, 1), QDate(2025, 10, 1), QDate(2024, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        const QList<QDate> months = GstMonths::recentMonths(c.day);
        ASSERT_EQ(months.size(), 24);
        EXPECT_EQ(months.first(), c.first);
        EXPECT_EQ(months.at(2), c.third);
        EXPECT_EQ(months.last(), c.last);
        for (const QDate& month : months)
            EXPECT_EQ(month.day(), 1);
    }
}

TEST(GstMonthsTest, MonthKeyPadsYearAndMonth) {
    EXPECT_EQ(GstMonths::monthKey(QDate(2026, 3, 10)), QStringLiteral("2026-03"));
    EXPECT_EQ(GstMonths::monthKey(QDate(2025, 12, 1)), QStringLiteral("2025-12"));
    // A three-digit year is padded to four digits.
    EXPECT_EQ(GstMonths::monthKey(QDate(987, 7, 4)), QStringLiteral("0987-07"));
}

} // namespace
