#include "services/ImageDownscale.h"

#include "core/BackgroundPool.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>
#include <cmath>

namespace {

// Phone photos are at most a few tens of megapixels; anything beyond this is refused before a
// single pixel is allocated.
constexpr qint64 kMaxPixels = 100'000'000;
constexpr int kAllocationLimitMb = 512;

QSize fitted(QSize size, int maxSide) {
    const double w = size.width();
    const double h = size.height();
    if (size.width() < size.height())
        return {std::max(1, static_cast<int>(std::lround(w * maxSide / h))), maxSide};
    return {maxSide, std::max(1, static_cast<int>(std::lround(h * maxSide / w)))};
}

} // namespace

std::optional<QByteArray> downscaleToJpegNow(const QByteArray& bytes, int maxSide, int quality) {
    if (bytes.isEmpty() || maxSide < 1)
        return std::nullopt;
    try {
        QBuffer input;
        input.setData(bytes);
        input.open(QIODevice::ReadOnly);
        QImageReader reader(&input);
        reader.setAutoTransform(true);
        reader.setAllocationLimit(kAllocationLimitMb);
        const QSize declared = reader.size();
        if (declared.isValid() && static_cast<qint64>(declared.width()) * declared.height() > kMaxPixels)
            return std::nullopt;

        QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        if (image.width() > maxSide || image.height() > maxSide)
            image =
                image.scaled(fitted(image.size(), maxSide), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.hasAlphaChannel()) {
            // JPEG has no transparency; see-through parts become white rather than black.
            QImage flat(image.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter painter(&flat);
            painter.drawImage(0, 0, image);
            painter.end();
            image = flat;
        }

        QByteArray out;
        QBuffer output(&out);
        output.open(QIODevice::WriteOnly);
        QImageWriter writer(&output, "jpeg");
        writer.setQuality(std::clamp(quality, 1, 100));
        if (!writer.write(image))
            return std::nullopt;
        return out;
    } catch (...) {
        // Out of memory or a codec fault: the caller shows its sentence instead of failing.
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> downscaleToJpeg(QByteArray bytes, int maxSide, int quality) {
    // The future is made in its own statement: temporaries inside a co_await expression are not
    // safe with every compiler we build on.
    QFuture<std::optional<QByteArray>> work = QtConcurrent::run(
        &backgroundPool(),
        [](const QByteArray& input, int side, int q) { return downscaleToJpegNow(input, side, q); },
        std::move(bytes), maxSide, quality);
    co_return co_await work;
}
