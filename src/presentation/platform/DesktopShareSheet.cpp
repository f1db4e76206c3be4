#include "presentation/platform/DesktopShareSheet.h"

#include "presentation/platform/DesktopFilePicker.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

DesktopShareSheet::DesktopShareSheet(QWidget* context, std::shared_ptr<FilePicker> picker)
    : m_context(context)
    , m_picker(picker ? std::move(picker) : std::make_shared<DesktopFilePicker>()) {}

QCoro::Task<> DesktopShareSheet::shareFiles(QStringList files, QString text) {
    for (const QString& file : files) {
        const QFileInfo info(file);
        FileTypeGroup type;
        type.label = text.isEmpty() ? info.suffix().toUpper() : text;
        if (!info.suffix().isEmpty())
            type.extensions << info.suffix();
        const QList<FileTypeGroup> types{type};
        QCoro::Task<std::optional<QString>> picking =
            m_picker->saveFile(m_context, QStringLiteral("Save a copy"), info.fileName(), types);
        const std::optional<QString> target = co_await std::move(picking);
        if (target)
            saveCopy(file, *target);
    }
}

void DesktopShareSheet::saveCopy(const QString& source, const QString& target) {
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    if (canonicalSource.isEmpty())
        throw std::runtime_error("cannot read " + source.toStdString());
    if (canonicalSource == QFileInfo(target).canonicalFilePath())
        return;
    // Copy beside the target first, so a failed copy never leaves the user's old file half gone.
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        throw std::runtime_error("could not write " + target.toStdString());
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw std::runtime_error("could not replace " + target.toStdString());
    }
}
