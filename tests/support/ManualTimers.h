#pragma once

#include "core/Timer.h"

#include <QPointer>

#include <chrono>
#include <vector>

namespace testsupport {

// A Timer that only fires when the test says so: no sleeping until an interval has passed.
class ManualTimer final : public Timer {
    Q_OBJECT
public:
    void setInterval(std::chrono::milliseconds interval) override { m_interval = interval; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    void start() override;
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }

    // As if the interval had passed: when active, a single-shot timer stops and timeout is emitted.
    // Answers whether it fired.
    bool fire();

    [[nodiscard]] std::chrono::milliseconds interval() const { return m_interval; }
    [[nodiscard]] bool isSingleShot() const { return m_singleShot; }
    // How often start() was called: each call restarts the interval.
    [[nodiscard]] int starts() const { return m_starts; }

private:
    std::chrono::milliseconds m_interval{0};
    bool m_singleShot = false;
    bool m_active = false;
    int m_starts = 0;
};

// Hands out ManualTimers through factory() and keeps sight of them in the order they were made;
// their owners keep them alive.
//
//     testsupport::ManualTimers timers;
//     options.makeTimer = timers.factory();
//     SyncEngine engine(..., options, clock);
//     timers.at(1).fire(); // the engine's second timer
class ManualTimers {
public:
    [[nodiscard]] TimerFactory factory();
    // The i-th timer made; fails the test when there is none (or it is gone).
    [[nodiscard]] ManualTimer& at(std::size_t i) const;
    [[nodiscard]] std::size_t count() const { return m_made.size(); }

private:
    std::vector<QPointer<ManualTimer>> m_made;
};

} // namespace testsupport
