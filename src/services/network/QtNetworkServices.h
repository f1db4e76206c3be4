#pragma once

#include "services/NetworkServices.h"

// The network services over Qt Network and QCoro's network awaiters. Only this folder includes their
// headers, so only the network library links them.
class QtNetworkServices final : public NetworkServices {
public:
    [[nodiscard]] std::shared_ptr<HttpClient> makeHttpClient() override;
    [[nodiscard]] std::unique_ptr<ComeForwardServer> makeComeForwardServer() override;
    [[nodiscard]] QCoro::Task<bool> askToComeForward(QString name,
                                                     std::chrono::milliseconds patience) override;
};
