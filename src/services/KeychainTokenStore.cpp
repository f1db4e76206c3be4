/*
 * Defers making the credential store until the first read, write or remove, so constructing this
 * object loads nothing; each call then forwards to that store.
 */
#include "services/KeychainTokenStore.h"

#include "services/NetworkServices.h"

KeychainTokenStore::KeychainTokenStore(QString service)
    : m_service(std::move(service)) {}

KeychainTokenStore::~KeychainTokenStore() = default;

TokenStore& KeychainTokenStore::store() {
    // Made once and kept, so later calls reuse the same store.
    if (!m_store)
        m_store = credentialServices().makeCredentialStore(m_service);
    return *m_store;
}

QCoro::Task<TokenStore::ReadResult> KeychainTokenStore::read() {
    co_return co_await store().read();
}

QCoro::Task<std::optional<QString>> KeychainTokenStore::write(QString token) {
    co_return co_await store().write(std::move(token));
}

QCoro::Task<std::optional<QString>> KeychainTokenStore::remove() {
    co_return co_await store().remove();
}
