/*
 * Saves a copy of each shared file where the user picks. share() opens one save dialog per file
 * through the picker, saveCopy() writes the copy, and barsOf() finds where to announce it. Files
 * are handled one after another, and each dialog is awaited before the next one opens. A throw
 * from saveCopy ends the whole share, so later files get no dialog.
 */
#include "presentation/platform/DesktopShareSheet.h"

#include "presentation/platform/DesktopFilePicker.h"
#include "presentation/platform/SavedToText.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

DesktopShareSheet::DesktopShareSheet(QWidget* context, std::shared_ptr<FilePicker> picker)
    : m_context(context)
    , m_picker(picker ? std::move(picker) : std::make_shared<DesktopFilePicker>()) {}

QCoro::Task<> DesktopShareSheet::share(ShareRequest request) {
    const QString title = request.subject.isEmpty() ? QStringLiteral("Save a copy")
                                                    : QStringLiteral("Save a copy of ") + request.subject;
    // Without a widget of its own, the sheet belongs to the window the user is working in.
    const QPointer<QWidget> context = m_context ? m_context.data() : QApplication::activeWindow();
    // A message (a bill's summary) is no file-type label; a short description is.
    const bool textLabelsFiles = !request.text.contains(u'\n');
    for (const QString& file : request.files) {
        const QFileInfo info(file);
        FileTypeGroup type;
        // Text "Invoice PDF" with file a.pdf gives the label "Invoice PDF"; empty text or text
        // with a newline gives "PDF files". A file without a suffix gets the label " files" and no
        // extension.
        type.label = textLabelsFiles && !request.text.isEmpty()
                         ? request.text
                         : info.suffix().toUpper() + QStringLiteral(" files");
        if (!info.suffix().isEmpty())
            type.extensions << info.suffix();
        if (!request.mimeType.isEmpty())
            type.mimeTypes << request.mimeType;
        const QList<FileTypeGroup> types{type};
        QCoro::Task<std::optional<QString>> picking =
            m_picker->saveFile(context, title, info.fileName(), types);
        const std::optional<QString> target = co_await std::move(picking);
        if (!target)
            continue;
        saveCopy(file, *target);
        // The context is a QPointer, so a window closed during the dialog is null here and no
        // message bar is looked up.
        if (MessageBars* bars = context ? barsOf(context) : nullptr)
            bars->show(savedToText(*target));
    }
}

// Tries the bars that MessageBars::of finds for `context`, then the Navigator anywhere in its
// window, whose message bars stand in; null when neither exists.
MessageBars* DesktopShareSheet::barsOf(QWidget* context) {
    if (MessageBars* bars = MessageBars::of(context))
        return bars;
    Navigator* nav = context->window()->findChild<Navigator*>();
    return nav ? nav->messages() : nullptr;
}

void DesktopShareSheet::saveCopy(const QString& source, const QString& target) {
    // canonicalFilePath is empty for a file that does not exist, so a missing source fails before
    // anything is touched. Comparing canonical paths also catches the same file reached through
    // another path or link, where removing the target would delete the source.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    if (canonicalSource.isEmpty())
        throw std::runtime_error("cannot read " + source.toStdString());
    if (canonicalSource == QFileInfo(target).canonicalFilePath())
        return;
    // Copy beside the target first, so a failed copy never leaves the user's old file half gone.
    const QString partial = target + QStringLiteral(".part");
    // A leftover .part file from an earlier failed copy would make QFile::copy fail, since it
    // never overwrites.
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        throw std::runtime_error("could not write " + target.toStdString());
    // QFile::rename does not overwrite either, so the old target goes first; from here on the
    // complete copy exists only under the .part name until the rename.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw std::runtime_error("could not replace " + target.toStdString());
    }
}
