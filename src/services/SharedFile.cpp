/*
 * Writes one finished file into a folder and hands its path to the share sheet. The name is
 * checked before the folder is made or anything is written.
 */
#include "services/SharedFile.h"

#include "services/PrivateFiles.h"
#include "services/ShareSheet.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

QCoro::Task<> shareFile(ShareSheet& sheet, QString folder, SharedFile file) {
    const QString& name = file.fileName;
    // Example: "a/b.csv" gives a fileName of "b.csv" and is refused, as are "." and "..".
    if (name.isEmpty() || QFileInfo(name).fileName() != name || name == QStringLiteral("..") ||
        name == QStringLiteral("."))
        throw std::invalid_argument("a shared file's name must not name a folder");
    PrivateFiles::ensureFolder(folder);
    const QString path = QDir(folder).filePath(name);
    PrivateFiles::write(path, file.bytes);
    ShareRequest request;
    request.files = QStringList{path};
    request.text = std::move(file.text);
    request.mimeType = std::move(file.mimeType);
    request.subject = std::move(file.subject);
    QCoro::Task<> sharing = sheet.share(std::move(request));
    co_await std::move(sharing);
}
