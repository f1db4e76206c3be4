#include "services/AvatarFetcher.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

AvatarFetcher::AvatarFetcher()
    : AvatarFetcher(Options{}) {}

AvatarFetcher::AvatarFetcher(Options options)
    : m_options(options)
    , m_network(std::make_shared<QNetworkAccessManager>()) {
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

AvatarFetcher::~AvatarFetcher() = default;

bool AvatarFetcher::isAllowed(const QUrl& url, bool allowLoopbackHttp) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http") || !allowLoopbackHttp)
        return false;
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QCoro::Task<std::optional<QImage>> AvatarFetcher::fetch(QUrl url) const {
    if (!isAllowed(url, m_options.allowLoopbackHttp))
        co_return std::nullopt;
    const Options options = m_options;
    // Kept by the frame, so the request may outlive this fetcher.
    const std::shared_ptr<QNetworkAccessManager> network = m_network;

    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(options.timeout.count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Accept", "image/*");
    QNetworkReply* reply = network->get(request);
    QPointer<QNetworkReply> guard(reply);
    auto tooLarge = std::make_shared<bool>(false);
    const auto checkSize = [reply, tooLarge, max = options.maxBytes](qint64 received, qint64 total) {
        if (received > max || total > max) {
            *tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, checkSize);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            checkSize(0, length.toLongLong());
    });

    co_await reply;
    if (!guard)
        co_return std::nullopt;
    std::optional<QImage> image;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!*tooLarge && reply->error() == QNetworkReply::NoError && status == 200 &&
        isAllowed(reply->url(), options.allowLoopbackHttp)) {
        const QByteArray bytes = reply->read(options.maxBytes + 1);
        if (bytes.size() <= options.maxBytes)
            image = decode(bytes, options);
    }
    reply->deleteLater();
    co_return image;
}

std::optional<QImage> AvatarFetcher::decode(const QByteArray& bytes, const Options& options) {
    if (bytes.isEmpty() || bytes.size() > options.maxBytes)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(options.allocationLimitMb);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > options.maxSide || size.height() > options.maxSide)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
