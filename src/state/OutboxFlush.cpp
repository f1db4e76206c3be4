/*
 * Runs the bounded wait: with nothing queued it answers false without syncing; otherwise it starts
 * one run detached and polls until that run has completed and the engine is idle, or the deadline
 * fires.
 */
#include "state/OutboxFlush.h"

#include "core/Spawn.h"

#include <QCoroSignal>

#include <memory>

namespace {

struct WaitState {
    bool runEnded = false;
    bool timedOut = false;
};

QCoro::Task<> startRun(std::function<QCoro::Task<>()> syncNow, std::shared_ptr<WaitState> state) {
    co_await syncNow();
    state->runEnded = true;
}

} // namespace

QCoro::Task<bool> OutboxFlush::run(Sync sync, TimerFactory makeTimer, bool unsyncedBatches) {
    if (!unsyncedBatches) {
        const qint64 pending = co_await sync.countPending();
        if (pending == 0)
            co_return false;
    }
    // Shared, so a run still going after the deadline writes to state that is still alive.
    auto state = std::make_shared<WaitState>();
    const std::unique_ptr<Timer> deadline = makeTimer();
    deadline->setSingleShot(true);
    deadline->setInterval(kDeadline);
    QObject::connect(deadline.get(), &Timer::timeout, [state] { state->timedOut = true; });
    const std::unique_ptr<Timer> poll = makeTimer();
    poll->setInterval(kPoll);
    deadline->start();
    spawn(nullptr, startRun(sync.syncNow, state));
    poll->start();
    // Idle is checked as well, because the engine may run again after the awaited run has
    // completed.
    while (!state->timedOut && !(state->runEnded && !sync.isSyncing()))
        co_await qCoro(poll.get(), &Timer::timeout);
    co_return true;
}
