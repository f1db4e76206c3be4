/*
 * Checks parseJsonDate on bare dates, wall times and instants with offsets. Each accepted text
 * must give the expected instant and come back as local time. Each malformed, impossible or
 * trailing-garbage text must give no value. The zone is pinned so that bare dates and wall times,
 * read as local, name one fixed instant.
 */
#include "data/models/JsonDate.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

// Builds expected instants in UTC, so offset cases can be written as UTC wall times; only epoch
// milliseconds are compared.
QDateTime utc(int y, int m, int d, int h, int min, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), QTimeZone::utc());
}

} // namespace

TEST(JsonDateTest, ReadsDatesAndInstants) {
    testsupport::ScopedTimeZone zone("Asia/Kolkata");
    struct Case {
        const char* text;
        std::optional<QDateTime> expected;
    };
    // Offsets are subtracted: 18:30+05:30 is 13:00 UTC and 18:30-0100 is 19:30 UTC. Fractions are
    // cut to milliseconds, so .123456 gives 123 ms and .5 gives 500 ms. A lower-case z is accepted
    // like Z.
    const Case cases[] = {
        {"2024-05-01", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
        {"2024-05-01T18:30:00Z", utc(2024, 5, 1, 18, 30)},
        {"2024-05-01T18:30:00z", utc(2024, 5, 1, 18, 30)},
        {"2024-05-01T18:30:00+05:30", utc(2024, 5, 1, 13, 0)},
        {"2024-05-01T18:30:00-0100", utc(2024, 5, 1, 19, 30)},
        {"2024-05-01T18:30:00.123456Z", utc(2024, 5, 1, 18, 30, 0, 123)},
        {"2024-05-01T18:30:00.5Z", utc(2024, 5, 1, 18, 30, 0, 500)},
        {"2024-05-01 10:15:30", QDateTime(QDate(2024, 5, 1), QTime(10, 15, 30))},
        {"2024-05-01T10:15", QDateTime(QDate(2024, 5, 1), QTime(10, 15))},
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2025-02-29", std::nullopt},
        {"2025-04-31", std::nullopt},
        {"2025-13-01", std::nullopt},
        {"2025-00-10", std::nullopt},
        {"2025-01-01T24:00:00Z", std::nullopt},
        {"2025-01-01T10:60:00Z", std::nullopt},
        {"2025-1-1", std::nullopt},
        {"01/05/2024", std::nullopt},
        {"2024-05-01garbage", std::nullopt},
        {"", std::nullopt},
        {"12", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDateTime> got = parseJsonDate(QString::fromUtf8(c.text));
        // ASSERT ends the test at a mismatch, so the dereferences below only run when both sides
        // hold a value.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got)
            continue;
        EXPECT_EQ(got->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch());
        // Every result is handed back as local time, even when the text named UTC or an offset.
        EXPECT_EQ(got->timeSpec(), Qt::LocalTime);
    }
}
