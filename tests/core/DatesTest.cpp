#include "core/Dates.h"
#include "core/LocalDateCache.h"

#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::localDateTime;
using testsupport::ScopedTimeZone;

TEST(DatesTest, DateOnlyDropsTheTimeOfDay) {
    const QDateTime late = localDateTime(2025, 3, 31, 23, 59, 59);
    EXPECT_EQ(dateOnly(late), QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
    EXPECT_EQ(dateOnly(dateOnly(late)), dateOnly(late));
    EXPECT_EQ(localMidnight(QDate(2024, 2, 29)), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

TEST(DatesTest, DayCountsAreCalendarDays) {
    const struct {
        QDateTime from;
        QDateTime to;
        qint64 days;
    } cases[] = {
        {localDateTime(2025, 3, 1, 0, 0), localDateTime(2025, 3, 1, 23, 59), 0},
        {localDateTime(2025, 3, 1, 23, 59), localDateTime(2025, 3, 2, 0, 1), 1},
        {localDateTime(2025, 3, 2, 0, 1), localDateTime(2025, 3, 1, 23, 59), -1},
        {localDateTime(2024, 2, 28), localDateTime(2024, 3, 1), 2},
        {localDateTime(2025, 12, 31), localDateTime(2026, 1, 1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " -> " +
                     c.to.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(calendarDaysBetween(c.from, c.to), c.days);
    }
    EXPECT_EQ(addCalendarDays(localDateTime(2025, 3, 1, 15, 30), -1), localMidnight(QDate(2025, 2, 28)));
    EXPECT_EQ(addCalendarDays(localDateTime(2025, 1, 31), 30), localMidnight(QDate(2025, 3, 2)));
}

TEST(DatesTest, DayCountsSurviveDaylightSaving) {
    ScopedTimeZone london("Europe/London");
    const QDateTime from = localMidnight(QDate(2025, 3, 25));
    const QDateTime to = localMidnight(QDate(2025, 4, 4));
    // The clocks go forward on 30 March, so the span is an hour short of ten days.
    ASSERT_EQ(from.msecsTo(to), 10 * 86'400'000LL - 3'600'000LL);
    EXPECT_EQ(calendarDaysBetween(from, to), 10);

    // And back on 26 October: an hour more than ten days, still ten calendar days.
    EXPECT_EQ(calendarDaysBetween(localMidnight(QDate(2025, 10, 20)), localMidnight(QDate(2025, 10, 30))),
              10);
    EXPECT_EQ(addCalendarDays(localDateTime(2025, 3, 29, 12), 1), QDateTime(QDate(2025, 3, 30), QTime(0, 0)));
}

TEST(DatesTest, MidnightInsideADaylightSavingGapStillGivesTheDay) {
    // Havana moves its clocks from 00:00 to 01:00, so 9 March 2025 has no midnight.
    ScopedTimeZone havana("America/Havana");
    const QDateTime start = dateOnly(localDateTime(2025, 3, 9, 15));
    ASSERT_TRUE(start.isValid());
    EXPECT_EQ(start.date(), QDate(2025, 3, 9));
    EXPECT_EQ(start.time(), QTime(1, 0));
    EXPECT_EQ(calendarDaysBetween(localDateTime(2025, 3, 8), start), 1);
}

TEST(DatesTest, EpochMillisecondsRoundTripAsLocalTime) {
    const QDateTime local = localDateTime(2025, 6, 1, 0, 0);
    const qint64 ms = epochMs(local);
    EXPECT_EQ(localFromEpochMs(ms), local);
    EXPECT_EQ(localFromEpochMs(ms).timeSpec(), Qt::LocalTime);
    EXPECT_EQ(localFromEpochMs(0).toUTC(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
}

// More distinct values than the cache's slots or its memory, asked in an order that makes them
// collide and asked again: every answer is the exact conversion of its own milliseconds.
TEST(DatesTest, LocalDateCacheAnswersExactlyPastItsSlotsAndItsMemory) {
    ScopedTimeZone kolkata("Asia/Kolkata");
    LocalDateCache cache;
    const qint64 firstDay = epochMs(localDateTime(2023, 6, 1, 0, 0));
    constexpr qint64 kDay = 86'400'000;
    const qint64 distinct = qint64(LocalDateCache::kRemembered) + 1500;
    for (int pass = 0; pass < 2; ++pass) {
        for (qint64 i = 0; i < distinct; ++i) {
            // Days in a scattered order, and now and then a millisecond later than a day seen before.
            const qint64 ms = firstDay + (i * 37 % distinct) * kDay + (i % 7 == 0 ? 1 : 0);
            const QDateTime& local = cache.local(ms);
            ASSERT_EQ(epochMs(local), ms) << i;
            ASSERT_EQ(local.timeSpec(), Qt::LocalTime);
        }
    }
    EXPECT_EQ(cache.local(firstDay), localDateTime(2023, 6, 1, 0, 0));
}
