/*
 * Exercises downscaleToJpeg, an asynchronous task awaited through awaitTask. It takes encoded
 * picture bytes, a longest-side limit and a quality, and yields JPEG bytes or nothing. The tests
 * check the scaled size and aspect ratio, that EXIF orientation is honoured before sizes are
 * compared, and that other formats and transparency come out as opaque JPEG. They also check that
 * text, empty input, an oversized bitmap header and a cut-off JPEG all yield nothing.
 */
#include "services/ImageDownscale.h"
#include "support/AwaitTask.h"
#include "support/TestPictures.h"

#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using testsupport::decodeJpeg;
using testsupport::encodePicture;

TEST(ImageDownscaleTest, LongerSideIsBroughtDownToTheLimit) {
    struct Case {
        QSize in;
        int maxSide;
        QSize out;
    };
    // Only the longer side is capped and the other scales with it: 4000x3000 at 512 gives 512x384,
    // since 3000*512/4000 = 384. 3000x10 gives 512x2, 1x2000 keeps its width of 1, and a picture
    // already within the limit keeps its size.
    const Case cases[] = {
        {{4000, 3000}, 512, {512, 384}}, {{3000, 4000}, 512, {384, 512}}, {{400, 300}, 512, {400, 300}},
        {{600, 600}, 512, {512, 512}},   {{3000, 10}, 512, {512, 2}},     {{1, 2000}, 512, {1, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.width()) + "x" + std::to_string(c.in.height()));
        QImage image(c.in, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const std::optional<QByteArray> jpeg =
            testsupport::awaitTask(downscaleToJpeg(encodePicture(image, "JPEG"), c.maxSide, 85));
        ASSERT_TRUE(jpeg.has_value());
        EXPECT_TRUE(jpeg->startsWith("\xff\xd8"));
        EXPECT_EQ(decodeJpeg(jpeg).size(), c.out);
    }
}

TEST(ImageDownscaleTest, ExifOrientationIsAppliedBeforeTheSizeTest) {
    // Orientation 6 turns the 400x200 picture a quarter turn, so it counts as 200x400 and the
    // limit of 100 gives 50x100, with the red left side ending on top and the blue right side at
    // the bottom.
    const QByteArray rotated =
        testsupport::withExifOrientation6(encodePicture(testsupport::redLeftBlueRight(400, 200), "JPEG"));

    const QImage out = decodeJpeg(testsupport::awaitTask(downscaleToJpeg(rotated, 100, 90)));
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
        const QImage out =
            decodeJpeg(testsupport::awaitTask(downscaleToJpeg(encodePicture(clear, format), 512, 85)));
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
    // Every input must give nullopt rather than an empty or broken picture.
    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(bytes.left(8).toHex().toStdString());
        EXPECT_EQ(testsupport::awaitTask(downscaleToJpeg(bytes, 512, 85)), std::nullopt);
    }
}
