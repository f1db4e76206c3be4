/*
 * Checks an image address, downloads it through an HTTP client made on first use, and decodes it
 * under size limits. fetch checks the requested address with isAllowed before sending and checks
 * the final answered address again afterwards. It then hands the bytes to decode, which reads the
 * picture's dimensions from its header before decoding any pixels.
 */
#include "services/AvatarFetcher.h"

#include "core/LoopbackAddress.h"
#include "services/NetworkServices.h"

#include <QBuffer>
#include <QImageReader>

AvatarFetcher::AvatarFetcher()
    : AvatarFetcher(Options{}) {}

AvatarFetcher::AvatarFetcher(Options options)
    : m_options(options) {}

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
    return host == QLatin1String("localhost") || isLoopbackAddress(host);
}

QCoro::Task<std::optional<QImage>> AvatarFetcher::fetch(QUrl url) const {
    if (!isAllowed(url, m_options.allowLoopbackHttp))
        co_return std::nullopt;
    // Copied before the first suspension, so every step after the await reads this copy and never
    // touches the fetcher's members.
    const Options options = m_options;
    if (!m_http)
        m_http = networkServices().makeHttpClient();
    // Kept by the frame, so the request may outlive this fetcher.
    const std::shared_ptr<HttpClient> http = m_http;

    HttpCall call;
    call.url = url;
    call.redirects = HttpCall::Redirects::NoLessSafe;
    call.silenceTimeout = options.timeout;
    call.maxBytes = options.maxBytes;
    call.headers.emplace_back("Accept", "image/*");
    const HttpAnswer answer = co_await http->send(std::move(call));
    // The answered address is checked with the same rule, so a redirect cannot end on an address
    // the first check would refuse. The size is checked again against the cap.
    if (answer.error || answer.status != 200 || !isAllowed(answer.url, options.allowLoopbackHttp) ||
        answer.bytes.size() > options.maxBytes)
        co_return std::nullopt;
    co_return decode(answer.bytes, options);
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
    // Reads only the header, so a 10000×10 picture is refused before any pixel memory is
    // allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > options.maxSide || size.height() > options.maxSide)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}
