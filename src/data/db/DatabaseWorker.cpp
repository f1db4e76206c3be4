#include "data/db/DatabaseWorker.h"

#include "data/db/SqliteError.h"

#include <QMetaObject>
#include <QObject>

#include <sqlite3.h>

DatabaseWorker::DatabaseWorker()
    : m_workerContext(std::make_unique<QObject>())
    , m_replyContext(std::make_unique<QObject>()) {
    m_thread.setObjectName(QStringLiteral("database"));
    m_workerContext->moveToThread(&m_thread);
    m_thread.start();
}

DatabaseWorker::~DatabaseWorker() {
    m_thread.quit();
    m_thread.wait();
    // The thread has ended, so nothing else can touch the connection now.
    m_connection.reset();
    m_workerContext.reset();
}

void DatabaseWorker::post(std::function<void()> onWorker, std::coroutine_handle<> resume) {
    Q_ASSERT(QThread::currentThread() == m_replyContext->thread());
    QObject* reply = m_replyContext.get();
    QMetaObject::invokeMethod(
        m_workerContext.get(),
        [onWorker = std::move(onWorker), reply, resume] {
            onWorker();
            QMetaObject::invokeMethod(
                reply, [resume] { resume.resume(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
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
