/*
 * Tests when the sync engine runs and what it reports. It covers calls made during a run,
 * sign-out, status changes, lastSyncedAt, the debounce and period timers, and stop() or
 * destruction in the middle of a run. The fixture subclass adds a status recorder and a slow,
 * empty pull reply. ManualTimers stands in for the engine's timers so a test fires them itself,
 * and waitFor polls recorded requests and isRunning() until a run settles.
 */
#include "services/ApiClient.h"
#include "support/AwaitTask.h"
#include "support/ManualTimers.h"
#include "support/TestSupport.h"
#include "sync/SyncFixture.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

class SyncScheduleTest : public SyncFixture {
protected:
    // Every status the engine passes through, recorded at each change notice.
    void recordStatuses() {
        // The engine is the connection's context, so the lambda is disconnected when the engine is
        // destroyed. A status equal to the last one recorded is skipped, so each entry is a
        // change.
        QObject::connect(m_engine.get(), &SyncEngine::changed, m_engine.get(), [this] {
            if (m_statuses.empty() || m_statuses.back() != m_engine->status())
                m_statuses.push_back(m_engine->status());
        });
    }
    // Answers every pull with an empty, final page after the delay. This keeps a run in flight
    // long enough for a test to act during it.
    void slowPulls(std::chrono::milliseconds delay) {
        m_server.on("GET", "/sync/pull",
                    FakeReply::json(200, {{"changes", Json::object()}, {"next", 0}, {"has_more", false}})
                        .after(delay));
    }

    std::vector<SyncStatus> m_statuses;
};

// While a run is in flight, five syncNow calls return at once and send nothing. Together they give
// exactly one more run, so there are two pulls in all, no exchange is left open, and the device id
// is fetched once across both runs.
TEST_F(SyncScheduleTest, CallsDuringARunGiveExactlyOneMoreRun) {
    slowPulls(150ms);
    auto first = m_engine->syncNow();
    ASSERT_TRUE(m_engine->isRunning());
    for (int i = 0; i < 5; ++i)
        testsupport::awaitTask(m_engine->syncNow()); // completes at once
    EXPECT_EQ(pulls().size(), 0u);
    testsupport::awaitTask(std::move(first));
    ASSERT_TRUE(waitFor([this] { return pulls().size() == 2 && !m_engine->isRunning(); }));
    // A third run would have started as the second ended, in the same turn.
    EXPECT_FALSE(m_engine->isRunning());
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_EQ(pulls().size(), 2u);
    EXPECT_EQ(m_deviceIdCalls, 1);
}

// With the token reset, or set to an empty string, sync sends no request, emits no changed signal
// and stays idle.
TEST_F(SyncScheduleTest, SignedOutDoesNothing) {
    m_token.reset();
    QSignalSpy changed(m_engine.get(), &SyncEngine::changed);
    sync();
    m_token = QString();
    sync();
    EXPECT_EQ(m_server.requests().size(), 0u);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
}

// Four runs: a success, a pull delayed past the time-out, a 500, and a success. Each shows syncing
// and then its outcome: idle, offline, error, idle. The enum checks fix idle below syncing and
// offline below error.
TEST_F(SyncScheduleTest, StatusFollowsEachRun) {
    recordStatuses();
    sync();
    m_server.on("GET", "/sync/pull", FakeReply::json(200, Json::object()).after(6s)); // beyond the time-out
    sync();
    m_server.on("GET", "/sync/pull", FakeReply::json(500, Json::object()));
    sync();
    m_server.on("GET", "/sync/pull", FakeReply::json(200, Json::object()));
    sync();
    EXPECT_EQ(m_statuses,
              (std::vector<SyncStatus>{SyncStatus::syncing, SyncStatus::idle, SyncStatus::syncing,
                                       SyncStatus::offline, SyncStatus::syncing, SyncStatus::error,
                                       SyncStatus::syncing, SyncStatus::idle}));
    EXPECT_LT(int(SyncStatus::idle), int(SyncStatus::syncing));
    EXPECT_LT(int(SyncStatus::offline), int(SyncStatus::error));
}

