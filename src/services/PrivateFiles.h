#pragma once

#include <QByteArray>
#include <QString>

// Files the program hands on (exports, shared invoices) live in a folder of the user's own, never in
// the shared temporary folder, where other users could read them or plant a file under the name.
namespace PrivateFiles {

// "<the user's cache location>/exports": the folder exported and shared files are written to.
[[nodiscard]] QString exportFolder();

// Makes `folder` (with its parents) when missing and restricts it to its owner (mode 0700), whoever
// made it. Throws std::runtime_error when it cannot.
void ensureFolder(const QString& folder);

// Writes `bytes` to `path` through a QSaveFile, so a failed write leaves any old file whole; replaces
// an existing file. Throws std::runtime_error with the file's error.
void write(const QString& path, const QByteArray& bytes);

} // namespace PrivateFiles
