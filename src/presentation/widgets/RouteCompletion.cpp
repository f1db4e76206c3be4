/*
 * Keeps the first result only and resumes a waiting coroutine later through the event loop.
 */
#include "presentation/widgets/RouteCompletion.h"

#include <QCoreApplication>
#include <QMetaObject>

void RouteCompletion::complete(const QVariant& result) {
    if (m_result)
        return;
    m_result = result;
    if (!m_waiter)
        return;
    const std::coroutine_handle<> waiter = m_waiter;
    // Cleared before queuing, so the coroutine is resumed only once.
    m_waiter = {};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}
