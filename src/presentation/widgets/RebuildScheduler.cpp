/*
 * Queues one zero-delay rebuild, however often schedule is called before it runs.
 */
#include "presentation/widgets/RebuildScheduler.h"

#include <QTimer>

RebuildScheduler::RebuildScheduler(QObject* owner, std::function<void()> rebuild)
    : QObject(owner)
    , m_rebuild(std::move(rebuild)) {}

void RebuildScheduler::schedule() {
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // A cancel() while the call is queued clears the flag, and the call then does nothing.
        if (!m_pending)
            return;
        m_pending = false;
        m_rebuild();
    });
}
