/*
 * Tests the invoice font cache through an injected reader that wraps readBundledAsset, records
 * each path it is asked for and throws an AssetError for the path in failOn. The tests check four
 * things: one successful load reads the regular asset and then the bold one, and later loads read
 * nothing; a failed load keeps nothing, so the next load reads both files again; bytes that are
 * not a font fail; and a missing bundled asset's error names its path.
 */
#include "services/invoice/InvoiceFonts.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

// Whether the load failed with an AssetError.
bool loadFails(InvoiceFontCache& cache) {
    // Only an AssetError counts as a failed load; any other exception passes through and fails the
    // test on its own.
    try {
        testsupport::awaitTask(cache.load());
    } catch (const AssetError&) {
        return true;
    }
    return false;
}

struct CountingReader {
    QStringList reads;
    QString failOn;

    QByteArray operator()(const QString& path) {
        reads.append(path);
        if (path == failOn)
            throw AssetError("Unable to load asset: " + path.toStdString());
        return InvoiceFontCache::readBundledAsset(path);
    }
};

TEST(InvoiceFontsTest, LoadsRegularThenBoldOnceAndReadsNothingAfterwards) {
    CountingReader reader;
    // The lambda holds the reader by reference, so the reads the cache makes show up in the test's
    // reader.
    InvoiceFontCache cache([&reader](const QString& path) { return reader(path); });

    const InvoiceFonts first = testsupport::awaitTask(cache.load());
    const InvoiceFonts second = testsupport::awaitTask(cache.load());

    EXPECT_EQ(reader.reads, (QStringList{InvoiceFonts::regularAsset, InvoiceFonts::boldAsset}));
    EXPECT_EQ(first.regular.styleName(), QStringLiteral("Regular"));
    EXPECT_EQ(first.bold.styleName(), QStringLiteral("Bold"));
    // Equal head tables show that the second load hands back the same bold face data without
    // reading it again.
    EXPECT_EQ(second.bold.fontTable("head"), first.bold.fontTable("head"));
    // The faces carry the rupee sign and the middle dot the invoices print.
    for (const QRawFont& face : {first.regular, first.bold}) {
        EXPECT_TRUE(face.supportsCharacter(QChar(0x20B9)));
        EXPECT_TRUE(face.supportsCharacter(QChar(0x00B7)));
    }
}

TEST(InvoiceFontsTest, FailedLoadIsCachedNowhereAndTheNextCallReadsBothFilesAgain) {
    CountingReader reader;
    // The failure comes on the bold asset, after the regular one was read, so the test shows that
    // even the finished half is not kept.
    reader.failOn = InvoiceFonts::boldAsset;
    InvoiceFontCache cache([&reader](const QString& path) { return reader(path); });

    EXPECT_TRUE(loadFails(cache));
    EXPECT_FALSE(cache.isCached());

    reader.failOn.clear();
    reader.reads.clear();
    testsupport::awaitTask(cache.load());
    EXPECT_EQ(reader.reads, (QStringList{InvoiceFonts::regularAsset, InvoiceFonts::boldAsset}));
    EXPECT_TRUE(cache.isCached());
}

TEST(InvoiceFontsTest, BytesThatAreNoFontFailWithAnAssetError) {
    // Every path reads as bytes that are no font, so the failure comes from parsing rather than
    // from reading.
    InvoiceFontCache cache([](const QString&) { return QByteArray("not a font"); });
    EXPECT_TRUE(loadFails(cache));
    EXPECT_FALSE(cache.isCached());
}

TEST(InvoiceFontsTest, MissingBundledAssetNamesThePath) {
    try {
        (void)InvoiceFontCache::readBundledAsset(QStringLiteral("assets/fonts/pdf/Missing.ttf"));
        FAIL() << "no error";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("assets/fonts/pdf/Missing.ttf"), std::string::npos);
    }
}

} // namespace
