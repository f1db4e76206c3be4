/*
 * Adapts QTimer to the Timer interface by forwarding its timeout signal, and provides the
 * factories and a coroutine wait built on them.
 */
#include "core/Timer.h"

#include <QCoro/QCoroSignal>

QtTimer::QtTimer(QObject* parent)
    : Timer(parent) {
    connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

std::unique_ptr<Timer> makeQtTimer() {
    return std::make_unique<QtTimer>();
}

std::unique_ptr<Timer> makePreciseTimer() {
    auto timer = std::make_unique<QtTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

QCoro::Task<> waitFor(TimerFactory makeTimer, std::chrono::milliseconds interval) {
    const std::unique_ptr<Timer> timer = makeTimer();
    timer->setSingleShot(true);
    timer->setInterval(interval);
    timer->start();
    // The timer belongs to the coroutine frame, so it stays alive until its timeout resumes the
    // wait.
    co_await qCoro(timer.get(), &Timer::timeout);
}
