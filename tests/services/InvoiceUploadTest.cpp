/*
 * Checks InvoiceUpload::prepare, which turns a PickedFile and a flag for whether it came from the
 * file picker into a PreparedUpload holding either a file to send or a refusal message. Each
 * file's read callback is wrapped in a counter, so the cases show which decisions come from the
 * name and reported size alone and which need the bytes. Later tests check that picked photos come
 * back as upright JPEGs while the others pass through unchanged, and that a file on disk is named
 * by its base name and read only when prepare runs.
 */
#include "services/InvoiceUpload.h"

#include "support/AwaitTask.h"
#include "support/QtPrinters.h"
#include "support/TestPictures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using testsupport::awaitTask;

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// A picked file that counts how often its bytes are read; `size` is what the platform reports.
PickedFile countedFile(const QString& name, const QByteArray& bytes, std::shared_ptr<int> reads,
                       std::optional<qint64> size = std::nullopt) {
    // The returned lambda captures this inner file and the shared counter, so the count stays
    // readable by the test after the PickedFile has been moved into prepare.
    const PickedFile inner = PickedFile::ofBytes(name, bytes);
    // Without a claimed size the reported size is the real byte count; a claimed size lets a case
    // report 100 bytes while holding 10 MiB + 1, which only the read can reveal.
    return {name, size.value_or(bytes.size()), [inner, reads](qint64 limit) {
                ++*reads;
                return inner.read(limit);
            }};
}

// Real encoded image bytes, so photo cases get past decoding; the 40×20 size keeps the file far
// below every limit.
QByteArray jpegPhoto() {
    return testsupport::encodePicture(testsupport::redLeftBlueRight(40, 20), "JPEG");
}

// The error is checked first, and "nothing" appears only when neither half is set, which the
// loop's last expectation rejects.
std::string describe(const PreparedUpload& p) {
    if (p.error)
        return "refused: " + p.error->toStdString();
    if (!p.upload)
        return "nothing";
    return "send " + p.upload->fileName.toStdString() + " (" + std::to_string(p.upload->bytes.size()) +
           " bytes)";
}

} // namespace

TEST(InvoiceUploadTest, NamesTypesAndSizesDecideWhatIsSentBeforeAnythingIsRead) {
    const QByteArray pdf = QByteArray("%PDF-1.4 bill ") + QByteArray::number(1234);
    const QByteArray photo = jpegPhoto();
    // Exactly at the limit, expected as 10485760 bytes (10 × 1048576), so the PDF limit is
    // inclusive.
    const QByteArray exactPdf(InvoiceUpload::kMaxPdfBytes, 'p');
    const QByteArray overPdf(InvoiceUpload::kMaxPdfBytes + 1, 'p');
    // Zero bytes padded after a valid JPEG bring it to exactly kMaxPhotoBytes, expected as 7340032
    // (7 × 1048576); one more byte is refused.
    const QByteArray exactPhoto = photo + QByteArray(InvoiceUpload::kMaxPhotoBytes - photo.size(), '\0');
    // `reads` is how many times the callback must run: 0 for refusals made from the name or
    // reported size, 1 otherwise.
    struct Case {
        const char* name;
        const char* fileName;
        QByteArray bytes;
        bool fromFilePicker;
        std::optional<qint64> claimedSize;
        std::string expected;
        int reads;
    };
    const std::vector<Case> cases = {
        {"no extension from the picker is a PDF", "scan", pdf, true, std::nullopt,
         "send scan.pdf (" + std::to_string(pdf.size()) + " bytes)", 1},
        {"no extension from the camera is a photo", "scan", photo, false, std::nullopt,
         "send scan.jpg (" + std::to_string(photo.size()) + " bytes)", 1},
        {"an empty name", "   ", pdf, true, std::nullopt,
         "send invoice.pdf (" + std::to_string(pdf.size()) + " bytes)", 1},
        {"extension case and blanks", "  Bill 12.PDF ", pdf, true, std::nullopt,
         "send Bill 12.PDF (" + std::to_string(pdf.size()) + " bytes)", 1},
        {"HEIC refused unread", "IMG_0042.HEIC", photo, true, std::nullopt,
         "refused: Choose a JPG, PNG or WebP photo, or a PDF.", 0},
        {"a name ending in a dot", "bill.", pdf, true, std::nullopt,
         "refused: Choose a JPG, PNG or WebP photo, or a PDF.", 0},
        {"a PDF of exactly 10 MiB", "big.pdf", exactPdf, true, std::nullopt, "send big.pdf (10485760 bytes)",
         1},
        {"a PDF one byte over, refused unread", "big.pdf", overPdf, true, std::nullopt,
         "refused: This PDF is too large (10 MB at most).", 0},
        {"a PDF larger than it said", "grew.pdf", overPdf, true, 100,
         "refused: This PDF is too large (10 MB at most).", 1},
        {"a picked photo over 64 MiB, refused unread", "huge.jpg", photo, true, 64 * kMiB + 1,
         "refused: This photo is too large (7 MB at most).", 0},
        {"a camera photo of exactly 7 MiB", "cam.jpg", exactPhoto, false, std::nullopt,
         "send cam.jpg (7340032 bytes)", 1},
        {"a camera photo one byte over, refused unread", "cam.jpg", exactPhoto + "x", false, std::nullopt,
         "refused: This photo is too large (7 MB at most).", 0},
        {"a picked photo that is no picture", "fake.png", pdf, true, std::nullopt,
         "refused: Could not open this photo. Choose a JPG, PNG or WebP photo, or a PDF.", 1},
    };
    // A missing extension is filled in from the source (.pdf from the picker, .jpg from the
    // camera), a blank name becomes invoice.pdf, and a too-large PDF is refused both before
    // reading and after reading more than it reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh counter for each case, so a count never carries over into the next one.
        auto reads = std::make_shared<int>(0);
        PickedFile file = countedFile(QString::fromUtf8(c.fileName), c.bytes, reads, c.claimedSize);
        const PreparedUpload prepared = awaitTask(InvoiceUpload::prepare(std::move(file), c.fromFilePicker));
        EXPECT_EQ(describe(prepared), c.expected);
        EXPECT_EQ(*reads, c.reads);
        EXPECT_NE(prepared.upload.has_value(), prepared.error.has_value()) << "exactly one half is set";
    }
}

