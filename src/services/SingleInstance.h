#pragma once

#include <QCoroTask>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// Keeps one running copy of the program per data folder, so two windows never share one database,
// settings file and outbox.
//
// The first start holds a lock file in the data folder and listens on a local socket named after that
// folder. A later start finds the lock held, asks the running copy through the socket to bring its
// window forward, and ends. The lock file records its owner's process id, so the lock of a copy that
// crashed or was killed is taken over by the next start.
//
//     SingleInstance instance(folder);
//     switch (instance.claim()) {
//     case SingleInstance::Claim::Held:          // this is the one copy; listen for comeForwardRequested
//     case SingleInstance::Claim::OtherCopy:     // co_await instance.askOtherCopyToComeForward(), then end
//     case SingleInstance::Claim::Failed:        // instance.errorText() says why
//     }
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim { Held, OtherCopy, Failed };

    static inline const QString kLockFile = QStringLiteral("quillora.lock");

    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts listening; call once.
    [[nodiscard]] Claim claim();
    // Why the claim failed, for the error window.
    [[nodiscard]] const QString& errorText() const { return m_error; }
    // The local socket's name: derived from the folder's canonical path, so the same folder reached
    // through another path still finds its one copy.
    [[nodiscard]] QString serverName() const;

    // Asks the copy that holds the lock to bring its window forward. True once it took the request;
    // false when it did not answer within `patience` (tries again meanwhile: it may be just starting).
    QCoro::Task<bool> askOtherCopyToComeForward(std::chrono::milliseconds patience = std::chrono::seconds(5));

Q_SIGNALS:
    // Another start asked this copy to show its window.
    void comeForwardRequested();

private:
    void onConnection();

    QString m_folder;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
