/*
 * Drives sync runs for the UI thread. A periodic timer, a single-shot debounce timer fed by local
 * changes, and start() all reach syncNow() through startDetached(); a request made during a run
 * sets m_rerun and becomes one more run at its end. run() gets the device id once, checks the
 * account binding, pushes and then pulls, sets the status, and finally refreshes the pending count
 * and issues before emitting changed(). stop() clears open questions and bumps m_generation, and
 * run() ends an abandoned run as idle. After each await, a QPointer check ends a coroutine whose
 * engine is gone before it touches members.
 */
#include "sync/SyncEngine.h"

#include "core/Spawn.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/SqliteConnection.h"
#include "sync/LocalRequeue.h"
#include "sync/SyncState.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <utility>

// Both timers lead to the same detached run. The debounce timer is single-shot, so one start gives
// at most one run.
SyncEngine::SyncEngine(DeviceIdGetter getDeviceId, TextGetter getToken, TextGetter getEmail,
                       TextGetter getUserId, DatabaseHelper& db, SyncEngineOptions options,
                       const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_getDeviceId(std::move(getDeviceId))
    , m_getToken(std::move(getToken))
    , m_getEmail(std::move(getEmail))
    , m_getUserId(std::move(getUserId))
    , m_db(db)
    , m_clock(clock)
    , m_api(std::move(options.api))
    , m_periodic(options.makeTimer())
    , m_debounce(options.makeTimer()) {
    m_periodic->setInterval(options.period);
    m_debounce->setInterval(options.debounce);
    m_debounce->setSingleShot(true);
    // A timer firing while a run is active only sets m_rerun, through syncNow().
    connect(m_periodic.get(), &Timer::timeout, this, &SyncEngine::startDetached);
    connect(m_debounce.get(), &Timer::timeout, this, &SyncEngine::startDetached);
}

SyncEngine::~SyncEngine() {
    stop();
}

void SyncEngine::setOnDataChanged(std::function<void()> callback) {
    m_onDataChanged = std::move(callback);
}

void SyncEngine::setOnSessionRejected(std::function<void(const QString&)> callback) {
    m_onSessionRejected = std::move(callback);
}

// The first run starts at once rather than after the first period.
void SyncEngine::start() {
    m_started = true;
    m_periodic->start();
    startDetached();
}

// m_running is not reset here: an abandoned run still reaches its own tail, which clears it.
void SyncEngine::stop() {
    m_periodic->stop();
    m_debounce->stop();
    m_started = false;
    m_needsLocalDataChoice = false;
    m_pendingAccountSwitch.reset();
    // A run asked for during the abandoned one would otherwise start as that one ends.
    m_rerun = false;
    ++m_generation;
}

// Local changes before start() or after stop() schedule nothing.
void SyncEngine::onLocalChange() {
    if (m_started)
        scheduleSoon();
}

void SyncEngine::scheduleSoon() {
    m_debounce->start();
}

void SyncEngine::startDetached() {
    spawn(this, syncNow());
}

QCoro::Task<> SyncEngine::syncNow() {
    // Any number of requests during a run collapse into a single rerun, started at the end of
    // run().
    if (m_running) {
        m_rerun = true;
        co_return;
    }
    const std::optional<QString> token = m_getToken ? m_getToken() : std::nullopt;
    // Without a token, or with an empty one, nothing runs and the status is left as it was.
    if (!token || token->isEmpty())
        co_return;
    co_await run(*token);
}

QCoro::Task<> SyncEngine::run(QString token) {
    QPointer<SyncEngine> self(this);
    const RunGuard guard(this);
    m_running = true;
    setStatus(SyncStatus::syncing);
    bool abandoned = false;
    try {
        // The device id is fetched once and then kept for later runs.
        if (!m_deviceId) {
            QString deviceId = co_await m_getDeviceId();
            guard.check();
            m_deviceId = std::move(deviceId);
        }
        const Binding binding = co_await ensureLinked(token, guard);
        switch (binding) {
        case Binding::proceed: {
            // The pull runs only after a complete push, and m_lastSyncedAt moves only when both
            // steps are done.
            const Step pushed = co_await push(token, guard);
            if (pushed != Step::done)
                break;
            const Step pulled = co_await pull(token, guard);
            if (pulled != Step::done)
                break;
            m_lastSyncedAt = m_clock.now();
            setStatus(SyncStatus::idle);
            break;
        }
        case Binding::wait:
            // Only a question (or a missing user id) holds the run: nothing failed, and a screen
            // that waits for the end of a run must not wait for the user.
            setStatus(SyncStatus::idle);
            break;
        case Binding::failed:
            break;
        }
    } catch (const Abandoned&) {
        // The engine was destroyed during an await, so no member may be touched.
        if (!self)
            co_return;
        abandoned = true;
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        qWarning().noquote() << "[Sync] failed:" << e.what();
        setStatus(SyncStatus::error);
    } catch (...) {
        if (!self)
            co_return;
        qWarning().noquote() << "[Sync] failed: unknown error";
        setStatus(SyncStatus::error);
    }
    // An abandoned run ends as idle, not error.
    if (abandoned)
        setStatus(SyncStatus::idle);

    // Counts are refreshed after success and failure alike. A read failure is only logged and does
    // not change the status.
    try {
        co_await refreshCounts();
    } catch (const std::exception& e) {
        if (self)
            qWarning().noquote() << "[Sync] could not read the outbox:" << e.what();
    }
    if (!self)
        co_return;
    // Cleared only here, after the last await, so a request made during refreshCounts() is still
    // caught by m_rerun.
    m_running = false;
    Q_EMIT changed();
    if (m_rerun) {
        m_rerun = false;
        startDetached();
    }
}

QCoro::Task<qint64> SyncEngine::countPending() const {
    co_return co_await m_db.run([](SqliteConnection& conn) { return SyncState::pendingCount(conn); });
}

QCoro::Task<> SyncEngine::refreshCounts() {
    QPointer<SyncEngine> self(this);
    auto [pending, issues] = co_await m_db.run([](SqliteConnection& conn) {
        return std::make_pair(SyncState::pendingCount(conn), SyncState::issues(conn));
    });
    if (!self)
        co_return;
    m_pendingCount = pending;
    m_issues = std::move(issues);
}

void SyncEngine::setStatus(SyncStatus status) {
    // changed() fires only on a real change of status.
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT changed();
}

void SyncEngine::offlineOrError(int httpStatus, const QString& token) {
    // HTTP status 0 means no answer came, which shows as offline. Any real status shows as error,
    // and 401 also hands the token that was used to the session callback.
    if (httpStatus == 0) {
        setStatus(SyncStatus::offline);
        return;
    }
    setStatus(SyncStatus::error);
    if (httpStatus == 401 && m_onSessionRejected)
        m_onSessionRejected(token);
}

void SyncEngine::dataChanged() {
    if (m_onDataChanged)
        m_onDataChanged();
}

qint64 SyncEngine::nowMs() const {
    return m_clock.now().toMSecsSinceEpoch();
}

std::optional<qint64> SyncEngine::secondsSinceSync() const {
    if (!m_lastSyncedAt)
        return std::nullopt;
    // A clock set back reads as 0, and the division truncates, so 1999 ms reads as 1 second.
    return std::max<qint64>(0, m_lastSyncedAt->msecsTo(m_clock.now()) / 1000);
}

QCoro::Task<> SyncEngine::resolveLocalData(LocalDataChoice choice) {
    // A dialog answered after sign-out (stop() closed the question) must not touch the data.
    if (!m_needsLocalDataChoice)
        co_return;
    QPointer<SyncEngine> self(this);
    // The user id and email are read before the database work, so link() uses the values from the
    // moment of the answer.
    const std::optional<QString> userId = m_getUserId ? m_getUserId() : std::nullopt;
    const std::optional<QString> email = m_getEmail ? m_getEmail() : std::nullopt;
    if (choice == LocalDataChoice::discard) {
        co_await m_db.clearAll();
    } else {
        const Clock& clock = m_clock;
        // The lambda is awaited before this coroutine goes on, so the captured clock reference
        // outlives it.
        co_await m_db.run([&clock](SqliteConnection& conn) { LocalRequeue::queueAllLocal(conn, clock); });
    }
    if (!self)
        co_return;
    // The question is closed only after linking, and the sync and dataChanged() follow it.
    co_await link(userId, email);
    if (!self)
        co_return;
    m_needsLocalDataChoice = false;
    Q_EMIT changed();
    co_await syncNow();
    if (self)
        dataChanged();
}

QCoro::Task<> SyncEngine::discardPreviousAccountChanges() {
    // Without a pending account switch, nothing is cleared.
    if (!m_pendingAccountSwitch)
        co_return;
    QPointer<SyncEngine> self(this);
    co_await m_db.clearAll();
    if (!self)
        co_return;
    m_pendingAccountSwitch.reset();
    Q_EMIT changed();
    dataChanged();
    co_await syncNow();
}

// `issue` is taken by value, so it lives in the coroutine frame and the lambda's reference to it
// stays valid across the await.
QCoro::Task<> SyncEngine::useTheirs(SyncIssue issue) {
    QPointer<SyncEngine> self(this);
    co_await m_db.run([&issue](SqliteConnection& conn) { LocalRequeue::useTheirs(conn, issue); });
    if (!self)
        co_return;
    co_await refreshCounts();
    if (!self)
        co_return;
    Q_EMIT changed();
    // A dropped movement no longer counts in its batch's quantity.
    if (issue.tableName == QLatin1String("stock_movements"))
        dataChanged();
}

// Unlike useTheirs(), this refreshes no counts and emits no changed(). It only tells the data
// listener once the requeue is written.
QCoro::Task<> SyncEngine::keepMine(SyncIssue issue) {
    QPointer<SyncEngine> self(this);
    const Clock& clock = m_clock;
    co_await m_db.run(
        [&issue, &clock](SqliteConnection& conn) { LocalRequeue::keepMine(conn, issue, clock); });
    if (self)
        dataChanged();
}
