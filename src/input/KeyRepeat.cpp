/*
 * A release only notes its time stamp; a press repeats when marked so, or when it shares that
 * stamp at least kDelayMs after the last real press.
 */
#include "input/KeyRepeat.h"

#include <QKeyEvent>

bool KeyRepeat::repeats(const QKeyEvent& event) {
    const quint64 at = event.timestamp();
    if (event.type() == QEvent::KeyRelease) {
        m_releasedAt = at;
        return false;
    }
    const bool repeat = event.isAutoRepeat() || (m_releasedAt == at && at - m_pressedAt >= kDelayMs);
    if (!repeat)
        m_pressedAt = at;
    return repeat;
}
