#pragma once

#include "presentation/platform/FileTypeGroup.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

// The platform's open-file and save-file dialogs. Both complete with the chosen path, or nothing when
// the user cancels; neither runs a nested event loop. `context` is the widget the dialog belongs to.
class FilePicker {
public:
    virtual ~FilePicker() = default;

    virtual QCoro::Task<std::optional<QString>> openFile(QWidget* context, QString title,
                                                         QList<FileTypeGroup> types) = 0;
    virtual QCoro::Task<std::optional<QString>>
    saveFile(QWidget* context, QString title, QString suggestedName, QList<FileTypeGroup> types) = 0;
};
