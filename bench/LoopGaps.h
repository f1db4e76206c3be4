#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

// The longest time between two turns of the UI thread's event loop while it lives, seen by a timer
// due every millisecond (so it does not keep the thread busy itself): the longest the window could
// not answer the user.
class LoopGaps : public QObject {
public:
    LoopGaps() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
        m_timer.start();
        m_last = std::chrono::steady_clock::now();
    }
    // Counts the gap up to now as well, for work that ends without another turn.
    double longestMs() {
        turn();
        return m_longest * 1e3;
    }

private:
    void turn() {
        const auto now = std::chrono::steady_clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
    }

    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last;
    double m_longest = 0;
};
