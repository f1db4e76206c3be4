/*
 * Builds test pictures in memory: it encodes a QImage to bytes, decodes optional JPEG bytes,
 * splices an EXIF orientation segment into a JPEG, and draws a two-colour image whose turn is easy
 * to check.
 */
#include "support/TestPictures.h"

#include <QBuffer>
#include <QtEndian>

namespace testsupport {

QByteArray encodePicture(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

QImage decodeJpeg(const std::optional<QByteArray>& jpeg) {
    return jpeg ? QImage::fromData(*jpeg, "JPEG") : QImage();
}

QByteArray withExifOrientation6(const QByteArray& jpeg) {
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);          // big-endian header, first IFD at 8
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // Orientation, SHORT, count 1
    tiff += QByteArray("\0\x06\0\0", 4);               // value 6
    tiff += QByteArray("\0\0\0\0", 4);                 // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    // The segment length counts its own two bytes: a 32-byte payload gives 34.
    const quint16 length = qToBigEndian<quint16>(static_cast<quint16>(payload.size() + 2));
    segment += QByteArray(reinterpret_cast<const char*>(&length), 2) + payload;
    // The segment goes in right after the first two bytes, the JPEG start marker.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QImage redLeftBlueRight(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // An odd width leaves the extra column blue: for width 5, columns 0 and 1 are red.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

} // namespace testsupport
