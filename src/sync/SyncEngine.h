#pragma once

#include "core/Clock.h"
#include "core/Timer.h"
#include "services/ApiClient.h"
#include "sync/AccountSwitch.h"
#include "sync/LocalDataChoice.h"
#include "sync/SyncIssue.h"
#include "sync/SyncStatus.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class DatabaseHelper;

// How a SyncEngine reaches the server and how often it runs. The app uses the defaults; tests
// shorten the periods and point the client at a fake server.
struct SyncEngineOptions {
    ApiClientOptions api;
    std::chrono::milliseconds period{60000};
    // The wait after the last queued local change.
    std::chrono::milliseconds debounce{2000};
    // Makes the period and debounce timers; tests hand in timers they fire themselves.
    TimerFactory makeTimer = makeQtTimer;
};

// Keeps the local stock tables in step with the server for the signed-in account. A run binds
// the database to the account, pushes the outbox in batches and settles every result, then pulls
// the server's changes page by page. Runs happen when started, every period, a short while after
// the last queued local change, and on syncNow(); one at a time, and calls during a run ask for
// exactly one more.
//
// Everything happens on the thread that owns the engine (the UI thread); the engine never shows
// anything. It emits changed() after its published state changes, and asks its two questions
// through signals: localDataChoiceNeeded() (answer with resolveLocalData) and
// accountSwitchNeeded() (answer with discardPreviousAccountChanges, or sign in again as the
// previous account).
//
//     SyncEngine sync(deviceIdGetter, [&] { return auth.token(); }, [&] { return auth.email(); },
//                     [&] { return auth.userId(); }, database, options, clock);
//     connect(&database.outboxNotifier(), &OutboxNotifier::queued, &sync, &SyncEngine::onLocalChange);
//     sync.setOnDataChanged([&] { stockView.reload(); });
//     sync.setOnSessionRejected([&](const QString& token) { auth.sessionRejected(token); });
//     sync.start();
class SyncEngine : public QObject {
    Q_OBJECT

public:
    using DeviceIdGetter = std::function<QCoro::Task<QString>()>;
    using TextGetter = std::function<std::optional<QString>()>;

    // The getters are read at the start of each run (the token exactly once per run). `db` and
    // `clock` must outlive the engine.
    SyncEngine(DeviceIdGetter getDeviceId, TextGetter getToken, TextGetter getEmail, TextGetter getUserId,
               DatabaseHelper& db, SyncEngineOptions options, const Clock& clock, QObject* parent = nullptr);
    ~SyncEngine() override;

    // Called after the local data changed beneath the screens: server rows applied, local data
    // cleared or queued again, a change kept.
    void setOnDataChanged(std::function<void()> callback);
    // Called with the token of a request the server refused with 401.
    void setOnSessionRejected(std::function<void(const QString& token)> callback);

    // Schedules runs (the period and local changes) and runs at once. Again while started,
    // restarts the period and runs.
    void start();
    // Cancels the schedule, both questions and a further run asked for, and abandons the current run at its
    // next step: nothing it receives afterwards is applied. Status, counts and issues stay as they were.
    void stop();

    // A committed local change waits in the outbox: while started, a run follows after the debounce
    // delay. The composition root connects OutboxNotifier::queued here.
    void onLocalChange();

    // One run; completes when it has ended (not the further run it may start). During a run it only
    // asks for one more and completes at once. Without a token it does nothing. Never throws.
    QCoro::Task<> syncNow();

    // The answer to localDataChoiceNeeded(); ignored when that question is not open. Errors reach
    // the caller.
    QCoro::Task<> resolveLocalData(LocalDataChoice choice);
    // Empties the local data of the previous account and binds the database anew; only while
    // pendingAccountSwitch() is set. Errors reach the caller.
    QCoro::Task<> discardPreviousAccountChanges();
    // "Use theirs" on a conflict, "Dismiss" on another refusal. Refreshes and notifies.
    QCoro::Task<> useTheirs(SyncIssue issue);
    // "Keep mine" on a conflict whose server copy is not deleted. Neither refreshes nor notifies:
    // the caller runs syncNow() right after.
    QCoro::Task<> keepMine(SyncIssue issue);

