#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>

// The longest time between two turns of the UI thread's event loop while it lives, seen by a timer
// due every millisecond (so it does not keep the thread busy itself): the longest the window could
// not answer the user. Beside it, the most processor time the UI thread spent between two turns: the
// same on a quiet machine, and without the turns other programs take on a busy one.
class LoopGaps : public QObject {
public:
    LoopGaps() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
        m_timer.start();
        m_last = std::chrono::steady_clock::now();
        m_lastCpu = threadCpuSeconds();
    }
    // Counts the gap up to now as well, for work that ends without another turn.
    double longestMs() {
        turn();
        return m_longest * 1e3;
    }
    double longestCpuMs() {
        turn();
        return m_longestCpu * 1e3;
    }

private:
    static double threadCpuSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

    void turn() {
        const auto now = std::chrono::steady_clock::now();
        m_longest = std::max(m_longest, std::chrono::duration<double>(now - m_last).count());
        m_last = now;
        const double cpu = threadCpuSeconds();
        m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    std::chrono::steady_clock::time_point m_last;
    double m_longest = 0;
    double m_lastCpu = 0;
    double m_longestCpu = 0;
};
