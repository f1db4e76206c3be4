/*
 * Carries every request to the accounting server and turns each answer into an ApiResponse or an
 * optional JSON object. Each public method fills in a Call and hands it, with a copy of the
 * shared_ptr to Shared, to the exchange coroutine. exchange checks the path, builds the URL and
 * headers, scales the timeouts and awaits the HttpClient, which is made on the first call. The raw
 * Exchange is then read by toResponse, or by getObject and postObject, which keep only a decoded
 * object. Because each exchange holds its own copy of Shared, the ApiClient may be destroyed while
 * calls are still running, and g_openExchanges counts those in flight.
 */
#include "services/ApiClient.h"

#include "core/LoopbackAddress.h"
#include "services/NetworkServices.h"

#include <QDebug>
#include <QStringDecoder>

#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

// A refused answer's body as a log line shows it: at most kLogBodyChars characters, never the whole
// answer (it may be a large error page, or echo what was sent).
constexpr qsizetype kLogBodyChars = 200;

// The cut counts UTF-16 units of the decoded text, while the note gives the raw byte count: a
// 500-byte ASCII body becomes its first 200 characters followed by "… (500 bytes in all)".
QString logExcerpt(const QByteArray& body) {
    const QString text = QString::fromUtf8(body);
    if (text.size() <= kLogBodyChars)
        return text;
    return text.left(kLogBodyChars) + QStringLiteral("… (%1 bytes in all)").arg(body.size());
}

constexpr std::string_view kBuiltInBaseUrl = QUILLORA_API_BASE_URL;
// Plain http only for this machine's loopback address (a trial build); the constructor checks the
// rest of the address.
constexpr bool kLoopbackHttp =
    kBuiltInBaseUrl.starts_with("http://127.0.0.1:") || kBuiltInBaseUrl.starts_with("http://[::1]:");
static_assert(
    (kBuiltInBaseUrl.starts_with("https://") || kLoopbackHttp) && kBuiltInBaseUrl.ends_with("/api/v1"),
    "QUILLORA_API_BASE_URL must be an https address (http only on loopback) whose path ends in /api/v1");

// What came back from one exchange, before decoding.
struct Exchange {
    // Zero means no HTTP answer arrived; `error` then says why and the other fields stay empty.
    int status = 0;
    QByteArray bytes;
    QByteArray contentType;
    QString error;
};

using Verb = HttpCall::Verb;

// Describes one request before it is sent. A missing token sends no Authorization header.
// bodyIdleTimeout is set only by the multipart uploads and is scaled like `timeout`.
struct Call {
    Verb verb = Verb::Get;
    QString path;
    ApiQuery query;
    std::optional<QByteArray> json;
    std::optional<MultipartFile> file;
    std::optional<QString> token;
    ApiClient::Duration timeout = ApiClient::kDefaultTimeout;
    std::optional<ApiClient::Duration> bodyIdleTimeout;
};

// Requires a leading "/", no "?" or "#", and every segment non-empty and not "." or ".." after
// percent-decoding. So "/parties/%2E%2E" is refused, and so are "/parties//x", a trailing "/" and
// the bare "/", because each of these yields an empty segment.
bool isSafePath(const QString& path) {
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('?')) ||
        path.contains(QLatin1Char('#')))
        return false;
    const QStringList segments = path.mid(1).split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded.isEmpty() || decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return false;
    }
    return true;
}

