#pragma once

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
