#pragma once

#include "services/NetworkServices.h"

// The credential store over QtKeychain (the system's secret service), with no plain-text fallback.
// Only this folder includes its headers, so only the credentials library links it: no Qt Network.
class KeychainCredentials final : public CredentialServices {
public:
    [[nodiscard]] std::unique_ptr<TokenStore> makeCredentialStore(QString service) override;
};
