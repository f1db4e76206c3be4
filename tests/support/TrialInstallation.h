#pragma once

#include "core/Clock.h"
#include "data/repositories/MedicineRepository.h"
#include "services/AuthService.h"
#include "support/TempDatabase.h"
#include "sync/SyncEngine.h"

#include <QSettings>
#include <QString>

#include <memory>
#include <vector>

namespace trial {
class TrialServer;
}

namespace testsupport {

// One installation of the program against the trial server, for end-to-end tests: preferences,
// session (its token in memory), database, stock store and a sync engine that pushes on request.
class TrialInstallation {
public:
    TrialInstallation(const trial::TrialServer& server, const QString& name,
                      const Clock& clock = SystemClock::instance());
    ~TrialInstallation();

    // One push and pull, awaited.
    void sync();
    [[nodiscard]] std::vector<Medicine> stock();

    TempDatabase m_db{QStringLiteral("tovrin.db")};
    QSettings m_prefs;
    AuthService m_auth;
    MedicineRepository m_repo;
    std::unique_ptr<SyncEngine> m_sync;
};

} // namespace testsupport
