#include "data/db/DatabaseWorker.h"

#include "data/db/SqliteError.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>

#include <sqlite3.h>

DatabaseWorker::DatabaseWorker()
    : m_workerContext(std::make_unique<QObject>())
    , m_replyContext(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("database"));
    m_workerContext->moveToThread(&m_thread);
    m_thread.start();
}

struct DatabaseWorker::Job {
    std::function<void()> onWorker;
    std::function<void(std::exception_ptr)> fail;
    std::coroutine_handle<> resume;
    // Set on the worker; read on the owning thread only after the worker's thread has ended.
    std::atomic<bool> ran{false};
};

DatabaseWorker::~DatabaseWorker() {
    m_closing = true;
    // Jobs still queued on the worker see this and do not start; a long job may poll it too.
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
    // The thread has ended, so nothing else can touch the connection now.
    m_connection.reset();
    releaseWaiters();
    m_workerContext.reset();
}

void DatabaseWorker::releaseWaiters() {
    // A resumed coroutine may send another job; m_closing makes that one fail at once instead.
    while (!m_waiting.empty()) {
        auto node = m_waiting.extract(m_waiting.begin());
        Job& job = *node.mapped();
        if (!job.ran.load())
            job.fail(closedError());
        job.resume.resume();
    }
}

std::exception_ptr DatabaseWorker::closedError() {
    return std::make_exception_ptr(
        SqliteError(SQLITE_MISUSE, "The database was closed before the work ran."));
}

bool DatabaseWorker::post(std::function<void()> onWorker, std::function<void(std::exception_ptr)> fail,
                          std::coroutine_handle<> resume) {
    Q_ASSERT(QThread::currentThread() == m_replyContext->thread());
    if (m_closing)
        return false;
    const quint64 id = m_nextJob++;
    auto job = std::make_shared<Job>();
    job->onWorker = std::move(onWorker);
    job->fail = std::move(fail);
    job->resume = resume;
    m_waiting.emplace(id, job);
    QObject* reply = m_replyContext.get();
    QMetaObject::invokeMethod(
        m_workerContext.get(),
        [this, job, reply, id] {
            if (m_thread.isInterruptionRequested())
                return;
            job->onWorker();
            job->ran = true;
            QMetaObject::invokeMethod(
                reply,
                [this, id] {
                    // Gone when the destructor already resumed it.
                    auto node = m_waiting.extract(id);
                    if (!node.empty())
                        node.mapped()->resume.resume();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

SqliteConnection& DatabaseWorker::connection() {
    if (!m_connection)
        throw SqliteError(SQLITE_MISUSE, "The database is not open.");
    return *m_connection;
}

QCoro::Task<bool> DatabaseWorker::open(QString path, std::function<void(SqliteConnection&)> prepare) {
    auto work = [this, &path, &prepare]() -> bool {
        if (m_connection)
            return false;
        auto conn = std::make_unique<SqliteConnection>(path);
        if (prepare)
            prepare(*conn);
        m_connection = std::move(conn);
        return true;
    };
    Awaiter<bool, decltype(work)> awaiter(*this, work);
    const bool opened = co_await awaiter;
    m_openSeen = true;
    co_return opened;
}
