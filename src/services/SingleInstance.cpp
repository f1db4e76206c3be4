/*
 * Keeps one running copy per data folder through a lock file in that folder and a local socket
 * named after it. `claim` takes the lock and sorts a failure into another copy or an error
 * message. `listen` opens the socket only while the lock is held; each request arriving on it
 * emits `comeForwardRequested`. A later start uses `askOtherCopyToComeForward` with the same
 * derived name.
 */
#include "services/SingleInstance.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const {
    // canonicalFilePath is empty for a folder that does not exist yet, so the cleaned path is
    // hashed instead.
    const QString canonical = QFileInfo(m_folder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(m_folder) : canonical).toUtf8();
    // The name is "quillora-" followed by the first 24 hex digits of the SHA-256 of the path.
    return QStringLiteral("quillora-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

SingleInstance::Claim SingleInstance::claim() {
    const QString lockPath = QDir(m_folder).filePath(kLockFile);
    // The lock object lives as long as this object, so the lock is held until it is destroyed.
    m_lock = std::make_unique<QLockFile>(lockPath);
    // Never stale by age: a copy may run for weeks. A dead owner is still recognised by its process id.
    m_lock->setStaleLockTime(std::chrono::milliseconds::zero());
    if (!m_lock->tryLock()) {
        switch (m_lock->error()) {
        // LockFailedError means a live process holds the lock: another copy.
        case QLockFile::LockFailedError:
            return Claim::OtherCopy;
        case QLockFile::PermissionError:
            m_error = QStringLiteral("the data folder %1 is read-only, so no change could be saved")
                          .arg(QDir::toNativeSeparators(m_folder));
            return Claim::Failed;
        default:
            m_error =
                QStringLiteral("the lock file %1 cannot be written").arg(QDir::toNativeSeparators(lockPath));
            return Claim::Failed;
        }
    }
    return Claim::Held;
}

void SingleInstance::listen() {
    // It does nothing without a held lock, and a second call does not open a second server.
    if (!m_lock || !m_lock->isLocked() || m_server)
        return;
    // We hold the lock, so a socket file left by a crashed copy is no one's: the server clears it.
    m_server = networkServices().makeComeForwardServer();
    // The QPointer makes a request that arrives after this object is gone do nothing.
    QPointer<SingleInstance> self(this);
    const auto onRequest = [self] {
        if (self)
            Q_EMIT self->comeForwardRequested();
    };
    // A failed listen is only logged: this copy keeps running, but later starts cannot bring it
    // forward.
    if (!m_server->listen(serverName(), onRequest))
        qWarning().noquote() << QStringLiteral("[Startup] a later start cannot reach this window: ") +
                                    m_server->errorString();
}

QCoro::Task<bool> SingleInstance::askOtherCopyToComeForward(std::chrono::milliseconds patience) {
    QString name = serverName();
    co_return co_await networkServices().askToComeForward(std::move(name), patience);
}
