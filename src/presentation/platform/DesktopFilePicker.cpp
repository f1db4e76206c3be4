#include "presentation/platform/DesktopFilePicker.h"

#include "presentation/platform/DialogAwait.h"

#include <QDir>
#include <QFileDialog>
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
    QPointer<QFileDialog> guard(dialog);
    const int result = co_await openAndAwait(dialog);
    if (!guard)
        co_return QStringList();
    QStringList chosen;
    if (result == QDialog::Accepted)
        chosen = guard->selectedFiles();
    guard->deleteLater();
    co_return chosen;
}

QCoro::Task<std::optional<QString>> runSingleDialog(QFileDialog* dialog) {
    const QStringList files = co_await runDialog(dialog);
    if (files.isEmpty())
        co_return std::nullopt;
    co_return files.first();
}

} // namespace

QCoro::Task<std::optional<QString>> DesktopFilePicker::openFile(QWidget* context, QString title,
                                                                QList<FileTypeGroup> types) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(nameFilters(types));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    co_return co_await runSingleDialog(dialog);
}

QCoro::Task<QStringList> DesktopFilePicker::openFiles(QWidget* context, QString title,
                                                      QList<FileTypeGroup> types) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(nameFilters(types));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    co_return co_await runDialog(dialog);
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::saveFile(QWidget* context, QString title,
                                                                QString suggestedName,
                                                                QList<FileTypeGroup> types) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(nameFilters(types));
    if (!types.isEmpty() && !types.first().extensions.isEmpty())
        dialog->setDefaultSuffix(types.first().extensions.first());
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(suggestedName);
    co_return co_await runSingleDialog(dialog);
}
