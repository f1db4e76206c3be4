#pragma once

#include "core/Timer.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

// Lets local stock changes still queued (a batch added on this device, a sale or adjustment not yet
// sent) reach the server before a bill is posted. When the outbox holds entries, or the bill sells a
// batch the server has not seen, it starts a sync run and waits until that run (and a further run
// it asked for) has ended, but never longer than kDeadline from the start; the sync's state is
// looked at every kPoll. A run is started, not awaited, so one that hangs cannot hold the bill.
//
//     const bool waited = co_await OutboxFlush::run(hooksOverTheSyncEngine, makeQtTimer,
//                                                   cart.hasUnsyncedBatches());
//
// The timers come from the factory, so tests fire them instead of sleeping.
class OutboxFlush {
public:
    OutboxFlush() = delete;

    static constexpr std::chrono::milliseconds kPoll{250};
    static constexpr std::chrono::milliseconds kDeadline{15000};

    // What the wait needs of the sync engine.
    struct Sync {
        // The outbox entries waiting now (asked of the database, not the last run's count).
        std::function<QCoro::Task<qint64>()> countPending;
        // One run; completes when it has ended.
        std::function<QCoro::Task<>()> syncNow;
        std::function<bool()> isSyncing;
    };

    // Answers whether it waited: false at once, without a sync, when nothing is queued and
    // `unsyncedBatches` is false. Errors of the outbox count reach the caller.
    static QCoro::Task<bool> run(Sync sync, TimerFactory makeTimer, bool unsyncedBatches);
};
