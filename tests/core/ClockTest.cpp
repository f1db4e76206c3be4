#include "core/Clock.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ClockTest, FixedClockGivesItsInstantAndDate) {
    // Advancing one second past 23:59:59 on 31 March rolls today over to 1 April, at midnight.
    FixedClock clock(testsupport::localDateTime(2025, 3, 31, 23, 59, 59));
    EXPECT_EQ(clock.today(), QDate(2025, 3, 31));
    clock.advanceMs(1000);
    EXPECT_EQ(clock.today(), QDate(2025, 4, 1));
    EXPECT_EQ(clock.now().time(), QTime(0, 0, 0));
}
