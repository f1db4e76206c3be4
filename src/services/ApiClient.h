#pragma once

#include "core/Json.h"
#include "services/ApiResponse.h"
#include "services/NetworkServices.h"
#include "services/PasswordReset.h"
#include "services/ProfileUpdate.h"
#include "services/Registration.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Query parameters in the order they are written into the URL.
using ApiQuery = std::vector<std::pair<QString, QString>>;

// How an ApiClient reaches the server. A release build only ever uses the defaults: the base URL
// is the build setting, nothing at run time can change it. Tests hand in a loopback URL and
// shrink every time-out by `timeScale`.
struct ApiClientOptions {
    QString baseUrl = QStringLiteral(QUILLORA_API_BASE_URL);
    double timeScale = 1.0;
};

// The program's only road to the REST server. Every call is a coroutine on the calling thread's
// event loop that turns any outcome into a value: it never throws and never retries. Interpreting
// the status is the caller's job. A call in flight keeps the network state it needs alive, so the
// client may be destroyed while its calls finish.
//
// Redirects are not followed (a 3xx is an ordinary status), so the bearer token never leaves the
// configured origin; TLS errors are never ignored; cookies are neither stored nor sent.
class ApiClient {
public:
    using Duration = std::chrono::milliseconds;

    static constexpr Duration kDefaultTimeout{8000};
    static constexpr Duration kDocumentWriteTimeout{20000};
    static constexpr Duration kSyncTimeout{30000};
    static constexpr Duration kPhotoUploadTimeout{30000};
    static constexpr Duration kReportTimeout{30000};
    static constexpr Duration kInvoiceUploadTimeout{120000};
    // Longest pause allowed while an upload's answer body streams in after its head arrived.
    static constexpr Duration kUploadBodyIdleTimeout{30000};

    // Throws std::invalid_argument when the base URL is not https (plain http is allowed only for
    // a loopback address), has no path ending in /api/v1, or carries user info, query or fragment.
    explicit ApiClient(ApiClientOptions options = {});
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    [[nodiscard]] QUrl baseUrl() const;

    // An id made safe as exactly one path segment: "/bills/" + pathSegment(id).
    [[nodiscard]] static QString pathSegment(const QString& id);

    // The exchanges of every client on this thread that are sent and not yet answered. A caller that
    // is about to take away what answers are read with (a clock, say) waits for none.
    [[nodiscard]] static int openExchanges();

    // Generic calls. `path` starts with "/" and holds already encoded segments; a path with an
    // empty, "." or ".." segment, a "?" or a "#" is not sent and answers status 0.
    [[nodiscard]] QCoro::Task<ApiResponse> getResult(QString path, QString token, ApiQuery query = {},
                                                     std::optional<Duration> timeout = {}) const;
    [[nodiscard]] QCoro::Task<ApiResponse> postResult(QString path, Json body,
                                                      std::optional<QString> token = {},
                                                      std::optional<Duration> timeout = {}) const;
    // A POST without a body (and so without a Content-Type): an action named by its path alone.
    [[nodiscard]] QCoro::Task<ApiResponse> postEmpty(QString path, QString token,
                                                     std::optional<Duration> timeout = {}) const;
    [[nodiscard]] QCoro::Task<ApiResponse> patchResult(QString path, Json body, QString token) const;
    [[nodiscard]] QCoro::Task<ApiResponse> deleteResult(QString path, QString token) const;

    // The quieter form: the decoded object for status 200 only, else none, never a log line.
    [[nodiscard]] QCoro::Task<std::optional<Json>> getObject(QString path, ApiQuery query = {},
                                                             std::optional<QString> token = {}) const;
    // The decoded object for any 2xx status, else none with a log line.
    [[nodiscard]] QCoro::Task<std::optional<Json>> postObject(QString path, Json body,
                                                              std::optional<QString> token) const;

    // A multipart form with one file part. `headTimeout` covers sending the form until the head of
    // the answer arrives; after that the body may pause at most `bodyIdleTimeout` at a time.
    [[nodiscard]] QCoro::Task<ApiResponse>
    postMultipart(QString path, MultipartFile file, QString token, Duration headTimeout,
                  Duration bodyIdleTimeout = kUploadBodyIdleTimeout) const;

    // Sign-in and account.
    [[nodiscard]] QCoro::Task<ApiResponse> login(QString email, QString password, QString deviceId) const;
    [[nodiscard]] QCoro::Task<ApiResponse> registerUser(Registration registration, QString deviceId) const;
    [[nodiscard]] QCoro::Task<ApiResponse> me(QString token) const;
    [[nodiscard]] QCoro::Task<std::optional<Json>> logout(std::optional<QString> token) const;
    [[nodiscard]] QCoro::Task<ApiResponse> forgotPassword(QString email) const;
    [[nodiscard]] QCoro::Task<ApiResponse> resetPassword(PasswordReset reset) const;
    [[nodiscard]] QCoro::Task<ApiResponse> changePassword(QString currentPassword, QString newPassword,
                                                          QString token) const;
    [[nodiscard]] QCoro::Task<ApiResponse> updateProfile(ProfileUpdate profile, QString token) const;
    [[nodiscard]] QCoro::Task<ApiResponse> uploadAvatar(QByteArray jpeg, QString token) const;
    [[nodiscard]] QCoro::Task<ApiResponse> deleteAvatar(QString token) const;

    // Configuration, shop and catalogue.
    [[nodiscard]] QCoro::Task<std::optional<Json>> fetchConfig() const;
    [[nodiscard]] QCoro::Task<ApiResponse> currentShop(QString token) const;
    [[nodiscard]] QCoro::Task<ApiResponse> updateShop(QString token, Json body) const;
    [[nodiscard]] QCoro::Task<std::optional<Json>> lookupBarcode(QString barcode,
                                                                 std::optional<QString> token) const;
    [[nodiscard]] QCoro::Task<std::vector<Json>> searchMedicines(QString text,
                                                                 std::optional<QString> token) const;

    // Sync. `mutations` is a JSON array.
    [[nodiscard]] QCoro::Task<ApiResponse> syncPush(QString token, QString deviceId, Json mutations,
                                                    QString platform) const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};
