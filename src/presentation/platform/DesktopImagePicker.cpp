/*
 * Shows an open dialog for one existing picture, starting in the user's pictures folder, and
 * completes with the chosen path or nothing when the user cancels. The request's size and quality
 * are not used here, so the file is handed over as it is.
 */
#include "presentation/platform/DesktopImagePicker.h"

#include "presentation/platform/DialogAwait.h"

#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

QCoro::Task<std::optional<QString>> DesktopImagePicker::pickImage(QWidget* context, ImagePickRequest) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, QStringLiteral("Choose a picture"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Pictures (*.jpg *.jpeg *.png *.webp *.bmp *.gif)"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    // The dialog can be destroyed while it is awaited, for example together with its parent
    // window; the guard turns that case into a cancel.
    QPointer<QFileDialog> guard(dialog);
    const int result = co_await openAndAwait(dialog);
    if (!guard)
        co_return std::nullopt;
    std::optional<QString> chosen;
    const QStringList files = guard->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty())
        chosen = files.first();
    guard->deleteLater();
    co_return chosen;
}
