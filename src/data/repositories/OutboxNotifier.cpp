/*
 * Posts the `queued` signal from any thread onto this object's thread.
 */
#include "data/repositories/OutboxNotifier.h"

#include <QMetaObject>

void OutboxNotifier::post() {
    QMetaObject::invokeMethod(this, &OutboxNotifier::queued, Qt::QueuedConnection);
}
