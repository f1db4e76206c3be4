#include "theme/AssetPicture.h"
#include "support/Waiting.h"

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
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, testsupport::kEventWaitMs));
        const QPixmap handed = AssetPicture::take(pending, path);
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, testsupport::kEventWaitMs));
}
