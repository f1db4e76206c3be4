/*
 * Checks that AppLifecycle emits resumed only when the app becomes active again after it was
 * active and then went away. Each case feeds a sequence of states to handleStateChange and counts
 * the signals.
 */
#include "app/AppLifecycle.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

TEST(AppLifecycleTest, ReportsOnlyARealReturnToTheForeground) {
    struct Case {
        const char* name;
        std::vector<Qt::ApplicationState> states;
        int resumed;
    };
    // The cases expect no signal for the first activation, and one per return however many away
    // states come between; for example, Active, Inactive, Suspended, Active gives 1.
    const Case cases[] = {
        {"first activation at start-up", {Qt::ApplicationActive}, 0},
        {"inactive before ever active", {Qt::ApplicationInactive, Qt::ApplicationActive}, 0},
        {"back after inactive", {Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationActive}, 1},
        {"back after hidden", {Qt::ApplicationActive, Qt::ApplicationHidden, Qt::ApplicationActive}, 1},
        {"several away states count once",
         {Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationSuspended, Qt::ApplicationActive},
         1},
        {"active twice in a row is no return",
         {Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationActive, Qt::ApplicationActive},
         1},
        {"two returns",
         {Qt::ApplicationActive, Qt::ApplicationInactive, Qt::ApplicationActive, Qt::ApplicationInactive,
          Qt::ApplicationActive},
         2},
        {"still away", {Qt::ApplicationActive, Qt::ApplicationInactive}, 0},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's name to any failure inside this loop body.
        SCOPED_TRACE(c.name);
        // Each case gets a fresh object, so no state carries over from one case to the next.
        AppLifecycle lifecycle(nullptr);
        QSignalSpy resumed(&lifecycle, &AppLifecycle::resumed);
        for (Qt::ApplicationState state : c.states)
            lifecycle.handleStateChange(state);
        EXPECT_EQ(resumed.count(), c.resumed);
    }
}
