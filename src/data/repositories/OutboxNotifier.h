#pragma once

#include <QObject>

// Tells the layers above that committed changes wait in the outbox. The owner of the database
// creates one on the UI thread and hands it to its connection (SqliteConnection::setOutboxNotifier);
// the composition root connects `queued` to whoever pushes the outbox (the sync engine).
class OutboxNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Safe from any thread: `queued` follows on this object's thread, from its event loop. Commits
    // happen on the database worker while listeners live on the UI thread.
    void post();

Q_SIGNALS:
    void queued();
};
