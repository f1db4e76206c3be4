#include "services/SingleInstance.h"

#include <QCoro/QCoroLocalSocket>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

// The one request a later start sends; anything else on the socket is ignored.
const QByteArray kComeForward = QByteArrayLiteral("come-forward\n");
const QByteArray kAcknowledged = QByteArrayLiteral("ok\n");

} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder)) {
    // Only this user's processes may connect.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName() const {
    const QString canonical = QFileInfo(m_folder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(m_folder) : canonical).toUtf8();
    return QStringLiteral("quillora-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

SingleInstance::Claim SingleInstance::claim() {
    const QString lockPath = QDir(m_folder).filePath(kLockFile);
    m_lock = std::make_unique<QLockFile>(lockPath);
    // Never stale by age: a copy may run for weeks. A dead owner is still recognised by its process id.
    m_lock->setStaleLockTime(std::chrono::milliseconds::zero());
    if (!m_lock->tryLock()) {
        switch (m_lock->error()) {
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
    // We hold the lock, so a socket file left by a crashed copy is no one's: clear it and listen.
    const QString name = serverName();
    if (!m_server.listen(name)) {
        QLocalServer::removeServer(name);
        if (!m_server.listen(name))
            qWarning().noquote() << QStringLiteral("[Startup] a later start cannot reach this window: ") +
                                        m_server.errorString();
    }
    return Claim::Held;
}

QCoro::Task<bool> SingleInstance::askOtherCopyToComeForward(std::chrono::milliseconds patience) {
    using namespace std::chrono_literals;
    const QDeadlineTimer deadline(patience);
    const QString name = serverName();
    const auto remaining = [&deadline] {
        return std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime()));
    };
    QPointer<SingleInstance> self(this);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        if (co_await qCoro(socket).connectToServer(name, QIODevice::ReadWrite, remaining())) {
            socket.write(kComeForward);
            socket.flush();
            // The answer says the request was taken, not only that the bytes left.
            QByteArray answer;
            while (!answer.contains('\n') && !deadline.hasExpired()) {
                if (socket.bytesAvailable() == 0 && !co_await qCoro(socket).waitForReadyRead(remaining()))
                    break;
                answer += socket.readAll();
            }
            if (answer.startsWith(kAcknowledged))
                co_return true;
        }
        if (!self)
            co_return false;
        // The other copy may hold the lock a moment before it listens.
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(100ms);
        co_await pause;
    }
    co_return false;
}

void SingleInstance::onConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < kComeForward.size())
                return;
            const QByteArray request = socket->read(kComeForward.size());
            if (request == kComeForward) {
                socket->write(kAcknowledged);
                Q_EMIT comeForwardRequested();
            }
            socket->disconnectFromServer();
        });
    }
}