// A 3000×1000 picture comes back as 2576×859, which keeps the 3:1 shape: 1000 × 2576 / 3000 ≈
// 858.7, rounded to 859.
TEST(InvoiceUploadTest, PickedPhotosAreSentAsUprightJpegsAndGalleryPhotosAsTheyCame) {
    QImage picture(3000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QByteArray png = testsupport::encodePicture(picture, "PNG");

    const PreparedUpload picked =
        awaitTask(InvoiceUpload::prepare(PickedFile::ofBytes(QString::fromUtf8("bill.scan.png"), png), true));
    ASSERT_TRUE(picked.upload.has_value()) << describe(picked);
    // Only the last extension is replaced, so the "scan" part of the name stays.
    EXPECT_EQ(picked.upload->fileName, QStringLiteral("bill.scan.jpg"));
    EXPECT_EQ(testsupport::decodeJpeg(picked.upload->bytes).size(), QSize(2576, 859));

    // A 300×100 PNG sent with the flag false must come back with the same name and the same bytes.
    const QByteArray small = testsupport::encodePicture(picture.scaled(300, 100), "PNG");
    const PreparedUpload gallery =
        awaitTask(InvoiceUpload::prepare(PickedFile::ofBytes(QString::fromUtf8("bill.png"), small), false));
    ASSERT_TRUE(gallery.upload.has_value()) << describe(gallery);
    EXPECT_EQ(gallery.upload->fileName, QStringLiteral("bill.png"));
    EXPECT_EQ(gallery.upload->bytes, small) << "sent as it came";

    // Orientation 6 is the EXIF tag for "rotate 90° clockwise to display", so the 400×200
    // red-left, blue-right picture should arrive as 200×400, with red on top and blue below.
    const QByteArray turned = testsupport::withExifOrientation6(
        testsupport::encodePicture(testsupport::redLeftBlueRight(400, 200), "JPEG"));
    const PreparedUpload upright =
        awaitTask(InvoiceUpload::prepare(PickedFile::ofBytes(QString::fromUtf8("phone.JPEG"), turned), true));
    ASSERT_TRUE(upright.upload.has_value()) << describe(upright);
    // ".JPEG" in upper case becomes ".jpg".
    EXPECT_EQ(upright.upload->fileName, QStringLiteral("phone.jpg"));
    const QImage out = testsupport::decodeJpeg(upright.upload->bytes);
    ASSERT_EQ(out.size(), QSize(200, 400));
    EXPECT_GT(out.pixelColor(100, 20).red(), 200) << "red on top";
    EXPECT_GT(out.pixelColor(100, 380).blue(), 200) << "blue below";
}

TEST(InvoiceUploadTest, AFileOnDiskIsNamedWithoutItsFoldersAndReadOnDemand) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Balaji March.pdf"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray pdf = QByteArray("%PDF-1.7 ") + QByteArray::number(99);
    out.write(pdf);
    out.close();

    // atPath takes the name without folders and the size from disk; the contents are only compared
    // once prepare has read them.
    PickedFile file = PickedFile::atPath(path);
    EXPECT_EQ(file.name, QStringLiteral("Balaji March.pdf"));
    EXPECT_EQ(file.size, pdf.size());
    const PreparedUpload prepared = awaitTask(InvoiceUpload::prepare(std::move(file), true));
    ASSERT_TRUE(prepared.upload.has_value()) << describe(prepared);
    EXPECT_EQ(prepared.upload->bytes, pdf);

    // The PickedFile is made while the file still exists and the file is removed afterwards, so
    // the failure only shows when prepare tries to read.
    PickedFile gone = PickedFile::atPath(path);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(describe(awaitTask(InvoiceUpload::prepare(std::move(gone), true))),
              "refused: Could not open this file. Please choose it again.");
}
