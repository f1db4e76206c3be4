#include "services/ImageDownscale.h"
#include "support/AwaitTask.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return bytes;
}

QImage decode(const std::optional<QByteArray>& jpeg) {
    return jpeg ? QImage::fromData(*jpeg, "JPEG") : QImage();
}

// A JPEG whose EXIF block asks viewers to turn it a quarter clockwise (orientation 6), as phone
// cameras write when held upright.
QByteArray withOrientation6(const QByteArray& jpeg) {
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);          // big-endian header, first IFD at 8
    tiff += QByteArray("\0\x01", 2);                   // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // Orientation, SHORT, count 1
    tiff += QByteArray("\0\x06\0\0", 4);               // value 6
    tiff += QByteArray("\0\0\0\0", 4);                 // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    const quint16 length = qToBigEndian<quint16>(static_cast<quint16>(payload.size() + 2));
    segment += QByteArray(reinterpret_cast<const char*>(&length), 2) + payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace

TEST(ImageDownscaleTest, LongerSideIsBroughtDownToTheLimit) {
    struct Case {
        QSize in;
        int maxSide;
        QSize out;
    };
    const Case cases[] = {
        {{4000, 3000}, 512, {512, 384}}, {{3000, 4000}, 512, {384, 512}}, {{400, 300}, 512, {400, 300}},
        {{600, 600}, 512, {512, 512}},   {{3000, 10}, 512, {512, 2}},     {{1, 2000}, 512, {1, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.width()) + "x" + std::to_string(c.in.height()));
        QImage image(c.in, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const std::optional<QByteArray> jpeg =
            testsupport::awaitTask(downscaleToJpeg(encode(image, "JPEG"), c.maxSide, 85));
        ASSERT_TRUE(jpeg.has_value());
        EXPECT_TRUE(jpeg->startsWith("\xff\xd8"));
        EXPECT_EQ(decode(jpeg).size(), c.out);
    }
}

TEST(ImageDownscaleTest, ExifOrientationIsAppliedBeforeTheSizeTest) {
    // Left half red, right half blue; turned a quarter clockwise, red is on top.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QByteArray rotated = withOrientation6(encode(image, "JPEG"));

    const QImage out = decode(testsupport::awaitTask(downscaleToJpeg(rotated, 100, 90)));
    ASSERT_EQ(out.size(), QSize(50, 100));
    const QColor top = out.pixelColor(25, 10);
    const QColor bottom = out.pixelColor(25, 90);
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 60);
}

TEST(ImageDownscaleTest, OtherFormatsAndTransparencyBecomeOpaqueJpeg) {
    QImage clear(64, 32, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (const char* format : {"PNG", "WEBP", "BMP"}) {
        SCOPED_TRACE(format);
        const QImage out = decode(testsupport::awaitTask(downscaleToJpeg(encode(clear, format), 512, 85)));
        ASSERT_EQ(out.size(), QSize(64, 32));
        if (QByteArray(format) != "BMP") { // BMP keeps no alpha
            EXPECT_GT(qGray(out.pixel(10, 10)), 240) << "transparent parts turn white";
        }
    }
}

TEST(ImageDownscaleTest, WhatIsNotAPictureGivesNone) {
    // A bitmap header that claims 100000 x 100000 pixels, refused before any allocation.
    QByteArray huge("BM", 2);
    auto put32 = [&huge](qint32 v) {
        const qint32 le = qToLittleEndian(v);
        huge += QByteArray(reinterpret_cast<const char*>(&le), 4);
    };
    auto put16 = [&huge](qint16 v) {
        const qint16 le = qToLittleEndian(v);
        huge += QByteArray(reinterpret_cast<const char*>(&le), 2);
    };
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(100000);
    put32(100000);
    put16(1);
    put16(24);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    put32(0);
    huge += QByteArray(16, '\0');

    const QByteArray inputs[] = {QByteArray("just some text, not a photo"), QByteArray(), huge,
                                 QByteArray("\xff\xd8\xff\xe0", 4)};
    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(bytes.left(8).toHex().toStdString());
        EXPECT_EQ(testsupport::awaitTask(downscaleToJpeg(bytes, 512, 85)), std::nullopt);
    }
}
