#pragma once

#include "services/NetworkServices.h"

// The network services over Qt Network, QCoro's network awaiters and QtKeychain. Only this folder
// includes their headers, so only the network library links them.
class QtNetworkServices final : public NetworkServices {
public:
    [[nodiscard]] std::shared_ptr<HttpClient> makeHttpClient() override;
    [[nodiscard]] std::unique_ptr<ComeForwardServer> makeComeForwardServer() override;
    [[nodiscard]] QCoro::Task<bool> askToComeForward(QString name,
                                                     std::chrono::milliseconds patience) override;
    [[nodiscard]] std::unique_ptr<TokenStore> makeCredentialStore(QString service) override;
};
