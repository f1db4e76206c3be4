#pragma once

#include "services/TokenStore.h"

#include <memory>

// The token in the operating system's credential store (Windows Credential Manager, the desktop
// secret service elsewhere) under the entry `auth_token`. The insecure plain-text fallback of the
// keychain library stays switched off: without a credential store the token is not kept. The store
// is reached through the network services (NetworkServices), at the first call.
class KeychainTokenStore final : public TokenStore {
public:
    explicit KeychainTokenStore(QString service = QStringLiteral("Quillora"));
    ~KeychainTokenStore() override;

    [[nodiscard]] QCoro::Task<ReadResult> read() override;
    [[nodiscard]] QCoro::Task<std::optional<QString>> write(QString token) override;
    [[nodiscard]] QCoro::Task<std::optional<QString>> remove() override;

private:
    TokenStore& store();

    QString m_service;
    std::unique_ptr<TokenStore> m_store;
};
