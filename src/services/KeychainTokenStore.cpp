#include "services/KeychainTokenStore.h"

#include <qt6keychain/keychain.h>

#include <QCoro/QCoroSignal>

#include <memory>

namespace {

const QString kEntry = QStringLiteral("auth_token");

template <typename JobType> std::unique_ptr<JobType> makeJob(const QString& service) {
    auto job = std::make_unique<JobType>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(kEntry);
    return job;
}

template <typename JobType> QCoro::Task<void> run(JobType& job) {
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

} // namespace

KeychainTokenStore::KeychainTokenStore(QString service)
    : m_service(std::move(service)) {}

QCoro::Task<TokenStore::ReadResult> KeychainTokenStore::read() {
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service);
    co_await run(*job);
    ReadResult result;
    if (job->error() == QKeychain::NoError)
        result.token = job->textData();
    else if (job->error() != QKeychain::EntryNotFound)
        result.error = job->errorString();
    co_return result;
}

QCoro::Task<std::optional<QString>> KeychainTokenStore::write(QString token) {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service);
    job->setTextData(token);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        co_return job->errorString();
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> KeychainTokenStore::remove() {
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service);
    co_await run(*job);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        co_return job->errorString();
    co_return std::nullopt;
}
