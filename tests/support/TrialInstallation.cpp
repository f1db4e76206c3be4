/*
 * Wires one client installation against the trial server. Preferences and the database share one
 * temporary folder. The session is initialised first; then a sync engine is built that reads the
 * session through callbacks and is woken by each queued outbox notice.
 */
#include "support/TrialInstallation.h"

#include "data/repositories/OutboxNotifier.h"
#include "support/AwaitTask.h"
#include "support/InMemoryTokenStore.h"
#include "support/trial/TrialServer.h"

#include <QCoreApplication>

namespace testsupport {

// m_db is declared first, so its folder exists when m_prefs is built from it.
TrialInstallation::TrialInstallation(const trial::TrialServer& server, const QString& name,
                                     const Clock& clock)
    : m_prefs(m_db.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat)
    , m_auth(name, m_prefs, std::make_unique<InMemoryTokenStore>(), ApiClientOptions{server.baseUrl(), 0.5})
    , m_repo(m_db.helper(), clock) {
    awaitTask(m_auth.init());
    SyncEngineOptions options;
    options.api = {server.baseUrl(), 0.5};
    m_sync = std::make_unique<SyncEngine>(
        [name]() -> QCoro::Task<QString> { co_return name; }, [this] { return m_auth.token(); },
        [this] { return m_auth.email(); }, [this] { return m_auth.userId(); }, m_db.helper(), options, clock);
    QObject::connect(&m_db.helper().outboxNotifier(), &OutboxNotifier::queued, m_sync.get(),
                     &SyncEngine::onLocalChange);
    m_sync->setOnSessionRejected(m_auth.sessionRejectedHook());
}

// The engine, whose callbacks hold this, goes before the session and the database it reads.
TrialInstallation::~TrialInstallation() {
    m_sync.reset();
    QCoreApplication::processEvents(); // deferred deletes and queued outbox notices
}

void TrialInstallation::sync() {
    awaitTask(m_sync->syncNow());
}

std::vector<Medicine> TrialInstallation::stock() {
    return awaitTask(m_repo.getAll());
}

} // namespace testsupport