// Pairs stay in the given order and duplicate keys are kept. For example q = "a+b c" becomes
// "q=a%2Bb%20c".
QByteArray encodeQuery(const ApiQuery& query) {
    QByteArray out;
    for (const auto& [key, value] : query) {
        if (!out.isEmpty())
            out += '&';
        // Everything outside the unreserved set is escaped, "+" included, so servers that read
        // "+" as a space still get the value as typed.
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

// Skips the first piece, which is the media type, matches the parameter name in any case and
// strips one pair of quotes. For example `application/json; Charset="ISO-8859-1"` gives
// ISO-8859-1. Without a charset parameter the result is empty.
QByteArray charsetOf(const QByteArray& contentType) {
    const QList<QByteArray> params = contentType.split(';');
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray param = params[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

// Transcodes to UTF-8 only when QStringDecoder knows the named charset and it is not UTF-8; an
// unknown charset leaves the bytes as they are. Parsing runs without exceptions, so bad JSON comes
// back discarded. Any value that is not an object, such as an array or a number, also gives
// nullopt, as does an empty body.
std::optional<Json> decodeObject(const QByteArray& bytes, const QByteArray& contentType) {
    if (bytes.isEmpty())
        return std::nullopt;
    QByteArray utf8 = bytes;
    const QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        const auto builtIn = QStringConverter::encodingForName(charset.constData());
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid() && builtIn != QStringConverter::Utf8)
            utf8 = QString(decoder.decode(bytes)).toUtf8();
    }
    try {
        Json value = Json::parse(utf8.cbegin(), utf8.cend(), nullptr, false);
        if (value.is_discarded() || !value.is_object())
            return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Compact output (indent -1) with non-ASCII characters left as they are. Invalid UTF-8 in strings
// is replaced rather than thrown on, so building a body never fails.
QByteArray jsonBytes(const Json& body) {
    return QByteArray::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Treats a blank token as no token, so no Authorization header is sent.
std::optional<QString> givenToken(const std::optional<QString>& token) {
    if (token && !token->isEmpty())
        return token;
    return std::nullopt;
}

} // namespace

// Shared by the ApiClient and every exchange it has started. The shared ownership keeps the base
// URL, scale and HttpClient alive until the last call finishes.
struct ApiClient::Shared {
    QUrl baseUrl;
    double timeScale = 1.0;
    // Made at the first call: the network library loads only when the server is first reached.
    std::shared_ptr<HttpClient> http;

    // Multiplies by timeScale, rounds to the nearest count and never goes below 1. For example
    // 20000 at scale 0.5 gives 10000, and 3 at scale 0.1 gives 0.3, which rounds to 0 and is
    // raised to 1.
    [[nodiscard]] Duration scaled(Duration d) const {
        const auto ms = static_cast<qint64>(std::llround(static_cast<double>(d.count()) * timeScale));
        return Duration(std::max<qint64>(1, ms));
    }
};

namespace {

// Calls come from the UI thread only.
int g_openExchanges = 0;

// Counts an exchange as open for as long as its frame lives, whether it ends or is dropped.
struct OpenExchange {
    OpenExchange() { ++g_openExchanges; }
    ~OpenExchange() { --g_openExchanges; }
    OpenExchange(const OpenExchange&) = delete;
    OpenExchange& operator=(const OpenExchange&) = delete;
};

// Takes Shared by value so the client outlives its owner. `open` is declared first so that even
// the early refusals are counted while the frame lives.
QCoro::Task<Exchange> exchange(std::shared_ptr<ApiClient::Shared> shared, Call call) {
    const OpenExchange open;
    Exchange result;
    if (!isSafePath(call.path)) {
        result.error = QStringLiteral("refused path");
        co_return result;
    }
    // Joins bytes rather than resolving a relative URL, so percent escapes made by pathSegment
    // survive and the /api/v1 prefix is kept. For example "/parties/a%2Fb" becomes
    // ".../api/v1/parties/a%2Fb".
    QByteArray encoded = shared->baseUrl.toEncoded() + call.path.toUtf8();
    if (!call.query.empty())
        encoded += '?' + encodeQuery(call.query);
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::TolerantMode);
    if (!url.isValid()) {
        result.error = QStringLiteral("invalid URL");
        co_return result;
    }

    HttpCall http;
    http.verb = call.verb;
    http.url = url;
    http.headers.emplace_back("Accept", "application/json");
    if (call.json)
        http.headers.emplace_back("Content-Type", "application/json");
    if (call.token)
        http.headers.emplace_back("Authorization", "Bearer " + call.token->toUtf8());
    http.body = std::move(call.json);
    http.file = std::move(call.file);
    http.timeout = shared->scaled(call.timeout);
    if (call.bodyIdleTimeout)
        http.bodyIdleTimeout = shared->scaled(*call.bodyIdleTimeout);
    // The client is built only when the first exchange gets past the URL checks.
    if (!shared->http)
        shared->http = networkServices().makeHttpClient();
    // This local copy keeps the client alive across the await even if shared->http is later
    // replaced.
    const std::shared_ptr<HttpClient> client = shared->http;
    const HttpAnswer answer = co_await client->send(std::move(http));
    // On a transport error the status stays 0, which is how every caller tells "no answer" from an
    // HTTP status.
    if (answer.error) {
        result.error = *answer.error;
    } else {
        result.status = answer.status;
        result.bytes = answer.bytes;
        result.contentType = answer.contentType;
    }
    co_return result;
}

// Keeps any real status, 4xx and 5xx included, with the body decoded when it is a JSON object and
// absent otherwise. Only status 0 carries the error text.
ApiResponse toResponse(const Exchange& ex) {
    ApiResponse response;
    response.status = ex.status;
    if (ex.status != 0)
        response.body = decodeObject(ex.bytes, ex.contentType);
    else
        response.error = ex.error;
    return response;
}

// Serialises the body at once, so the Call owns its bytes; a body also adds the JSON Content-Type
// header.
Call jsonCall(Verb verb, QString path, const Json& body, std::optional<QString> token,
              ApiClient::Duration timeout) {
    Call call;
    call.verb = verb;
    call.path = std::move(path);
    call.json = jsonBytes(body);
    call.token = std::move(token);
    call.timeout = timeout;
    return call;
}

} // namespace

// Checks the runtime address as the static_assert checks the built-in one, and also refuses an
// empty host, user info, a query or a fragment. Plain http is accepted only when isLoopbackAddress
// accepts the host.
ApiClient::ApiClient(ApiClientOptions options)
    : m_shared(std::make_shared<Shared>()) {
    const QUrl base(options.baseUrl, QUrl::StrictMode);
    const QString scheme = base.scheme();
    const bool secure = scheme == QLatin1String("https");
    const bool loopbackHttp = scheme == QLatin1String("http") && isLoopbackAddress(base.host());
    if (!base.isValid() || base.host().isEmpty() || !(secure || loopbackHttp) || !base.userInfo().isEmpty() ||
        base.hasQuery() || base.hasFragment() || !base.path().endsWith(QLatin1String("/api/v1")))
        throw std::invalid_argument("ApiClient: the server base URL must be https and end in /api/v1");
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative scales.
    if (!(options.timeScale > 0.0))
        throw std::invalid_argument("ApiClient: the time scale must be positive");

    m_shared->baseUrl = base;
    m_shared->timeScale = options.timeScale;
}

ApiClient::~ApiClient() = default;

QUrl ApiClient::baseUrl() const {
    return m_shared->baseUrl;
}

// The count is global, so it covers exchanges from every ApiClient, and it drops when an exchange
// ends or its task is discarded.
int ApiClient::openExchanges() {
    return g_openExchanges;
}

// Escapes everything outside the unreserved set, "/" included, so an id cannot add a segment:
// "a/b" becomes "a%2Fb". Dots are not escaped, so an id of ".." or an empty id makes isSafePath
// refuse the call.
QString ApiClient::pathSegment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The token is set as given, so unlike in postResult a blank token is not dropped here.
QCoro::Task<ApiResponse> ApiClient::getResult(QString path, QString token, ApiQuery query,
                                              std::optional<Duration> timeout) const {
    Call call;
    call.verb = Verb::Get;
    call.path = std::move(path);
    call.query = std::move(query);
    call.token = std::move(token);
    call.timeout = timeout.value_or(kDefaultTimeout);
    const Exchange answer = co_await exchange(m_shared, std::move(call));
    co_return toResponse(answer);
}

// The token is optional and a blank one is dropped. Without a timeout, kDefaultTimeout applies.
QCoro::Task<ApiResponse> ApiClient::postResult(QString path, Json body, std::optional<QString> token,
                                               std::optional<Duration> timeout) const {
    Call call =
        jsonCall(Verb::Post, std::move(path), body, givenToken(token), timeout.value_or(kDefaultTimeout));
    const Exchange answer = co_await exchange(m_shared, std::move(call));
    co_return toResponse(answer);
}

// Sends no body, so no Content-Type header goes with it.
QCoro::Task<ApiResponse> ApiClient::postEmpty(QString path, QString token,
                                              std::optional<Duration> timeout) const {
    Call call;
    call.verb = Verb::Post;
    call.path = std::move(path);
    call.token = givenToken(token);
    call.timeout = timeout.value_or(kDefaultTimeout);
    const Exchange answer = co_await exchange(m_shared, std::move(call));
    co_return toResponse(answer);
}

// Always uses kDefaultTimeout; there is no per-call override.
QCoro::Task<ApiResponse> ApiClient::patchResult(QString path, Json body, QString token) const {
    Call call = jsonCall(Verb::Patch, std::move(path), body, std::move(token), kDefaultTimeout);
    const Exchange answer = co_await exchange(m_shared, std::move(call));
    co_return toResponse(answer);
}

// Leaves the timeout at the Call default, kDefaultTimeout.
QCoro::Task<ApiResponse> ApiClient::deleteResult(QString path, QString token) const {
    Call call;
    call.verb = Verb::Delete;
    call.path = std::move(path);
    call.token = std::move(token);
    const Exchange answer = co_await exchange(m_shared, std::move(call));
    co_return toResponse(answer);
}

// Only status 200 counts: a 204 or 201 gives nullopt, just as a failure or a body that is not an
// object does.
QCoro::Task<std::optional<Json>> ApiClient::getObject(QString path, ApiQuery query,
                                                      std::optional<QString> token) const {
    Call call;
    call.verb = Verb::Get;
    call.path = std::move(path);
    call.query = std::move(query);
    call.token = givenToken(token);
    const Exchange ex = co_await exchange(m_shared, std::move(call));
    if (ex.status != 200)
        co_return std::nullopt;
    co_return decodeObject(ex.bytes, ex.contentType);
}

// Any 2xx is accepted, unlike getObject. Each way of failing is logged with the path and ends in
// nullopt.
QCoro::Task<std::optional<Json>> ApiClient::postObject(QString path, Json body,
                                                       std::optional<QString> token) const {
    // Copied because `path` is moved into the Call but is still needed for the log lines.
    const QString shownPath = path;
    Call call = jsonCall(Verb::Post, std::move(path), body, givenToken(token), kDefaultTimeout);
    const Exchange ex = co_await exchange(m_shared, std::move(call));
    if (ex.status == 0) {
        qDebug().noquote() << QStringLiteral("[ApiClient] POST %1 failed: %2").arg(shownPath, ex.error);
        co_return std::nullopt;
    }
    if (ex.status < 200 || ex.status > 299) {
        qDebug().noquote() << QStringLiteral("[ApiClient] POST %1 -> %2: %3")
                                  .arg(shownPath, QString::number(ex.status), logExcerpt(ex.bytes));
        co_return std::nullopt;
    }
    std::optional<Json> object = decodeObject(ex.bytes, ex.contentType);
    if (!object)
        qDebug().noquote()
            << QStringLiteral("[ApiClient] POST %1 failed: the answer is not a JSON object").arg(shownPath);
    co_return object;
}

// Both timeouts go through scaled in exchange. There is no JSON body, only the file.
QCoro::Task<ApiResponse> ApiClient::postMultipart(QString path, MultipartFile file, QString token,
                                                  Duration headTimeout, Duration bodyIdleTimeout) const {
    Call call;
    call.verb = Verb::Post;
    call.path = std::move(path);
    call.file = std::move(file);
    call.token = std::move(token);
    call.timeout = headTimeout;
    call.bodyIdleTimeout = bodyIdleTimeout;
    const Exchange answer = co_await exchange(m_shared, std::move(call));
    co_return toResponse(answer);
}

// Sent with no token, since it is the request that obtains one.
QCoro::Task<ApiResponse> ApiClient::login(QString email, QString password, QString deviceId) const {
    Json body = Json::object();
    body["email"] = email.toStdString();
    body["password"] = password.toStdString();
    body["device_id"] = deviceId.toStdString();
    co_return co_await postResult(QStringLiteral("/auth/login"), std::move(body));
}

// The phone field is left out entirely when blank, rather than sent empty.
QCoro::Task<ApiResponse> ApiClient::registerUser(Registration registration, QString deviceId) const {
    Json body = Json::object();
    body["name"] = registration.name.toStdString();
    body["email"] = registration.email.toStdString();
    body["password"] = registration.password.toStdString();
    if (!registration.phone.isEmpty())
        body["phone"] = registration.phone.toStdString();
    body["device_id"] = deviceId.toStdString();
    co_return co_await postResult(QStringLiteral("/auth/register"), std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::me(QString token) const {
    co_return co_await getResult(QStringLiteral("/auth/me"), std::move(token));
}

// Goes through postObject, so a failure is only logged and seen as nullopt; the body is an empty
// object.
QCoro::Task<std::optional<Json>> ApiClient::logout(std::optional<QString> token) const {
    Json body = Json::object();
    co_return co_await postObject(QStringLiteral("/auth/logout"), std::move(body), std::move(token));
}

QCoro::Task<ApiResponse> ApiClient::forgotPassword(QString email) const {
    Json body = Json::object();
    body["email"] = email.toStdString();
    co_return co_await postResult(QStringLiteral("/auth/forgot-password"), std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::resetPassword(PasswordReset reset) const {
    Json body = Json::object();
    body["email"] = reset.email.toStdString();
    body["code"] = reset.code.toStdString();
    body["password"] = reset.newPassword.toStdString();
    co_return co_await postResult(QStringLiteral("/auth/reset-password"), std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::changePassword(QString currentPassword, QString newPassword,
                                                   QString token) const {
    Json body = Json::object();
    body["current_password"] = currentPassword.toStdString();
    body["password"] = newPassword.toStdString();
    co_return co_await postResult(QStringLiteral("/auth/change-password"), std::move(body), std::move(token));
}

QCoro::Task<ApiResponse> ApiClient::updateProfile(ProfileUpdate profile, QString token) const {
    Json body = Json::object();
    body["name"] = profile.name.toStdString();
    body["email"] = profile.email.toStdString();
    co_return co_await patchResult(QStringLiteral("/auth/profile"), std::move(body), std::move(token));
}

// Builds its own Call rather than calling postMultipart, so that a transport failure is logged
// before the response is returned.
QCoro::Task<ApiResponse> ApiClient::uploadAvatar(QByteArray jpeg, QString token) const {
    Call call;
    call.verb = Verb::Post;
    call.path = QStringLiteral("/auth/avatar");
    call.file = MultipartFile{"avatar", QStringLiteral("avatar.jpg"), "image/jpeg", std::move(jpeg)};
    call.token = std::move(token);
    call.timeout = kPhotoUploadTimeout;
    call.bodyIdleTimeout = kUploadBodyIdleTimeout;
    const Exchange ex = co_await exchange(m_shared, std::move(call));
    if (ex.status == 0)
        qDebug().noquote() << QStringLiteral("[ApiClient] avatar upload failed: %1").arg(ex.error);
    co_return toResponse(ex);
}

QCoro::Task<ApiResponse> ApiClient::deleteAvatar(QString token) const {
    co_return co_await deleteResult(QStringLiteral("/auth/avatar"), std::move(token));
}

QCoro::Task<std::optional<Json>> ApiClient::fetchConfig() const {
    co_return co_await getObject(QStringLiteral("/config"));
}

QCoro::Task<ApiResponse> ApiClient::currentShop(QString token) const {
    co_return co_await getResult(QStringLiteral("/shops/current"), std::move(token));
}

QCoro::Task<ApiResponse> ApiClient::updateShop(QString token, Json body) const {
    co_return co_await patchResult(QStringLiteral("/shops/current"), std::move(body), std::move(token));
}

// Gives the first entry of "results" only when it is an object. A failed request, a missing or
// empty array, or a first entry that is not an object all give nullopt.
QCoro::Task<std::optional<Json>> ApiClient::lookupBarcode(QString barcode,
                                                          std::optional<QString> token) const {
    ApiQuery query;
    query.emplace_back(QStringLiteral("barcode"), std::move(barcode));
    const std::optional<Json> answer =
        co_await getObject(QStringLiteral("/medicines/search"), std::move(query), std::move(token));
    if (!answer)
        co_return std::nullopt;
    const auto results = answer->find("results");
    if (results == answer->end() || !results->is_array() || results->empty() || !results->front().is_object())
        co_return std::nullopt;
    co_return results->front();
}

// Entries that are not objects are skipped. A failed request and a search that finds nothing both
// give an empty vector.
QCoro::Task<std::vector<Json>> ApiClient::searchMedicines(QString text, std::optional<QString> token) const {
    ApiQuery query;
    query.emplace_back(QStringLiteral("q"), std::move(text));
    const std::optional<Json> answer =
        co_await getObject(QStringLiteral("/medicines/search"), std::move(query), std::move(token));
    std::vector<Json> found;
    if (!answer)
        co_return found;
    const auto results = answer->find("results");
    if (results == answer->end() || !results->is_array())
        co_return found;
    for (const Json& entry : *results) {
        if (entry.is_object())
            found.push_back(entry);
    }
    co_return found;
}

// Uses kSyncTimeout in place of the default. `mutations` is placed in the body as given.
QCoro::Task<ApiResponse> ApiClient::syncPush(QString token, QString deviceId, Json mutations,
                                             QString platform) const {
    Json body = Json::object();
    body["device_id"] = deviceId.toStdString();
    body["mutations"] = std::move(mutations);
    body["platform"] = platform.toStdString();
    co_return co_await postResult(QStringLiteral("/sync/push"), std::move(body), std::move(token),
                                  kSyncTimeout);
}
