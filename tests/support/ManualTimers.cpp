/*
 * ManualTimer fires only on explicit fire() calls. ManualTimers' factory records each timer it
 * makes as a QPointer, so at(i) reaches the i-th one while its owner keeps it.
 */
#include "support/ManualTimers.h"

#include <stdexcept>
#include <string>

namespace testsupport {

void ManualTimer::start() {
    m_active = true;
    ++m_starts;
}

bool ManualTimer::fire() {
    if (!m_active)
        return false;
    if (m_singleShot)
        m_active = false;
    Q_EMIT timeout();
    return true;
}

TimerFactory ManualTimers::factory() {
    return [this] {
        auto timer = std::make_unique<ManualTimer>();
        m_made.emplace_back(timer.get());
        return timer;
    };
}

ManualTimer& ManualTimers::at(std::size_t i) const {
    // A deleted timer leaves a null entry whose index stays taken, so at throws for that index.
    if (i >= m_made.size() || !m_made[i])
        throw std::out_of_range("no manual timer " + std::to_string(i));
    return *m_made[i];
}

} // namespace testsupport
