/*
 * Names, creates and writes the folder for exported files. ensureFolder and write throw
 * std::runtime_error on failure, so callers see an error instead of a missing or half-written
 * file.
 */
#include "services/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace PrivateFiles {

QString exportFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/exports");
}

void ensureFolder(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the folder " + folder.toStdString());
    // Permissions are set even when the folder already existed, so an older folder is narrowed
    // too.
    if (!QFile::setPermissions(folder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw std::runtime_error("cannot restrict the folder " + folder.toStdString());
}

void write(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The conditions short-circuit: commit runs only after the whole array was written, and an
    // uncommitted QSaveFile drops its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
}

} // namespace PrivateFiles
