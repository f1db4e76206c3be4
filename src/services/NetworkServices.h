#pragma once

#include "services/TokenStore.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One file part of a multipart upload.
struct MultipartFile {
    QByteArray fieldName;
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;
};

// One HTTP exchange as its callers describe it. Cookies are neither stored nor sent, nothing is
// cached, and credentials the network layer may remember are never reused.
struct HttpCall {
    enum class Verb { Get, Post, Patch, Delete };
    enum class Redirects {
        // A 3xx is the answer, so nothing the request carries leaves its origin.
        Never,
        // Followed, but never from https to http.
        NoLessSafe,
    };

    Verb verb = Verb::Get;
    QUrl url;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // The body of a POST or PATCH.
    std::optional<QByteArray> body;
    // A POST of a multipart form with this one file part instead of `body`.
    std::optional<MultipartFile> file;
    Redirects redirects = Redirects::Never;
    // Bounds the whole exchange or, with `bodyIdleTimeout`, the time until the answer's head and
    // then each pause of its body. None: only `silenceTimeout`, if any.
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::chrono::milliseconds> bodyIdleTimeout;
    // Ends the exchange after this long without a byte moving.
    std::optional<std::chrono::milliseconds> silenceTimeout;
    // The answer is cut off (and `tooLarge` set) when its body is longer, or says it will be.
    std::optional<qint64> maxBytes;
};

// What came back: a status with its body, or the transport's failure in `error` (status 0).
struct HttpAnswer {
    int status = 0;
    QByteArray bytes;
    QByteArray contentType;
    // The address that answered, after any redirects followed.
    QUrl url;
    std::optional<QString> error;
    bool timedOut = false;
    bool tooLarge = false;
};

// Sends HTTP exchanges on the calling thread's event loop. An exchange in flight keeps what it needs
// alive, so callers hold the client by shared pointer and may drop it while exchanges finish.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    [[nodiscard]] virtual QCoro::Task<HttpAnswer> send(HttpCall call) = 0;
};

// The local socket on which a running copy hears later starts (SingleInstance): "come-forward" is the
// one request, answered "ok" once taken.
class ComeForwardServer {
public:
    virtual ~ComeForwardServer() = default;
    // Listens on `name` (this user's processes only), first clearing a socket file left by a crashed
    // copy; calls `onRequest` for each request taken. False with `errorString()` when it cannot.
    [[nodiscard]] virtual bool listen(const QString& name, std::function<void()> onRequest) = 0;
    [[nodiscard]] virtual QString errorString() const = 0;
};

// What reaches outside the process through the heavier libraries: HTTP (Qt Network with its TLS,
// proxy and Kerberos libraries), the local socket between copies, and the operating system's
// credential store. None of it is needed to draw a new user's first screen, so the program's module
// loads it from a library of its own on first use (after the first frame, unless a stored session
// has to be read); the tests and tools link it directly. A build whose library cannot be loaded gets
// services that fail every call with the reason, and says so once in the log.
class NetworkServices {
public:
    virtual ~NetworkServices() = default;
    [[nodiscard]] virtual std::shared_ptr<HttpClient> makeHttpClient() = 0;
    [[nodiscard]] virtual std::unique_ptr<ComeForwardServer> makeComeForwardServer() = 0;
    // Sends "come-forward" to the copy listening on `name`: true once it answered "ok" within
    // `patience`, trying again meanwhile (it may hold its lock a moment before it listens).
    [[nodiscard]] virtual QCoro::Task<bool> askToComeForward(QString name,
                                                             std::chrono::milliseconds patience) = 0;
};

// The process's network services: linked in, or loaded on this first call.
NetworkServices& networkServices();

// The credential store, apart from the network services: a returning user's token is read before the
// first frame, and that loads the keychain alone, not Qt Network and what it brings.
class CredentialServices {
public:
    virtual ~CredentialServices() = default;
    // The entry `auth_token` of `service` in the credential store, with no plain-text fallback.
    [[nodiscard]] virtual std::unique_ptr<TokenStore> makeCredentialStore(QString service) = 0;
};

// The process's credential services: linked in, or loaded on this first call.
CredentialServices& credentialServices();
