/*
 * Implements HTTP calls, and a local-socket server and client for asking a running instance to
 * come forward, over Qt. send builds a request with cookies, cache and authentication reuse all
 * switched off, and starts the verb. It can arm a time limit and a size limit that abort the
 * reply, then awaits the reply and maps the outcome to either one error or a status with a body.
 * The come-forward server answers a fixed request line with "ok" and runs its callback.
 * askToComeForward connects repeatedly, sending that line, until it is acknowledged or its
 * patience runs out.
 */
#include "services/network/QtNetworkServices.h"

#include <QDeadlineTimer>
#include <QHttpMultiPart>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroLocalSocket>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>

namespace {

// Deleter for unique_ptr that defers deletion to the event loop, for objects that may still be
// inside one of their own signals.
struct DeferredDelete {
    void operator()(QObject* object) const {
        if (object)
            object->deleteLater();
    }
};

bool isTransportError(QNetworkReply::NetworkError error) {
    // Codes below 200 are connection, socket, TLS, cancellation and proxy failures: no answer.
    return error != QNetworkReply::NoError && static_cast<int>(error) < 200;
}

// Qt can finish a reply whose connection closed part-way through its body as if it were whole
// (when it sees the close before the missing bytes are due). A body shorter than its declared
// length is a lost answer, never a successful one. A compressed body is decoded by Qt, so its
// length is not comparable.
bool isCutShort(const QNetworkReply& reply, const QByteArray& bytes) {
    // Only an identity or absent encoding leaves the received length comparable to Content-Length.
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    bool ok = false;
    const qint64 declared = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    // A missing or unparseable length never counts as cut short. A declared length of 1000 with
    // 640 bytes received does.
    return ok && bytes.size() < declared;
}

// Quotes a multipart parameter. CR and LF are dropped so the value cannot end the header line, and
// backslash and quote are escaped: a"b becomes "a\"b".
QString quotedParameter(QString text) {
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QNetworkRequest requestFor(const HttpCall& call) {
    QNetworkRequest request(call.url);
    // With Never, redirects come back to the caller as answers. Otherwise Qt follows them unless
    // they lower security, such as https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         call.redirects == HttpCall::Redirects::Never
                             ? QNetworkRequest::ManualRedirectPolicy
                             : QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A transfer timeout of 0 switches Qt's silence timeout off.
    request.setTransferTimeout(call.silenceTimeout ? static_cast<int>(call.silenceTimeout->count()) : 0);
    for (const auto& [name, value] : call.headers)
        request.setRawHeader(name, value);
    return request;
}

QNetworkReply* post(QNetworkAccessManager& network, const QNetworkRequest& request, const HttpCall& call) {
    // Without a file, the body is posted as it is, or as an empty body when there is none.
    if (!call.file)
        return network.post(request, call.body.value_or(QByteArray()));
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setRawHeader("Content-Disposition",
                      "form-data; name=" + quotedParameter(QString::fromUtf8(call.file->fieldName)).toUtf8() +
                          "; filename=" + quotedParameter(call.file->fileName).toUtf8());
    part.setRawHeader("Content-Type", call.file->contentType);
    part.setBody(call.file->bytes);
    form->append(part);
    QNetworkReply* reply = network.post(request, form);
    // The form must last until the upload ends, so the reply takes ownership of it.
    form->setParent(reply);
    return reply;
}

class QtHttpClient final : public HttpClient, public std::enable_shared_from_this<QtHttpClient> {
public:
    QtHttpClient()
        : m_network(new QNetworkAccessManager()) {}

    QCoro::Task<HttpAnswer> send(HttpCall call) override {
        // Kept by the frame, so the exchange may outlive its caller's hold on this client.
        const std::shared_ptr<QtHttpClient> self = shared_from_this();
        const QNetworkRequest request = requestFor(call);
        QNetworkReply* raw = nullptr;
        switch (call.verb) {
        case HttpCall::Verb::Get:
            raw = m_network->get(request);
            break;
        case HttpCall::Verb::Post:
            raw = post(*m_network, request, call);
            break;
        case HttpCall::Verb::Patch:
            raw = m_network->sendCustomRequest(request, "PATCH", call.body.value_or(QByteArray()));
            break;
        case HttpCall::Verb::Delete:
            raw = m_network->deleteResource(request);
            break;
        }
        // The reply is handed to deleteLater on every way out of the coroutine, since its signals
        // may still be running.
        std::unique_ptr<QNetworkReply, DeferredDelete> reply(raw);

        // Shared flags, set by the aborting lambdas and read after the await.
        auto timedOut = std::make_shared<bool>(false);
        if (call.timeout) {
            // Qt's own transfer time-out only measures silence; this one bounds the whole exchange
            // (or, for uploads, the time until the answer's head, then each pause of its body).
            auto* timer = new QTimer(raw);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, raw, [raw, timedOut] {
                // A reply that has already finished is left alone, so a late tick cannot mark a
                // whole answer as timed out.
                if (!raw->isFinished()) {
                    *timedOut = true;
                    raw->abort();
                }
            });
            // Example: with a 30 s timeout and a 10 s idle limit, the head must come within 30 s.
            // After that, each header change or progress signal restarts a 10 s timer.
            if (call.bodyIdleTimeout) {
                const std::chrono::milliseconds idle = *call.bodyIdleTimeout;
                QObject::connect(raw, &QNetworkReply::metaDataChanged, timer,
                                 [timer, idle] { timer->start(idle); });
                QObject::connect(raw, &QNetworkReply::downloadProgress, timer,
                                 [timer, idle] { timer->start(idle); });
            }
            timer->start(*call.timeout);
        }
        auto tooLarge = std::make_shared<bool>(false);
        if (call.maxBytes) {
            // Checks both the bytes received and the announced total. A 5 MB Content-Length
            // against a 1 MB maximum aborts before any body arrives.
            const auto checkSize = [raw, tooLarge, max = *call.maxBytes](qint64 received, qint64 total) {
                if (received > max || total > max) {
                    *tooLarge = true;
                    raw->abort();
                }
            };
            QObject::connect(raw, &QNetworkReply::downloadProgress, raw, checkSize);
            QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, checkSize] {
                const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid())
                    checkSize(0, length.toLongLong());
            });
        }

        // Resumes once the reply has finished, whether it completed or was aborted.
        co_await raw;

        HttpAnswer answer;
        answer.url = raw->url();
        answer.timedOut = *timedOut;
        answer.tooLarge = *tooLarge;
        const QVariant code = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // The two flags are checked first. Their abort also sets a cancellation error, which would
        // otherwise be reported as a plain transport failure.
        if (*timedOut) {
            answer.error = QStringLiteral("timed out");
        } else if (*tooLarge) {
            answer.error = QStringLiteral("the answer is too large");
        } else if (isTransportError(raw->error()) || !code.isValid()) {
            answer.error = raw->errorString();
        } else if (QByteArray bytes = raw->readAll(); isCutShort(*raw, bytes)) {
            answer.error = QStringLiteral("the connection closed before the whole answer arrived");
        } else {
            // A 4xx or 5xx status lands here too, as a status with its body, not as an error.
            answer.status = code.toInt();
            answer.bytes = std::move(bytes);
            answer.contentType = raw->rawHeader("Content-Type");
        }
        co_return answer;
    }

