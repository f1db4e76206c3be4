/*
 * Tests the expiry alert plan and its notification text. batchExpiring makes one batch expiring at
 * 15:45 on a date, and plan() converts the AlertDays to date and count triples while checking each
 * day falls on local midnight. From the cases, a batch gives an "expiring" day warningDays before
 * its expiry and an "expired" day the day after it; only days after today and at most sixty
 * calendar days ahead are kept. Batches with no units, negative units or a deleted flag give
 * nothing. Counts for the same day add up, earliest day first.
 */
#include "domain/AlertPlan.h"

#include "support/MedicineBuilder.h"
#include "support/QtPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::localDateTime;
using testsupport::ScopedTimeZone;

namespace {

// The expiry is at 15:45, not midnight, so the plan must go by calendar day and not by the time of
// day.
Medicine batchExpiring(QDate expiry, int quantity = 5, bool deleted = false) {
    return testsupport::MedicineBuilder("b")
        .name("X")
        .quantity(quantity)
        .unit("Tablets")
        .expiry(QDateTime(expiry, QTime(15, 45)))
        .deleted(deleted);
}

// One planned alert day, reduced to its date and counts; the defaulted == lets EXPECT_EQ compare
// whole vectors.
struct Planned {
    QDate day;
    int expiring;
    int expired;
    bool operator==(const Planned&) const = default;
};

// googletest calls this to print a Planned in a failure message.
void PrintTo(const Planned& p, std::ostream* os) {
    *os << p.day.toString(Qt::ISODate).toStdString() << " expiring " << p.expiring << " expired "
        << p.expired;
}

std::vector<Planned> plan(const QList<Medicine>& medicines, const QDateTime& now, int warningDays) {
    std::vector<Planned> out;
    for (const AlertDay& d : planExpiryAlerts(medicines, now, warningDays)) {
        // Checked on every day the planner returns, so each case also checks that no time of day
        // leaks into a planned day.
        EXPECT_EQ(d.day, QDateTime(d.day.date(), QTime(0, 0))) << "an alert day is local midnight";
        out.push_back({d.day.date(), d.expiringCount, d.expiredCount});
    }
    return out;
}

} // namespace

TEST(AlertPlanTest, Plans) {
    // All relative cases count from 2025-03-01, so "today" below is that date.
    const QDateTime now = localDateTime(2025, 3, 1, 10, 0);
    const QDate today = now.date();
    const struct {
        const char* name;
        QList<Medicine> medicines;
        int warningDays;
        std::vector<Planned> expected;
    } cases[] = {
        {"window start and day after expiry",
         {batchExpiring(QDate(2025, 4, 15))},
         30,
         {{QDate(2025, 3, 16), 1, 0}, {QDate(2025, 4, 16), 0, 1}}},
        {"expiring tomorrow: only the expired day",
         {batchExpiring(today.addDays(1))},
         30,
         {{today.addDays(2), 0, 1}}},
        {"expired yesterday: its expired day is today", {batchExpiring(today.addDays(-1))}, 30, {}},
        {"expiring today", {batchExpiring(today)}, 30, {{today.addDays(1), 0, 1}}},
        {"warning days 0: window starts on the expiry day",
         {batchExpiring(today.addDays(10))},
         0,
         {{today.addDays(10), 1, 0}, {today.addDays(11), 0, 1}}},
        {"expired day 60 days ahead counts",
         {batchExpiring(today.addDays(59))},
         100,
         {{today.addDays(60), 0, 1}}},
        {"expired day 61 days ahead is dropped", {batchExpiring(today.addDays(60))}, 100, {}},
        {"expiring day 60 days ahead counts",
         {batchExpiring(today.addDays(90))},
         30,
         {{today.addDays(60), 1, 0}}},
        {"no units, negative units, deleted",
         {batchExpiring(QDate(2025, 3, 20), 0), batchExpiring(QDate(2025, 3, 20), -1),
          batchExpiring(QDate(2025, 3, 20), 5, true)},
         5,
         {}},
        {"same days add up, earliest first",
         {batchExpiring(QDate(2025, 4, 15)), batchExpiring(QDate(2025, 3, 10)),
          batchExpiring(QDate(2025, 4, 15)), batchExpiring(QDate(2025, 3, 15))},
         30,
         {{QDate(2025, 3, 11), 0, 1}, {QDate(2025, 3, 16), 2, 1}, {QDate(2025, 4, 16), 0, 2}}},
        {"warning window running back across months",
         {batchExpiring(QDate(2025, 5, 3))},
         45,
         {{QDate(2025, 3, 19), 1, 0}}},
    };
    // SCOPED_TRACE names the case in any failure, since every case runs through the same
    // EXPECT_EQ. Traced: expiry 2025-05-03 with 45 warning days gives 2025-03-19, while its
    // expired day 2025-05-04 is 64 days ahead and is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plan(c.medicines, now, c.warningDays), c.expected);
    }
}

TEST(AlertPlanTest, HorizonIsSixtyCalendarDaysAcrossDaylightSaving) {
    ScopedTimeZone london("Europe/London");
    // Clocks go back on 26 October: sixty 24-hour days from 1 October midnight end an hour before
    // 30 November begins, yet 30 November is the sixtieth calendar day.
    const QDateTime now = localDateTime(2025, 10, 1, 8, 0);
    // Expiry 29 November gives an expired day of 30 November, sixty calendar days after 1 October
    // (30 days to 31 October, then 30 more), so it is kept.
    EXPECT_EQ(plan({batchExpiring(QDate(2025, 11, 29))}, now, 100),
              (std::vector<Planned>{{QDate(2025, 11, 30), 0, 1}}));
    // Expiry 30 November puts the expired day on the sixty-first day, and its warning day falls
    // before today, so nothing is planned.
    EXPECT_TRUE(plan({batchExpiring(QDate(2025, 11, 30))}, now, 100).empty());

    // Clocks go forward on 30 March, so ten days back from 10 April crosses a 23-hour day and must
    // still land on 31 March at midnight.
    const QDateTime spring = localDateTime(2025, 3, 1, 8, 0);
    EXPECT_EQ(plan({batchExpiring(QDate(2025, 4, 10))}, spring, 10),
              (std::vector<Planned>{{QDate(2025, 3, 31), 1, 0}, {QDate(2025, 4, 11), 0, 1}}));
}

TEST(AlertPlanTest, Messages) {
    const struct {
        int expiring;
        int expired;
        const char* expected;
    } cases[] = {
        {1, 3, "1 medicine is now expiring soon and 3 medicines have expired. Tap to review."},
        {0, 2, "2 medicines have expired. Tap to review."},
        {0, 1, "1 medicine has expired. Tap to review."},
        {1, 0, "1 medicine is now expiring soon. Tap to review."},
        {4, 0, "4 medicines are now expiring soon. Tap to review."},
        {2, 1, "2 medicines are now expiring soon and 1 medicine has expired. Tap to review."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // A zero count drops its half of the sentence, a count of one takes the singular verb, and
        // two non-zero counts are joined with "and".
        EXPECT_EQ(AlertDay({.expiringCount = c.expiring, .expiredCount = c.expired}).message().toStdString(),
                  c.expected);
    }
}
