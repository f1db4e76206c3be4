/*
 * Tests AssetPicture's two decoding routes, a direct load and a background decode followed by
 * take, and checks they give identical pixmaps. Unreadable paths must give null from both routes.
 * take also accepts a future that never started or has not finished, and still returns a whole
 * picture. The last test compares build-decoded pixels, found through ResourceBytes::inLibrary,
 * with a fresh PNG read. It also checks that decode's image points into that library data.
 */
#include "theme/AssetPicture.h"
#include "support/Waiting.h"

#include <QImageReader>
#include <QTest>

#include <gtest/gtest.h>

TEST(AssetPictureTest, BackgroundDecodeHandsOverTheSamePicture) {
    struct Case {
        const char* path;
        bool decodes;
    };
    const Case cases[] = {
        {":/assets/images/onboarding_stock.png", true},
        {":/assets/images/brand_mark.png", true},
        {":/assets/images/missing.png", false},
        // No suffix: no reader is guessed.
        {":/assets/fonts/MaterialIcons-Regular", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        const QPixmap direct = AssetPicture::load(path);
        QFuture<QImage> pending = AssetPicture::decodeInBackground(path);
        // Waits up to kEventWaitMs for the worker so take receives a finished future.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, testsupport::kEventWaitMs));
        const QPixmap handed = AssetPicture::take(pending, path);
        // For the missing file and the suffix-less font path, both routes must give null, so their
        // sizes and images also compare equal.
        EXPECT_EQ(handed.isNull(), !c.decodes);
        EXPECT_EQ(direct.isNull(), !c.decodes);
        EXPECT_EQ(handed.size(), direct.size());
        EXPECT_EQ(handed.toImage(), direct.toImage());
    }
}

TEST(AssetPictureTest, TakingBeforeTheWorkerIsDoneDecodesOnTheSpot) {
    const QString path = QStringLiteral(":/assets/images/onboarding_alerts.png");
    // Not started at all, and started but (perhaps) not finished: either way a whole picture.
    EXPECT_EQ(AssetPicture::take(QFuture<QImage>(), path).size(), QSize(640, 480));
    QFuture<QImage> pending = AssetPicture::decodeInBackground(path);
    EXPECT_EQ(AssetPicture::take(pending, path).size(), QSize(640, 480));
    // Letting the worker finish keeps it from outliving the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, testsupport::kEventWaitMs));
}

// The brand mark and the first introduction slide are decoded by the build: the same pixels as their
// PNG files, read from the library without a copy.
TEST(AssetPictureTest, PicturesTheBuildDecodedAreTheirFilesPixels) {
    for (const char* name : {"brand_mark", "onboarding_stock"}) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(":/assets/images/%1.png").arg(QLatin1String(name));
        QImageReader reader(path, "png");
        // Converted so the expected image has the same format that decode is checked to return.
        const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(expected.isNull());
        const QByteArrayView pixels =
            ResourceBytes::inLibrary(QStringLiteral(":/assets/pixels/") + QLatin1String(name));
        ASSERT_FALSE(pixels.isEmpty());
        const QImage decoded = AssetPicture::decode(path);
        EXPECT_EQ(decoded.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(decoded, expected);
        // The decoded image's first byte must fall inside the library's pixel bytes, i.e. within
        // [from, from + size).
        const auto at = reinterpret_cast<quintptr>(decoded.constBits());
        const auto from = reinterpret_cast<quintptr>(pixels.data());
        EXPECT_TRUE(at >= from && at < from + static_cast<quintptr>(pixels.size()));
    }
}
