#pragma once

#include "data/db/SqliteConnection.h"

#include <QCoroTask>
#include <QString>
#include <QThread>

#include <coroutine>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

class QObject;

// The one thread that runs every database statement, and the connection that lives on it.
//
// A job is plain synchronous code over the connection; run() sends it to the worker and the
// awaiting coroutine resumes on the thread that owns the worker (the UI thread) with the job's
// result, or with the job's exception rethrown. Jobs run one after another in the order they were
// sent, so a job that begins and commits a transaction cannot be interleaved with another writer.
//
//     QCoro::Task<int> countBatches(DatabaseWorker& db) {
//         co_return co_await db.run([](SqliteConnection& conn) {
//             return int(std::get<qint64>(conn.scalar("SELECT COUNT(*) FROM batches")));
//         });
//     }
//
// A job must not be a coroutine and must not touch UI objects. A long job may stop early when
// QThread::currentThread()->isInterruptionRequested(): the worker is shutting down. It may capture the
// awaiting coroutine's locals by reference: that frame waits until the job has finished.
class DatabaseWorker {
public:
    DatabaseWorker();
    // Stops the thread and closes the connection. Every coroutine still waiting is resumed before
    // this returns: a job that ran hands over its result, a job that had not started fails with
    // SqliteError, and so does any job sent while shutting down. No waiter is left suspended.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Opens the connection at `path` unless one is open. `prepare` runs on the new connection on
    // the worker (configure it, create its schema); when opening or `prepare` throws, the
    // connection is closed again and the error reaches the awaiting coroutine, so the next call
    // tries afresh. Calls that race share one opening: the later ones find it done. True when this
    // call opened the connection.
    QCoro::Task<bool> open(QString path, std::function<void(SqliteConnection&)> prepare);

    // True once an opening has succeeded (as seen from the owning thread).
    [[nodiscard]] bool isOpen() const { return m_openSeen; }

    // Runs `job(SqliteConnection&)` on the worker. Fails with SqliteError when no connection is open.
    template <class F> auto run(F job) -> QCoro::Task<std::invoke_result_t<F&, SqliteConnection&>>;

    // The worker's thread, for checks.
    [[nodiscard]] const QThread* thread() const { return &m_thread; }

private:
    template <class R, class Work> class Awaiter;
    struct Job;

    // Runs `onWorker` on the worker thread, then resumes `resume` on the owning thread. When the
    // worker shuts down before the job ran, `fail` receives the error and `resume` runs anyway.
    // False (and nothing sent) once the worker is shutting down.
    bool post(std::function<void()> onWorker, std::function<void(std::exception_ptr)> fail,
              std::coroutine_handle<> resume);
    // The error a job gets when the worker shuts down before running it.
    static std::exception_ptr closedError();
    // Resumes every waiter, in the order the jobs were sent; see the destructor.
    void releaseWaiters();
    // The open connection; only called on the worker.
    SqliteConnection& connection();

    QThread m_thread;
    std::unique_ptr<QObject> m_workerContext;
    std::unique_ptr<QObject> m_replyContext;
    std::unique_ptr<SqliteConnection> m_connection;
    bool m_openSeen = false;
    // Owning thread only: jobs sent whose waiter has not been resumed yet, by send order.
    std::map<quint64, std::shared_ptr<Job>> m_waiting;
    quint64 m_nextJob = 0;
    bool m_closing = false;
};

template <class R, class Work> class DatabaseWorker::Awaiter {
public:
    Awaiter(DatabaseWorker& worker, Work& work)
        : m_worker(worker)
        , m_work(work) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> handle) {
        if (m_worker.post([this] { execute(); }, [this](std::exception_ptr error) { m_error = error; },
                          handle))
            return true;
        m_error = closedError();
        return false;
    }
    R await_resume() {
        if (m_error)
            std::rethrow_exception(m_error);
        if constexpr (!std::is_void_v<R>)
            return std::move(*m_value);
    }

private:
    // On the worker. Nothing may escape into the worker's event loop.
    void execute() noexcept {
        try {
            if constexpr (std::is_void_v<R>)
                m_work();
            else
                m_value.emplace(m_work());
        } catch (...) {
            m_error = std::current_exception();
        }
    }

    struct Empty {};
    DatabaseWorker& m_worker;
    Work& m_work;
    std::conditional_t<std::is_void_v<R>, Empty, std::optional<R>> m_value;
    std::exception_ptr m_error;
};

template <class F>
auto DatabaseWorker::run(F job) -> QCoro::Task<std::invoke_result_t<F&, SqliteConnection&>> {
    using R = std::invoke_result_t<F&, SqliteConnection&>;
    static_assert(!std::is_reference_v<R>, "a database job returns a value, not a reference");
    auto work = [this, &job]() -> R {
        return job(connection());
    };
    Awaiter<R, decltype(work)> awaiter(*this, work);
    co_return co_await awaiter;
}
