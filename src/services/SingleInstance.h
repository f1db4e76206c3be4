#pragma once

#include "services/NetworkServices.h"

#include <QCoroTask>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// Keeps one running copy of the program per data folder, so two windows never share one database,
// settings file and outbox.
//
// The first start holds a lock file in the data folder and then (once its window is drawn) listens on
// a local socket named after that folder. A later start finds the lock held, asks the running copy through
// the socket to bring its window forward, and ends. The lock file records its owner's process id, so the lock
// of a copy that crashed or was killed is taken over by the next start.
//
//     SingleInstance instance(folder);
//     switch (instance.claim()) {
//     case SingleInstance::Claim::Held:          // this is the one copy; later listen() for
//     comeForwardRequested case SingleInstance::Claim::OtherCopy:     // co_await
//     instance.askOtherCopyToComeForward(), then end case SingleInstance::Claim::Failed:        //
//     instance.errorText() says why
//     }
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim { Held, OtherCopy, Failed };

    static inline const QString kLockFile = QStringLiteral("quillora.lock");

    explicit SingleInstance(QString folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock; call once.
    [[nodiscard]] Claim claim();
    // Once the lock is held: listens for later starts. A later start keeps asking for a while, so the
    // lock's holder may start listening after its first frame.
    void listen();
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
    QString m_folder;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<ComeForwardServer> m_server;
};
