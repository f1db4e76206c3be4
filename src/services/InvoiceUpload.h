#pragma once

#include "services/PickedFile.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

struct PreparedUpload;

// A picked supplier bill made ready for the invoice reader: a PDF as it is, a photo from the file
// picker re-encoded as an upright JPEG of at most 2576 pixels a side (photos from a camera or gallery
// come downscaled already), the name always ending in an accepted extension, within the size limits.
struct InvoiceUpload {
    static constexpr qint64 kMaxPdfBytes = 10 * 1024 * 1024;
    static constexpr qint64 kMaxPhotoBytes = 7 * 1024 * 1024;
    // A picked photo larger than this is refused unread: no phone or scanner makes one, and decoding
    // it would only cost memory.
    static constexpr qint64 kMaxPickedPhotoBytes = 64 * 1024 * 1024;
    static constexpr int kMaxPhotoSide = 2576;
    static constexpr int kJpegQuality = 90;

    QByteArray bytes;
    QString fileName;

    // Checks the name and size before reading, then reads and, for a photo from the file picker,
    // re-encodes on a worker thread. Never throws: every refusal is its sentence.
    [[nodiscard]] static QCoro::Task<PreparedUpload> prepare(PickedFile file, bool fromFilePicker);
};

// What InvoiceUpload::prepare made of a picked file: exactly one of the two is set.
struct PreparedUpload {
    std::optional<InvoiceUpload> upload;
    std::optional<QString> error;
};