    [[nodiscard]] SyncStatus status() const { return m_status; }
    [[nodiscard]] qint64 pendingCount() const { return m_pendingCount; }
    // The outbox entries waiting right now, read from the database; pendingCount() is the figure
    // counted at the end of the last run. Errors reach the caller.
    [[nodiscard]] QCoro::Task<qint64> countPending() const;
    [[nodiscard]] const std::vector<SyncIssue>& issues() const { return m_issues; }
    // End of the last run in which push and pull both succeeded, local time.
    [[nodiscard]] const std::optional<QDateTime>& lastSyncedAt() const { return m_lastSyncedAt; }
    // Whole seconds since lastSyncedAt(), fraction cut off.
    [[nodiscard]] std::optional<qint64> secondsSinceSync() const;
    [[nodiscard]] bool needsLocalDataChoice() const { return m_needsLocalDataChoice; }
    [[nodiscard]] const std::optional<AccountSwitch>& pendingAccountSwitch() const {
        return m_pendingAccountSwitch;
    }
    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] bool isRunning() const { return m_running; }

Q_SIGNALS:
    void changed();
    // needsLocalDataChoice() has just become true.
    void localDataChoiceNeeded();
    // pendingAccountSwitch() has just been published (again only when its count or e-mail changed).
    void accountSwitchNeeded();

private:
    enum class Binding { proceed, wait, failed };
    enum class Step { done, failed };

    // Thrown inside a run that stop() abandoned, or whose engine is gone.
    struct Abandoned {};

    // Checked after every await of a run: once stop() has been called (or the engine is gone),
    // nothing the run receives is applied any more.
    class RunGuard {
    public:
        explicit RunGuard(SyncEngine* engine)
            : m_engine(engine)
            , m_generation(engine->m_generation) {}
        void check() const {
            if (!m_engine || m_engine->m_generation != m_generation)
                throw Abandoned{};
        }
        [[nodiscard]] bool engineAlive() const { return !m_engine.isNull(); }

    private:
        QPointer<SyncEngine> m_engine;
        quint64 m_generation;
    };

    QCoro::Task<> run(QString token);
    QCoro::Task<Binding> ensureLinked(const QString& token, const RunGuard& guard);
    QCoro::Task<Step> push(const QString& token, const RunGuard& guard);
    QCoro::Task<Step> pull(const QString& token, const RunGuard& guard);
    QCoro::Task<> refreshCounts();
    QCoro::Task<> link(std::optional<QString> userId, std::optional<QString> email);

    void setStatus(SyncStatus status);
    // The rule for a failed request: 0 is offline, anything else an error; 401 also tells
    // onSessionRejected the run's token.
    void offlineOrError(int httpStatus, const QString& token);
    void dataChanged();
    void scheduleSoon();
    void startDetached();
    [[nodiscard]] qint64 nowMs() const;

    DeviceIdGetter m_getDeviceId;
    TextGetter m_getToken;
    TextGetter m_getEmail;
    TextGetter m_getUserId;
    DatabaseHelper& m_db;
    const Clock& m_clock;
    ApiClient m_api;
    std::function<void()> m_onDataChanged;
    std::function<void(const QString&)> m_onSessionRejected;

    std::unique_ptr<Timer> m_periodic;
    std::unique_ptr<Timer> m_debounce;
    bool m_started = false;
    bool m_running = false;
    bool m_rerun = false;
    // Bumped by stop(); a run that started under another value applies nothing more.
    quint64 m_generation = 0;
    std::optional<QString> m_deviceId;

    SyncStatus m_status = SyncStatus::idle;
    qint64 m_pendingCount = 0;
    std::vector<SyncIssue> m_issues;
    std::optional<QDateTime> m_lastSyncedAt;
    bool m_needsLocalDataChoice = false;
    std::optional<AccountSwitch> m_pendingAccountSwitch;
};