private:
    // Deleted through the event loop: the last exchange to let go of it may still be inside one of
    // the network manager's own signals.
    std::unique_ptr<QNetworkAccessManager, DeferredDelete> m_network;
};

const QByteArray kComeForward = QByteArrayLiteral("come-forward\n");
const QByteArray kAcknowledged = QByteArrayLiteral("ok\n");

class QtComeForwardServer final : public ComeForwardServer {
public:
    bool listen(const QString& name, std::function<void()> onRequest) override {
        m_onRequest = std::move(onRequest);
        // Only the current user may connect to the socket.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { onConnection(); });
        // If the first listen fails, the name is removed and listening is tried once more.
        if (m_server.listen(name))
            return true;
        QLocalServer::removeServer(name);
        return m_server.listen(name);
    }

    QString errorString() const override { return m_server.errorString(); }

private:
    void onConnection() {
        // Takes every pending connection, not just one per signal.
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Waits until the whole request line is buffered. A peer that sends less and hangs
                // up is deleted when it disconnects.
                if (socket->bytesAvailable() < kComeForward.size())
                    return;
                const QByteArray request = socket->read(kComeForward.size());
                if (request == kComeForward) {
                    socket->write(kAcknowledged);
                    m_onRequest();
                }
                // Each connection carries one request, and it is closed whether or not the request
                // matched.
                socket->disconnectFromServer();
            });
        }
    }

    std::function<void()> m_onRequest;
    QLocalServer m_server;
};

} // namespace

std::shared_ptr<HttpClient> QtNetworkServices::makeHttpClient() {
    return std::make_shared<QtHttpClient>();
}

std::unique_ptr<ComeForwardServer> QtNetworkServices::makeComeForwardServer() {
    return std::make_unique<QtComeForwardServer>();
}

QCoro::Task<bool> QtNetworkServices::askToComeForward(QString name, std::chrono::milliseconds patience) {
    using namespace std::chrono_literals;
    const QDeadlineTimer deadline(patience);
    const auto remaining = [&deadline] {
        // The wait is never below 1 ms, even as the deadline reaches zero.
        return std::chrono::milliseconds(qMax<qint64>(1, deadline.remainingTime()));
    };
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        // A missing server fails at once; only a connection under way is waited for (QCoro's own
        // connectToServer would wait out the whole patience on the first failure).
        socket.connectToServer(name, QIODevice::ReadWrite);
        if (socket.state() == QLocalSocket::ConnectingState)
            co_await qCoro(socket).waitForConnected(remaining());
        if (socket.state() == QLocalSocket::ConnectedState) {
            socket.write(kComeForward);
            socket.flush();
            // The answer says the request was taken, not only that the bytes left.
            QByteArray answer;
            // Reads until a line feed arrives, the wait fails, or the deadline passes. The answer
            // may come in pieces.
            while (!answer.contains('\n') && !deadline.hasExpired()) {
                if (socket.bytesAvailable() == 0) {
                    const bool ready = co_await qCoro(socket).waitForReadyRead(remaining());
                    if (!ready)
                        break;
                }
                answer += socket.readAll();
            }
            if (answer.startsWith(kAcknowledged))
                co_return true;
        }
        // A 100 ms pause between attempts. With a missing server, a patience of one second gives
        // about ten tries.
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(100ms);
        co_await pause;
    }
    // False after every attempt until the deadline went unacknowledged.
    co_return false;
}
