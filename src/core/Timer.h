#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

// A timer its owner starts and stops, behind a seam so tests fire it by hand instead of sleeping
// (testsupport::ManualTimers). Services that wait take a TimerFactory and keep what it makes;
// the app's default, makeQtTimer, is a plain QTimer.
class Timer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setInterval(std::chrono::milliseconds interval) = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    // (Re)starts the interval.
    virtual void start() = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();
};

using TimerFactory = std::function<std::unique_ptr<Timer>()>;

// A Timer over QTimer.
class QtTimer final : public Timer {
    Q_OBJECT
public:
    explicit QtTimer(QObject* parent = nullptr);

    // Qt's default coarse timer may fire up to 5 % early; a precise one never fires early.
    void setTimerType(Qt::TimerType type) { m_timer.setTimerType(type); }
    [[nodiscard]] Qt::TimerType timerType() const { return m_timer.timerType(); }
    void setInterval(std::chrono::milliseconds interval) override { m_timer.setInterval(interval); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// The default factory: a QtTimer.
[[nodiscard]] std::unique_ptr<Timer> makeQtTimer();
// A QtTimer that never fires early, for a wait whose least length matters (a progress ring that
// must show for a while).
[[nodiscard]] std::unique_ptr<Timer> makePreciseTimer();

// Ends when `interval` has passed on a single-shot timer that `makeTimer` makes:
//
//     co_await waitFor(m_makeTimer, std::chrono::milliseconds(300));
[[nodiscard]] QCoro::Task<> waitFor(TimerFactory makeTimer, std::chrono::milliseconds interval);
