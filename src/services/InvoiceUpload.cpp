/*
 * Turns a picked file into the bytes and name sent to the invoice reader, or into the one sentence
 * that refuses it. prepare settles the name first, then the extension, then checks the declared
 * size before reading anything. It reads up to a limit, re-encodes a photo from the file picker as
 * JPEG, and finally checks the result against the send limit.
 */
#include "services/InvoiceUpload.h"

#include "services/ImageDownscale.h"

#include <QStringList>

#include <utility>

namespace {

const QString kWrongType = QStringLiteral("Choose a JPG, PNG or WebP photo, or a PDF.");
const QString kPdfTooLarge = QStringLiteral("This PDF is too large (10 MB at most).");
const QString kPhotoTooLarge = QStringLiteral("This photo is too large (7 MB at most).");
const QString kUnreadablePhoto =
    QStringLiteral("Could not open this photo. Choose a JPG, PNG or WebP photo, or a PDF.");
const QString kUnreadableFile = QStringLiteral("Could not open this file. Please choose it again.");

// A refusal carries only its sentence, which keeps exactly one of the two fields set.
PreparedUpload refusedUpload(const QString& sentence) {
    return {std::nullopt, sentence};
}

} // namespace

QCoro::Task<PreparedUpload> InvoiceUpload::prepare(PickedFile file, bool fromFilePicker) {
    QString name = file.name.trimmed();
    // A name without a dot gets an extension guessed from where it came from: an empty camera name
    // becomes "invoice.jpg", and "scan" from the file picker becomes "scan.pdf".
    if (!name.contains(QLatin1Char('.'))) {
        if (name.isEmpty())
            name = QStringLiteral("invoice");
        name += fromFilePicker ? QStringLiteral(".pdf") : QStringLiteral(".jpg");
    }
    // The text after the last dot, lower-cased, so "Bill.JPEG" gives "jpeg"; a name ending in a
    // dot gives an empty extension and is refused.
    const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    static const QStringList accepted{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("webp"), QStringLiteral("pdf")};
    if (!accepted.contains(ext))
        co_return refusedUpload(kWrongType);

    const bool pdf = ext == QLatin1String("pdf");
    const bool reencode = !pdf && fromFilePicker;
    const qint64 sendLimit = pdf ? kMaxPdfBytes : kMaxPhotoBytes;
    const QString& tooLarge = pdf ? kPdfTooLarge : kPhotoTooLarge;
    // A photo that will be re-encoded may be read up to the larger limit, because re-encoding
    // shrinks it. A 12 MB picked PNG passes here and is judged after re-encoding; a 12 MB camera
    // JPEG is refused here.
    const qint64 readLimit = reencode ? kMaxPickedPhotoBytes : sendLimit;
    if (file.size > readLimit || !file.read)
        co_return refusedUpload(file.size > readLimit ? tooLarge : kUnreadableFile);

    std::optional<QByteArray> bytes = co_await file.read(readLimit);
    if (!bytes)
        co_return refusedUpload(reencode ? kUnreadablePhoto : kUnreadableFile);
    // The declared size can be wrong, so the bytes actually read are checked again.
    if (bytes->size() > readLimit)
        co_return refusedUpload(tooLarge);

    if (reencode) {
        std::optional<QByteArray> jpeg =
            co_await downscaleToJpeg(std::move(*bytes), kMaxPhotoSide, kJpegQuality);
        if (!jpeg)
            co_return refusedUpload(kUnreadablePhoto);
        bytes = std::move(jpeg);
        // Only the extension changes: "bill.png" becomes "bill.jpg".
        name = name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".jpg");
    }
    if (bytes->size() > sendLimit)
        co_return refusedUpload(tooLarge);
    co_return PreparedUpload{InvoiceUpload{std::move(*bytes), name}, std::nullopt};
}
