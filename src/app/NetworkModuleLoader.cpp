// The network services of the program's module: data/network.so beside this module, loaded at the
// first call, so neither it nor Qt Network and the libraries behind them (TLS, proxy, Kerberos) are
// mapped before the first frame. The credential store comes from data/credentials.so, which maps
// the keychain alone: a returning user's token is read before the first frame. The tests and tools
// link the services instead (LinkedNetworkServices.cpp, LinkedCredentialServices.cpp); this file is
// built into the module alone.

#include "app/LateLibrary.h"
#include "services/NetworkServices.h"
#include "services/UnavailableTokenStore.h"

namespace {

constexpr const char* kLibraryName = "network.so";
constexpr const char* kEntryPoint = "quillora_network_services";

// What a build without a loadable network library gets: every call fails with the reason.
class UnavailableNetworkServices final : public NetworkServices {
public:
    explicit UnavailableNetworkServices(QString reason)
        : m_reason(std::move(reason)) {}

    std::shared_ptr<HttpClient> makeHttpClient() override { return std::make_shared<Client>(m_reason); }
    std::unique_ptr<ComeForwardServer> makeComeForwardServer() override {
        return std::make_unique<Server>(m_reason);
    }
    QCoro::Task<bool> askToComeForward(QString, std::chrono::milliseconds) override { co_return false; }

private:
    class Client final : public HttpClient {
    public:
        explicit Client(QString reason)
            : m_reason(std::move(reason)) {}
        QCoro::Task<HttpAnswer> send(HttpCall) override {
            HttpAnswer answer;
            answer.error = m_reason;
            co_return answer;
        }

    private:
        QString m_reason;
    };

    class Server final : public ComeForwardServer {
    public:
        explicit Server(QString reason)
            : m_reason(std::move(reason)) {}
        bool listen(const QString&, std::function<void()>) override { return false; }
        QString errorString() const override { return m_reason; }

    private:
        QString m_reason;
    };

    QString m_reason;
};

// What a build without a loadable credentials library gets: a store that fails every call, so the
// session lasts as long as the process.
class UnavailableCredentialServices final : public CredentialServices {
public:
    explicit UnavailableCredentialServices(const QString&) {}

    std::unique_ptr<TokenStore> makeCredentialStore(QString) override {
        return std::make_unique<UnavailableTokenStore>();
    }
};

} // namespace

NetworkServices& networkServices() {
    static NetworkServices& services = LateLibrary::services<NetworkServices, UnavailableNetworkServices>(
        kLibraryName, kEntryPoint, "network");
    return services;
}

CredentialServices& credentialServices() {
    static CredentialServices& services =
        LateLibrary::services<CredentialServices, UnavailableCredentialServices>(
            "credentials.so", "quillora_credential_services", "credentials");
    return services;
}
