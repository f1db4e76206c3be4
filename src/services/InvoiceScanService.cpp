/*
 * Wraps the invoice scan endpoints: upload, fetch, retry, close and list. Each call copies the
 * session's rejection hook and token before it waits, sends the request, then passes the token it
 * sent and the response to ApiReading::checkSession. Upload, fetch and retry share readScanAnswer,
 * which gives an offline result when no answer came, the `scan` object on success, and otherwise
 * the sentence from messageFor. close reduces its answer to whether the server replied 204. list
 * returns the scans or hands a sentence to the caller's sink.
 */
#include "services/InvoiceScanService.h"

#include "services/ApiReading.h"

#include <QDebug>

#include <utility>

namespace {

// The body's `message` when it is a non-empty text.
std::optional<QString> bodyMessage(const std::optional<Json>& body) {
    if (!body || !body->is_object())
        return std::nullopt;
    const auto it = body->find("message");
    // An empty message counts as absent, so callers fall back to their own sentence.
    if (it == body->end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The first sentence of the first field of a 422's `errors` that has one, in the server's key order.
std::optional<QString> firstFieldError(const std::optional<Json>& body) {
    if (!body || !body->is_object())
        return std::nullopt;
    const auto errors = body->find("errors");
    if (errors == body->end() || !errors->is_object())
        return std::nullopt;
    // Fields whose first entry is not a non-empty text are skipped; {"a": [], "b": ["Too long"]}
    // gives "Too long".
    for (const auto& [field, sentences] : errors->items()) {
        if (sentences.is_array() && !sentences.empty() && sentences.front().is_string() &&
            !sentences.front().get_ref<const std::string&>().empty())
            return QString::fromStdString(sentences.front().get<std::string>());
    }
    return std::nullopt;
}

void logScanFailure(const char* call, const QString& error) {
    qDebug().noquote() << QStringLiteral("[InvoiceScan] %1 failed: %2").arg(QLatin1String(call), error);
}

QString scanPath(qint64 id) {
    return QStringLiteral("/invoices/scan/") + QString::number(id);
}

// What upload, fetch and retry make of their answer; `call` names the request in the log line.
InvoiceScanResponse readScanAnswer(const ApiResponse& response, const char* call) {
    InvoiceScanResponse answer;
    // Status 0 means no answer arrived, so the body is not read and the fixed offline sentence is
    // used.
    if (response.status == 0) {
        logScanFailure(call, response.error);
        answer.message = InvoiceScanService::kOfflineMessage;
        answer.offline = true;
        return answer;
    }
    // A success without a `scan` object falls through to messageFor; a 200 with no `message`
    // becomes "Something went wrong (error 200)".
    if (response.isSuccess() && response.body) {
        const auto scan = response.body->find("scan");
        if (scan != response.body->end() && scan->is_object()) {
            answer.scan = InvoiceScan::fromJson(*scan);
            return answer;
        }
    }
    answer.message = InvoiceScanService::messageFor(response.status, response.body);
    return answer;
}

} // namespace

InvoiceScanService::InvoiceScanService(ApiClientOptions options, ApiSession session)
    : m_api(std::move(options))
    , m_session(std::move(session)) {}

QString InvoiceScanService::messageFor(int status, const std::optional<Json>& body) {
    // A 422 without a usable field error falls through to the last rule: the body's message or
    // "error 422".
    if (status == 422) {
        if (std::optional<QString> sentence = firstFieldError(body))
            return *sentence;
    }
    if (status == 404)
        return QStringLiteral("This scan was not found. Please scan the invoice again.");
    if (status == 401)
        return QStringLiteral("Your session has expired. Please log in again.");
    if (status == 413)
        return QStringLiteral("The file is too large to upload.");
    // For 429 the server's own message wins over the fixed sentence; 5xx always gets the fixed
    // one.
    if (status == 429)
        return bodyMessage(body).value_or(
            QStringLiteral("Too many invoices scanned. Please try again later."));
    if (status >= 500)
        return QStringLiteral("The server had a problem. Please try again.");
    return bodyMessage(body).value_or(QStringLiteral("Something went wrong (error %1).").arg(status));
}

QCoro::Task<InvoiceScanResponse> InvoiceScanService::upload(QByteArray bytes, QString fileName) const {
    // Copied before co_await, so the call still works if the service is destroyed while it waits,
    // and checkSession sees the token that was actually sent.
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    MultipartFile file{"file", std::move(fileName), "application/octet-stream", std::move(bytes)};
    QString path = QStringLiteral("/invoices/scan");
    const ApiResponse response = co_await m_api.postMultipart(std::move(path), std::move(file), token,
                                                              ApiClient::kInvoiceUploadTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return readScanAnswer(response, "upload");
}

QCoro::Task<InvoiceScanResponse> InvoiceScanService::fetch(qint64 id) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    QString path = scanPath(id);
    ApiQuery noQuery;
    const ApiResponse response =
        co_await m_api.getResult(std::move(path), token, std::move(noQuery), kCallTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return readScanAnswer(response, "poll");
}

QCoro::Task<InvoiceScanResponse> InvoiceScanService::retry(qint64 id) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    QString path = scanPath(id) + QStringLiteral("/retry");
    const ApiResponse response = co_await m_api.postEmpty(std::move(path), token, kCallTimeout);
    ApiReading::checkSession(hook, token, response);
    co_return readScanAnswer(response, "retry");
}

QCoro::Task<bool> InvoiceScanService::close(qint64 id) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    QString path = scanPath(id) + QStringLiteral("/close");
    const ApiResponse response = co_await m_api.postEmpty(std::move(path), token, kCallTimeout);
    ApiReading::checkSession(hook, token, response);
    // Only a missing answer is logged; any other status than 204, including other 2xx, is reported
    // as false without a log line.
    if (response.status == 0)
        logScanFailure("close", response.error);
    co_return response.status == 204;
}

QCoro::Task<std::optional<QList<InvoiceScan>>> InvoiceScanService::list(ErrorSink onError) const {
    const SessionRejectedHook hook = m_session.onRejected;
    const QString token = m_session.currentToken();
    QString path = QStringLiteral("/invoices/scans");
    ApiQuery noQuery;
    const ApiResponse response =
        co_await m_api.getResult(std::move(path), token, std::move(noQuery), kCallTimeout);
    // Offline is reported through the sink before checkSession runs; there is no response from the
    // server to check.
    if (response.status == 0) {
        logScanFailure("list", response.error);
        if (onError)
            onError(kOfflineMessage);
        co_return std::nullopt;
    }
    ApiReading::checkSession(hook, token, response);
    // Only 200 is accepted here. Elements that are not objects are skipped, and an empty array
    // gives an empty list, not nullopt.
    if (response.status == 200 && response.body) {
        const auto scans = response.body->find("scans");
        if (scans != response.body->end() && scans->is_array()) {
            QList<InvoiceScan> read;
            for (const Json& element : *scans) {
                if (element.is_object())
                    read.append(InvoiceScan::fromJson(element));
            }
            co_return read;
        }
    }
    // The sink is optional; without one, the caller sees only nullopt.
    if (onError)
        onError(messageFor(response.status, response.body));
    co_return std::nullopt;
}
