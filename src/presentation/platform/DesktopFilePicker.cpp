/*
 * Opens Qt file dialogs for picking one file to open, several files to open, or a file to save.
 * Each dialog is awaited through runDialog, which gives back the selection only when the dialog
 * was accepted and deletes the dialog later. Every dialog starts in the folder of the last file
 * chosen, falling back to the documents folder and then the home folder, and each successful
 * choice updates that folder. Name filters come from the file type groups, and saving adds the
 * first group's first extension to a name typed without a suffix.
 */
#include "presentation/platform/DesktopFilePicker.h"

#include "presentation/platform/DialogAwait.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace {

QStringList nameFilters(const QList<FileTypeGroup>& types) {
    QStringList filters;
    for (const FileTypeGroup& type : types)
        filters << type.nameFilter();
    return filters;
}

// The files chosen, or none when the dialog was cancelled (or went away).
QCoro::Task<QStringList> runDialog(QFileDialog* dialog) {
    // The dialog can be destroyed while it is awaited, for example with its parent window; the
    // guard turns that case into no files instead of a dangling pointer.
    QPointer<QFileDialog> guard(dialog);
    const int result = co_await openAndAwait(dialog);
    if (!guard)
        co_return QStringList();
    QStringList chosen;
    if (result == QDialog::Accepted)
        chosen = guard->selectedFiles();
    // The selection is read first, and the dialog is then deleted through the event loop.
    guard->deleteLater();
    co_return chosen;
}

QCoro::Task<std::optional<QString>> runSingleDialog(QFileDialog* dialog) {
    const QStringList files = co_await runDialog(dialog);
    // A cancelled dialog gives nullopt; otherwise only the first file chosen is returned.
    if (files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

} // namespace

// An empty folder name means the platform's Documents location, which may itself be empty;
// startFolder handles that case.
DesktopFilePicker::DesktopFilePicker(QString documentsFolder)
    : m_documents(documentsFolder.isEmpty()
                      ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                      : std::move(documentsFolder)) {}

QString DesktopFilePicker::startFolder() const {
    // The remembered folder is checked again on each call, since it may have been removed since it
    // was chosen.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    // A dialog told to start in a folder that is not there starts in the program's working folder.
    if (!m_documents.isEmpty() && QFileInfo(m_documents).isDir())
        return m_documents;
    return QDir::homePath();
}

void DesktopFilePicker::remember(const std::optional<QString>& chosen) {
    // Only the folder is kept: a file chosen as /data/bills/x.pdf leaves /data/bills as the next
    // start folder.
    if (chosen)
        m_lastFolder = QFileInfo(*chosen).absolutePath();
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::openFile(QWidget* context, QString title,
                                                                QList<FileTypeGroup> types) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters(types));
    dialog->setDirectory(startFolder());
    const std::optional<QString> chosen = co_await runSingleDialog(dialog);
    remember(chosen);
    co_return chosen;
}

QCoro::Task<QStringList> DesktopFilePicker::openFiles(QWidget* context, QString title,
                                                      QList<FileTypeGroup> types) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(nameFilters(types));
    dialog->setDirectory(startFolder());
    const QStringList chosen = co_await runDialog(dialog);
    // Only the first file's folder is remembered, and a cancelled dialog leaves the start folder
    // as it was.
    if (!chosen.isEmpty())
        remember(chosen.first());
    co_return chosen;
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::saveFile(QWidget* context, QString title,
                                                                QString suggestedName,
                                                                QList<FileTypeGroup> types) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(nameFilters(types));
    // With no groups, or a first group without extensions, no suffix is added to the typed name.
    if (!types.isEmpty() && !types.first().extensions.isEmpty())
        dialog->setDefaultSuffix(types.first().extensions.first());
    dialog->setDirectory(startFolder());
    // The suggested name is pre-filled after the start folder is set.
    dialog->selectFile(suggestedName);
    const std::optional<QString> chosen = co_await runSingleDialog(dialog);
    remember(chosen);
    co_return chosen;
}
