#pragma once

#include <QImage>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class HttpClient;

// Fetches the user's profile picture for display. The address comes from the server, so it is
// treated as outside input: only https is fetched (plain http only to a loopback host, and only when
// the caller allows it, as tests do), no credentials are ever sent, redirects may not lower the
// scheme, the download is cut off past a size cap, and the picture is decoded under a memory limit
// with its dimensions checked first. Any failure answers none; nothing throws.
//
//     AvatarFetcher fetcher;
//     if (const auto image = co_await fetcher.fetch(url)) ...
class AvatarFetcher {
public:
    struct Options {
        qint64 maxBytes = 5 * 1024 * 1024;
        int maxSide = 4096;
        int allocationLimitMb = 64;
        std::chrono::milliseconds timeout{15000};
        bool allowLoopbackHttp = false;
    };

    AvatarFetcher();
    explicit AvatarFetcher(Options options);
    ~AvatarFetcher();
    AvatarFetcher(const AvatarFetcher&) = delete;
    AvatarFetcher& operator=(const AvatarFetcher&) = delete;

    [[nodiscard]] const Options& options() const { return m_options; }
    [[nodiscard]] static bool isAllowed(const QUrl& url, bool allowLoopbackHttp);

    [[nodiscard]] QCoro::Task<std::optional<QImage>> fetch(QUrl url) const;
    // The decoding step on its own: none for bytes that are not a picture within the limits.
    [[nodiscard]] static std::optional<QImage> decode(const QByteArray& bytes, const Options& options);

private:
    Options m_options;
    // Made at the first fetch: the network library loads only when a picture is first fetched.
    mutable std::shared_ptr<HttpClient> m_http;
};
