#pragma once

#include "presentation/platform/FileTypeGroup.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The platform's open-file and save-file dialogs. They complete with the chosen path (or paths), or
// nothing when the user cancels; none runs a nested event loop. `context` is the widget the dialog
// belongs to.
class FilePicker {
public:
    virtual ~FilePicker() = default;

    virtual QCoro::Task<std::optional<QString>> openFile(QWidget* context, QString title,
                                                         QList<FileTypeGroup> types) = 0;
    // Several files at once, in the order the dialog gives them; empty when the user cancels.
    virtual QCoro::Task<QStringList> openFiles(QWidget* context, QString title,
                                               QList<FileTypeGroup> types) = 0;
    virtual QCoro::Task<std::optional<QString>>
    saveFile(QWidget* context, QString title, QString suggestedName, QList<FileTypeGroup> types) = 0;
};
