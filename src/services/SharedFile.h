#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

class ShareSheet;

// A finished file to hand to the user: its plain name (never a path), its bytes and type, and the
// subject and text that go with it to the share sheet (either may be empty).
struct SharedFile {
    QString fileName;
    QByteArray bytes;
    QString mimeType;
    QString subject;
    QString text;
};

// Writes the file under its name into `folder` (made first and restricted to its owner, mode 0700),
// replacing an earlier copy, leaves it there and hands that one file to the share sheet. A name that
// would leave the folder throws std::invalid_argument before anything is written; a folder or file
// that cannot be written throws std::runtime_error and the sheet is not opened; the sheet's own
// failure passes through.
QCoro::Task<> shareFile(ShareSheet& sheet, QString folder, SharedFile file);
