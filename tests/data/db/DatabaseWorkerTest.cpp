/*
 * Tests DatabaseWorker, which runs jobs against one SQLite connection on another thread and hands
 * back each job's result or exception through an awaitable task. A worker must be opened with a
 * preparation step before run accepts work. The tests check four things. Statements traced by
 * SQLite all run on one thread that is not the test's. The test thread's event loop keeps turning
 * during a long job. Of two overlapping opens the second returns false without preparing again,
 * and a failed open is not remembered. Destroying the worker resumes every waiter, whether its job
 * is running or still queued.
 */
#include "data/db/DatabaseWorker.h"
#include "data/db/Schema.h"
#include "data/db/SqliteError.h"
#include "data/db/SqliteTransaction.h"
#include "support/AwaitTask.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

// Collects the thread of every statement SQLite runs on a connection.
struct StatementThreads {
    // Guards ids and statements: record writes them on the worker thread, and the test reads them
    // later on its own thread.
    std::mutex mutex;
    std::set<std::thread::id> ids;
    int statements = 0;

    // Has the sqlite3_trace_v2 callback signature, with self as the context pointer given at
    // registration; returning 0 is what trace_v2 expects.
    static int record(unsigned, void* self, void*, void*) {
        auto* threads = static_cast<StatementThreads*>(self);
        std::lock_guard lock(threads->mutex);
        threads->ids.insert(std::this_thread::get_id());
        ++threads->statements;
        return 0;
    }
};

// m_dir is declared before m_worker, so the worker is destroyed first and the database is closed
// before the temporary directory is removed.
class DatabaseWorkerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    void openWorker() {
        EXPECT_TRUE(testsupport::awaitTask(m_worker.open(m_dir.filePath("w.db"), &Schema::prepare)));
    }

    QTemporaryDir m_dir;
    DatabaseWorker m_worker;
};

TEST_F(DatabaseWorkerTest, RunReturnsResultsAndRethrowsErrors) {
    // Nothing is open yet, so run fails with SqliteError instead of running the job.
    EXPECT_THROW(testsupport::awaitTask(m_worker.run([](SqliteConnection&) { return 1; })), SqliteError);
    openWorker();

    // The ? is bound to 1, so the scalar is 1 + 1 = 2, read as the qint64 alternative.
    const qint64 two = testsupport::awaitTask(m_worker.run(
        [](SqliteConnection& conn) { return std::get<qint64>(conn.scalar("SELECT 1 + ?", 1)); }));
    EXPECT_EQ(two, 2);

    // The try/catch form checks SQLite's message text, not just the exception type.
    try {
        testsupport::awaitTask(
            m_worker.run([](SqliteConnection& conn) { conn.exec("INSERT INTO nowhere VALUES (1)"); }));
        ADD_FAILURE() << "no error";
    } catch (const SqliteError& e) {
        EXPECT_NE(std::string(e.what()).find("no such table: nowhere"), std::string::npos) << e.what();
    }
    // An exception that is not a SqliteError keeps its own type when rethrown to the awaiter.
    EXPECT_THROW(testsupport::awaitTask(m_worker.run(
                     [](SqliteConnection&) -> int { throw std::logic_error("programming error"); })),
                 std::logic_error);

    // A failed job leaves the worker usable, and a half-done transaction rolled back.
    EXPECT_THROW(testsupport::awaitTask(m_worker.run([](SqliteConnection& conn) {
                     SqliteTransaction tx(conn);
                     conn.execute("INSERT INTO sync_state (key, value) VALUES (?, ?)", "cursor", "7");
                     throw std::runtime_error("abandoned");
                 })),
                 std::runtime_error);
    // Both facts come from one job: no row means SqliteTransaction's destructor rolled back the
    // insert during unwinding, and no open transaction means the next job starts clean.
    const auto rows = testsupport::awaitTask(m_worker.run([](SqliteConnection& conn) {
        return std::make_pair(std::get<qint64>(conn.scalar("SELECT COUNT(*) FROM sync_state")),
                              conn.inTransaction());
    }));
    EXPECT_EQ(rows.first, 0);
    EXPECT_FALSE(rows.second);
}

TEST_F(DatabaseWorkerTest, EveryStatementRunsOnTheWorkerThread) {
    openWorker();
    StatementThreads threads;
    testsupport::awaitTask(m_worker.run([&](SqliteConnection& conn) {
        sqlite3_trace_v2(conn.handle(), SQLITE_TRACE_STMT, &StatementThreads::record, &threads);
    }));

    // Several jobs, awaited from several coroutines at once.
    auto write = [this](int i) -> QCoro::Task<> {
        co_await m_worker.run([i](SqliteConnection& conn) {
            SqliteTransaction tx(conn);
            conn.execute("INSERT INTO sync_state (key, value) VALUES (?, ?)", QString::number(i), "v");
            tx.commit();
        });
    };
    std::vector<QCoro::Task<>> tasks;
    // All twenty coroutines are created before any is awaited, so their jobs are in flight
    // together.
    for (int i = 0; i < 20; ++i)
        tasks.push_back(write(i));
    for (auto& task : tasks)
        testsupport::awaitTask(std::move(task));
    const qint64 rows = testsupport::awaitTask(m_worker.run([](SqliteConnection& conn) {
        return std::get<qint64>(conn.scalar("SELECT COUNT(*) FROM sync_state"));
    }));
    EXPECT_EQ(rows, 20);

    const std::thread::id workerId = testsupport::awaitTask(m_worker.run([&](SqliteConnection& conn) {
        // The trace is cleared before threads is read, and the job reports the id of the thread it
        // ran on.
        sqlite3_trace_v2(conn.handle(), 0, nullptr, nullptr);
        return std::this_thread::get_id();
    }));
    std::lock_guard lock(threads.mutex);
    // Each of the 20 write jobs is expected to trace at least three statements (60 in all); the
    // count query adds more, hence a lower bound.
    EXPECT_GE(threads.statements, 60);
    // A single id, equal to the worker's, means no traced statement ran anywhere else.
    EXPECT_EQ(threads.ids, std::set<std::thread::id>{workerId});
    EXPECT_NE(workerId, std::this_thread::get_id());
}

