#include "theme/AssetPicture.h"

#include "core/BackgroundPool.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPromise>
#include <QResource>
#include <QThreadPool>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr QLatin1String kPicturesFolder(":/assets/images/");
constexpr QLatin1String kPngSuffix(".png");
constexpr qsizetype kPixelsHeader = 12;

// The build decodes the pictures the first frame draws (tools/AssetPixels.cpp): ":/assets/pixels/<name>"
// holds ":/assets/images/<name>.png" as rows of premultiplied ARGB after "QPX1", the width and the height.
QString pixelsPathFor(const QString& path) {
    if (!path.startsWith(kPicturesFolder) || !path.endsWith(kPngSuffix))
        return {};
    const QStringView name = QStringView(path).sliced(kPicturesFolder.size()).chopped(kPngSuffix.size());
    return QStringLiteral(":/assets/pixels/") + name.toString();
}

// A null image when the resource does not hold pixels of that form.
QImage readPixels(const QString& path) {
    const QByteArrayView bytes = ResourceBytes::inLibrary(path);
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    if (size < kPixelsHeader || std::memcmp(data, "QPX1", 4) != 0)
        return {};
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::memcpy(&width, data + 4, sizeof width);
    std::memcpy(&height, data + 8, sizeof height);
    const qint64 row = static_cast<qint64>(width) * 4;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || size != kPixelsHeader + row * height)
        return {};
    const char* pixels = data + kPixelsHeader;
    // Where the rows lie as a picture's rows must (the resource data starts 16-byte aligned and each
    // picture's length prefix and header take 16 bytes), the picture is the library's own bytes,
    // read-only and never copied: copying a large picture into fresh memory costs a page fault every
    // 4 KiB.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0)
        return QImage(reinterpret_cast<const uchar*>(pixels), static_cast<int>(width),
                      static_cast<int>(height), static_cast<qsizetype>(row),
                      QImage::Format_ARGB32_Premultiplied);
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), pixels + row * y, static_cast<size_t>(row));
    return image;
}

// The pixels the build decoded for `path`; a null image for a picture it did not decode.
QImage prebuilt(const QString& path) {
    const QString pixels = pixelsPathFor(path);
    return pixels.isEmpty() ? QImage() : readPixels(pixels);
}

} // namespace

QPixmap AssetPicture::load(const QString& path) {
    return QPixmap::fromImage(decode(path));
}

QImage AssetPicture::decode(const QString& path) {
    if (QImage image = prebuilt(path); !image.isNull())
        return image;
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty())
        return {};
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QFuture<QImage> AssetPicture::decodeInBackground(const QString& path) {
    // A picture the build decoded lies in the library already: no thread is worth starting for it.
    if (QImage image = prebuilt(path); !image.isNull())
        return QtFuture::makeReadyFuture(std::move(image));
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    backgroundPool().start([promise, path] {
        QImage image = decode(path);
        // In the pixel format a pixmap keeps, so handing it over on the UI thread copies nothing.
        if (image.hasAlphaChannel())
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
        promise->addResult(std::move(image));
        promise->finish();
    });
    return future;
}

QPixmap AssetPicture::take(const QFuture<QImage>& pending, const QString& path) {
    if (pending.isValid() && pending.isFinished() && pending.resultCount() > 0)
        return QPixmap::fromImage(pending.result());
    return load(path);
}

QByteArrayView ResourceBytes::inLibrary(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
        !resource.data())
        return {};
    return QByteArrayView(reinterpret_cast<const char*>(resource.data()),
                          static_cast<qsizetype>(resource.size()));
}

QByteArray ResourceBytes::of(const QString& path) {
    if (const QByteArrayView bytes = inLibrary(path); !bytes.isEmpty())
        return QByteArray::fromRawData(bytes.data(), bytes.size());
    return QResource(path).uncompressedData();
}
