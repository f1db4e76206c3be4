#include "theme/AssetPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>

#include <memory>

QPixmap AssetPicture::load(const QString& path) {
    return QPixmap::fromImage(decode(path));
}

QImage AssetPicture::decode(const QString& path) {
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty())
        return {};
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QFuture<QImage> AssetPicture::decodeInBackground(const QString& path) {
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path] {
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
