#include "core/Timer.h"

QtTimer::QtTimer(QObject* parent)
    : Timer(parent) {
    connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

std::unique_ptr<Timer> makeQtTimer() {
    return std::make_unique<QtTimer>();
}
