/*
 * Checks the D-Bus notification backend against a fixed clock. Before initialise, both schedule
 * and cancel throw. After it, schedule refuses present, past and null times, a repeated id
 * replaces its earlier entry, and cancelling an unknown id is silent.
 */
#include "services/DBusNotificationBackend.h"

#include <gtest/gtest.h>

namespace {

TEST(DBusNotificationBackendTest, SchedulesOnlyFutureTimesAfterSetUpAndCancelsById) {
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    DBusNotificationBackend backend(clock);
    const QDateTime later = clock.now().addDays(40); // beyond one timer's reach
    EXPECT_THROW(backend.schedule(1, "t", "b", later), NotificationError);
    EXPECT_THROW(backend.cancel(1), NotificationError);

    backend.initialise({"Quillora", "Quillora.MedicineStock", "guid"});
    // The fixed clock's now() counts as not in the future, so the lower bound on the due time is
    // strict.
    EXPECT_THROW(backend.schedule(1, "t", "b", clock.now()), NotificationError);
    EXPECT_THROW(backend.schedule(1, "t", "b", clock.now().addSecs(-60)), NotificationError);
    EXPECT_THROW(backend.schedule(1, "t", "b", QDateTime()), NotificationError);

    backend.schedule(1001, "t", "b", later);
    backend.schedule(2000, "t", "b", clock.now().addSecs(60));
    backend.schedule(2000, "t", "b2", clock.now().addSecs(120)); // replaces
    QList<int> pending = backend.pendingIds();
    // Sorted first because the order in which pendingIds() returns entries is not part of what is
    // asserted.
    std::sort(pending.begin(), pending.end());
    EXPECT_EQ(pending, (QList<int>{1001, 2000}));

    backend.cancel(2000);
    backend.cancel(4242); // unknown: no error
    EXPECT_EQ(backend.pendingIds(), QList<int>{1001});
}

} // namespace
