/*
 * The production clock: the system's local current time, from one shared constant instance.
 */
#include "core/Clock.h"

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

const SystemClock& SystemClock::instance() {
    static const SystemClock clock;
    return clock;
}
