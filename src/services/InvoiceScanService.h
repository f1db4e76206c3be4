#pragma once

#include "core/Json.h"
#include "data/models/InvoiceScan.h"
#include "services/ApiClient.h"
#include "services/ApiSession.h"
#include "services/InvoiceScanResponse.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// The client of the server's invoice reader: upload a bill, follow one scan, ask for another attempt,
// close a scan once its bill is dealt with, and list the shop's open scans. The composition root makes
// one, bound to the session: each call sends the current token and tells the session's hook the token
// of a call the server refused with 401. It keeps its own table of failure sentences (messageFor).
//
// No call throws or retries: a call about one scan answers the scan or a sentence, `list` reports its
// failure through `onError`, `close` answers false. A call that gets no answer logs one
// "[InvoiceScan] ..." line with the transport's error. Every call copies what it needs before it waits,
// so a call (a close sent as a screen goes) outlives both its caller and this object.
class InvoiceScanService {
public:
    using Duration = ApiClient::Duration;
    using ErrorSink = std::function<void(const QString& sentence)>;

    // Status, retry, close and list; uploads wait ApiClient::kInvoiceUploadTimeout for the answer's head.
    static constexpr Duration kCallTimeout{20000};

    static inline const QString kOfflineMessage =
        QStringLiteral("Can't reach the server. Reading invoices needs an internet connection.");

    InvoiceScanService(ApiClientOptions options, ApiSession session);

    // The sentence for an error answer; `body` is the decoded answer when it was a JSON object.
    [[nodiscard]] static QString messageFor(int status, const std::optional<Json>& body);

    // POST /invoices/scan: a multipart form whose one part "file" carries the bytes under `fileName`.
    [[nodiscard]] QCoro::Task<InvoiceScanResponse> upload(QByteArray bytes, QString fileName) const;
    // GET /invoices/scan/<id>.
    [[nodiscard]] QCoro::Task<InvoiceScanResponse> fetch(qint64 id) const;
    // POST /invoices/scan/<id>/retry, without a body.
    [[nodiscard]] QCoro::Task<InvoiceScanResponse> retry(qint64 id) const;
    // POST /invoices/scan/<id>/close, without a body: true exactly when the server answered 204.
    [[nodiscard]] QCoro::Task<bool> close(qint64 id) const;
    // GET /invoices/scans: the open scans in the server's order, or none after telling `onError` the
    // sentence to show.
    [[nodiscard]] QCoro::Task<std::optional<QList<InvoiceScan>>> list(ErrorSink onError) const;

private:
    ApiClient m_api;
    ApiSession m_session;
};
