/*
 * Implements the token store over QtKeychain. Each read, write or delete makes a fresh job for the
 * store's service name and the single key "auth_token", starts it, and awaits its finished signal
 * before looking at its error. The jobs are held by unique_ptr with auto-delete off, so each one
 * lives until the coroutine has read its result. A missing entry counts as no token on read and as
 * success on delete.
 */
#include "services/network/KeychainCredentials.h"

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>

namespace {

const QString kCredentialEntry = QStringLiteral("auth_token");

template <typename JobType> std::unique_ptr<JobType> makeJob(const QString& service) {
    auto job = std::make_unique<JobType>(service);
    job->setAutoDelete(false);
    // With no secret service available, the job fails rather than storing the token in plain text.
    job->setInsecureFallback(false);
    job->setKey(kCredentialEntry);
    return job;
}

template <typename JobType> QCoro::Task<void> run(JobType& job) {
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

class QtKeychainStore final : public TokenStore {
public:
    explicit QtKeychainStore(QString service)
        : m_service(std::move(service)) {}

    QCoro::Task<ReadResult> read() override {
        auto job = makeJob<QKeychain::ReadPasswordJob>(m_service);
        co_await run(*job);
        ReadResult result;
        // Any other error leaves the token empty and carries the job's message instead.
        if (job->error() == QKeychain::NoError)
            result.token = job->textData();
        else if (job->error() != QKeychain::EntryNotFound)
            result.error = job->errorString();
        co_return result;
    }

    QCoro::Task<std::optional<QString>> write(QString token) override {
        auto job = makeJob<QKeychain::WritePasswordJob>(m_service);
        job->setTextData(token);
        co_await run(*job);
        // A failed write returns the error message. nullopt means the write succeeded.
        if (job->error() != QKeychain::NoError)
            co_return job->errorString();
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<QString>> remove() override {
        auto job = makeJob<QKeychain::DeletePasswordJob>(m_service);
        co_await run(*job);
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            co_return job->errorString();
        co_return std::nullopt;
    }

private:
    QString m_service;
};

} // namespace

std::unique_ptr<TokenStore> KeychainCredentials::makeCredentialStore(QString service) {
    return std::make_unique<QtKeychainStore>(std::move(service));
}