TEST_F(DatabaseWorkerTest, UiThreadKeepsRunningDuringALongJob) {
    openWorker();
    // The job waits until a timer on this thread fires; it can only fire while this thread runs
    // its event loop, that is while it does not block on the job.
    std::atomic<bool> released{false};
    // The lambda runs on this thread, and only while its event loop is processing events.
    QTimer::singleShot(50, [&] { released = true; });
    const bool sawRelease = testsupport::awaitTask(m_worker.run([&](SqliteConnection&) {
        // The 10 s deadline turns a blocked event loop into a failed check rather than a hung
        // test.
        QDeadlineTimer deadline(10'000);
        while (!released && !deadline.hasExpired())
            QThread::msleep(2);
        return released.load();
    }));
    EXPECT_TRUE(sawRelease);
}

TEST_F(DatabaseWorkerTest, RacingOpeningsShareOneAndFailuresAreNotKept) {
    const QString path = m_dir.filePath("race.db");
    std::atomic<int> prepared{0};
    std::atomic<bool> failNext{true};
    auto prepare = [&](SqliteConnection& conn) {
        ++prepared;
        // exchange(false) makes only the first preparation throw.
        if (failNext.exchange(false))
            throw SqliteError(SQLITE_IOERR, "disk trouble");
        Schema::prepare(conn);
    };

    EXPECT_THROW(testsupport::awaitTask(m_worker.open(path, prepare)), SqliteError);
    EXPECT_FALSE(m_worker.isOpen());
    EXPECT_THROW(testsupport::awaitTask(m_worker.run([](SqliteConnection&) {})), SqliteError);

    // Both opens start before either is awaited, so the second overlaps the first.
    auto first = m_worker.open(path, prepare);
    auto second = m_worker.open(path, prepare);
    const bool firstOpened = testsupport::awaitTask(std::move(first));
    const bool secondOpened = testsupport::awaitTask(std::move(second));
    EXPECT_TRUE(firstOpened);
    EXPECT_FALSE(secondOpened);
    // 2 = the failed attempt + one successful preparation; the second open did not prepare again,
    // and the failure was not cached.
    EXPECT_EQ(prepared.load(), 2);
    EXPECT_TRUE(m_worker.isOpen());
}

} // namespace

TEST(DatabaseWorkerShutdownTest, DestroyingTheWorkerResumesEveryWaiter) {
    QTemporaryDir dir;
    // Owned through unique_ptr so the test can destroy the worker midway, while the coroutines
    // keep using the raw pointer.
    auto owned = std::make_unique<DatabaseWorker>();
    DatabaseWorker* worker = owned.get();
    EXPECT_TRUE(testsupport::awaitTask(worker->open(dir.filePath("w.db"), &Schema::prepare)));

    // The first job holds the worker until shutdown begins, so the second is still queued then.
    std::atomic<bool> started{false};
    auto running = [&]() -> QCoro::Task<int> {
        co_return co_await worker->run([&](SqliteConnection&) {
            started = true;
            QDeadlineTimer deadline(10'000);
            // The job runs until its thread is asked to interrupt, which shutdown must do, or
            // until 10 s pass.
            while (!QThread::currentThread()->isInterruptionRequested() && !deadline.hasExpired())
                QThread::msleep(1);
            return 1;
        });
    };
    std::optional<int> firstResult;
    std::string queuedError;
    std::string laterError;
    bool queuedRan = false;
    auto first = [&]() -> QCoro::Task<> {
        firstResult = co_await running();
    };
    auto queued = [&]() -> QCoro::Task<> {
        try {
            co_await worker->run([&](SqliteConnection&) { queuedRan = true; });
        } catch (const SqliteError& e) {
            queuedError = e.what();
        }
        // A waiter that reacts by sending more work fails at once instead of waiting again.
        try {
            co_await worker->run([](SqliteConnection&) {});
        } catch (const SqliteError& e) {
            laterError = e.what();
        }
    };
    auto firstTask = first();
    auto queuedTask = queued();
    QDeadlineTimer deadline(10'000);
    // Waits until the first job is running, so the queued job is known to be behind it.
    while (!started && !deadline.hasExpired())
        QThread::msleep(1);
    ASSERT_TRUE(started);

    // Destroying the worker must finish the running job and fail the queued one; the checks below
    // need no further event processing.
    owned.reset();

    EXPECT_TRUE(firstTask.isReady());
    EXPECT_TRUE(queuedTask.isReady());
    // The running job's result still reaches its awaiter despite the shutdown.
    EXPECT_EQ(firstResult, std::optional<int>(1));
    EXPECT_FALSE(queuedRan);
    EXPECT_EQ(queuedError, "The database was closed before the work ran.");
    // The follow-up run in queued happens after close, so it fails immediately with the same
    // message.
    EXPECT_EQ(laterError, "The database was closed before the work ran.");
}
