#include "theme/AssetPicture.h"

#include <QFileInfo>
#include <QImageReader>

QPixmap AssetPicture::load(const QString& path) {
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format.isEmpty())
        return {};
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
