#pragma once

#include "presentation/platform/FilePicker.h"

// FilePicker over QFileDialog, opened window-modally over the context's window.
class DesktopFilePicker : public FilePicker {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget* context, QString title,
                                                 QList<FileTypeGroup> types) override;
    QCoro::Task<QStringList> openFiles(QWidget* context, QString title, QList<FileTypeGroup> types) override;
    QCoro::Task<std::optional<QString>> saveFile(QWidget* context, QString title, QString suggestedName,
                                                 QList<FileTypeGroup> types) override;
};