// 59.9 s after the first run, secondsSinceSync gives 59, cut down rather than rounded up. A failed
// run then leaves lastSyncedAt at the first run's time.
TEST_F(SyncScheduleTest, LastSyncTimeOnlyAfterAFullRun) {
    sync();
    const QDateTime first = m_engine->lastSyncedAt().value();
    m_clock.advanceMs(59'900);
    EXPECT_EQ(m_engine->secondsSinceSync(), 59);
    m_server.on("GET", "/sync/pull", FakeReply::json(500, Json::object()));
    sync();
    EXPECT_EQ(m_engine->lastSyncedAt(), first);
}

// The entry's data is made text that is not JSON, and the entry is marked rejected. The run still
// ends in error with the engine no longer running, lists that entry as an issue with empty data,
// and emits changed at least once.
TEST_F(SyncScheduleTest, ADatabaseErrorEndsTheRunWithErrorAndStillRefreshes) {
    queueUpsert("products", "p1", {{"name", "x"}});
    exec("UPDATE outbox SET data = 'not json' WHERE row_id = 'p1'");
    exec("UPDATE outbox SET status = 'rejected'");
    m_server.on("GET", "/sync/pull",
                FakeReply::json(200, {{"changes", {{"products", {{{"id", "p1"}}}}}}, {"has_more", false}}));
    QSignalSpy changed(m_engine.get(), &SyncEngine::changed);
    sync();
    EXPECT_EQ(m_engine->status(), SyncStatus::error);
    EXPECT_FALSE(m_engine->isRunning());
    EXPECT_EQ(m_engine->issues().size(), 1u);
    EXPECT_EQ(m_engine->issues()[0].data, Json::object());
    EXPECT_GE(changed.count(), 1);
}

TEST_F(SyncScheduleTest, ABurstOfLocalChangesCostsOneRun) {
    testsupport::ManualTimers timers;
    SyncEngineOptions options = fastOptions();
    options.debounce = 2s;
    options.makeTimer = timers.factory();
    makeEngine(options);
    // Index 1 holds the debounce timer here, as its 2 s single-shot setup confirms.
    testsupport::ManualTimer& debounce = timers.at(1);
    EXPECT_EQ(debounce.interval(), 2s);
    EXPECT_TRUE(debounce.isSingleShot());
    m_engine->start();
    // The first run comes from start(). After it, three commits restart the debounce three times
    // without a run, and firing it once gives one run that pushes all three entries together.
    ASSERT_TRUE(waitFor([this] { return pulls().size() == 1 && !m_engine->isRunning(); }));

    // Each commit restarts the wait; nothing runs until it has passed.
    for (const char* id : {"p1", "p2", "p3"})
        queueUpsert("products", id, {{"name", id}});
    ASSERT_TRUE(waitFor([&] { return debounce.starts() == 3; }));
    EXPECT_EQ(pulls().size(), 1u);
    ASSERT_TRUE(debounce.fire());
    ASSERT_TRUE(waitFor([this] { return pulls().size() == 2 && !m_engine->isRunning(); }));
    EXPECT_FALSE(debounce.isActive());
    ASSERT_EQ(pushes().size(), 1u);
    EXPECT_EQ(pushes()[0].json().at("mutations").size(), 3u);
    EXPECT_EQ(m_engine->pendingCount(), 0);

    // Stopped: queued changes no longer start the wait.
    m_engine->stop();
    queueUpsert("products", "p4", {{"name", "p4"}});
    QCoreApplication::processEvents();
    EXPECT_EQ(debounce.starts(), 3);
    EXPECT_FALSE(debounce.fire());
    EXPECT_EQ(pulls().size(), 2u);
}

// Index 0 holds the repeating period timer. start() gives the first run and each firing gives
// another. After stop() the timer is inactive, firing it does nothing, and the count stays at
// three pulls.
TEST_F(SyncScheduleTest, ThePeriodRunsUntilStopped) {
    testsupport::ManualTimers timers;
    SyncEngineOptions options = fastOptions();
    options.period = 100ms;
    options.makeTimer = timers.factory();
    makeEngine(options);
    testsupport::ManualTimer& period = timers.at(0);
    EXPECT_EQ(period.interval(), 100ms);
    EXPECT_FALSE(period.isSingleShot());
    m_engine->start();
    for (std::size_t run = 1; run <= 3; ++run) {
        ASSERT_TRUE(waitFor([&] { return pulls().size() == run && !m_engine->isRunning(); }));
        if (run < 3) {
            ASSERT_TRUE(period.fire());
        }
    }
    m_engine->stop();
    EXPECT_FALSE(period.isActive());
    EXPECT_FALSE(period.fire());
    EXPECT_EQ(pulls().size(), 3u);
}

// stop() during a run (sign-out): what the run receives afterwards is not applied.
TEST_F(SyncScheduleTest, AStoppedRunAppliesNothingMore) {
    // The push reply is held for 150 ms, and stop() and sign-out come while it is out. Its ok with
    // version 5 is then ignored. The entry stays pending and marked sent, the product keeps
    // version 0, no pull follows, status is idle and lastSyncedAt stays unset.
    insertProduct("p1", "Crocin");
    queueUpsert("products", "p1", {{"name", "Crocin"}});
    m_server.on("POST", "/sync/push", [](const RecordedRequest&) {
        return FakeReply::json(200, {{"results", {{{"status", "ok"}, {"version", 5}}}}}).after(150ms);
    });
    m_engine->start();
    ASSERT_TRUE(waitFor([this] { return pushes().size() == 1; }));
    m_engine->stop();
    m_token.reset();
    ASSERT_TRUE(waitFor([this] { return !m_engine->isRunning(); }));

    EXPECT_EQ(rows("SELECT status, result FROM outbox"), std::vector<std::string>{R"(pending {"sent":1})"});
    EXPECT_EQ(number("SELECT version FROM products"), 0);
    EXPECT_EQ(pulls().size(), 0u);
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
    EXPECT_FALSE(m_engine->lastSyncedAt().has_value());
}

// A syncNow during the run asks for one more run, and stop() drops that request. Only the first
// pull is ever sent, and no exchange stays open.
TEST_F(SyncScheduleTest, StopForgetsARunAskedForDuringTheAbandonedOne) {
    slowPulls(150ms);
    m_engine->start();
    ASSERT_TRUE(waitFor([this] { return pulls().size() == 1; }));
    testsupport::awaitTask(m_engine->syncNow()); // asks for one more
    m_engine->stop();
    ASSERT_TRUE(waitFor([this] { return !m_engine->isRunning(); }));
    // The run asked for would have started as the abandoned one ended, in the same turn.
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_EQ(pulls().size(), 1u);
}

// After stop(), the token changes to tok-2 and start() asks for a run while the stopped one is
// still ending. That run's pull carries the new token and ends idle.
TEST_F(SyncScheduleTest, AStoppedRunIsFollowedByTheNextAccountsRun) {
    m_server.on("POST", "/sync/push", FakeReply::json(200, {{"results", Json::array()}}));
    slowPulls(150ms);
    m_engine->start();
    ASSERT_TRUE(waitFor([this] { return pulls().size() == 1; }));
    m_engine->stop();
    m_token = QStringLiteral("tok-2");
    m_engine->start(); // asks for a run while the abandoned one ends
    ASSERT_TRUE(waitFor([this] { return pulls().size() == 2 && !m_engine->isRunning(); }));
    EXPECT_EQ(pulls()[1].header("Authorization").value_or(""), "Bearer tok-2");
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
}

TEST_F(SyncScheduleTest, DestroyingTheEngineDuringARunIsSafe) {
    slowPulls(150ms);
    // The returned task is discarded, so nothing awaits this run when the engine is reset while
    // its pull is held. answerOpenRequests then delivers the reply, and no cursor row is written.
    static_cast<void>(m_engine->syncNow());
    ASSERT_TRUE(waitFor([this] { return pulls().size() == 1; }));
    m_engine.reset();
    // The answer arrives for a run whose engine is gone; what it would write is written before this read.
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'cursor'"), std::nullopt);
}
