#pragma once

#include "presentation/platform/FileTypeGroup.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class FilePicker;
class QWidget;

// A spreadsheet the user picked: where it is and its file name (without the folder). The reader
// reads it from there, so a large workbook is never held in memory whole.
struct PickedSpreadsheet {
    QString path;
    QString name;
};

// How the import wizard asks for a file: the picked file, none when the user cancels; it may throw
// ImportFileException with a sentence for the user. `context` is the widget the dialog belongs to.
using PickFile = std::function<QCoro::Task<std::optional<PickedSpreadsheet>>(QWidget* context)>;

// The largest file the import reads: 25 MiB. A file of exactly this size is read.
inline constexpr qint64 kMaxSpreadsheetBytes = 26'214'400;

// The one type group of the open dialog: "Excel or CSV" (xlsx, csv, xls).
[[nodiscard]] FileTypeGroup spreadsheetTypes();

// The platform's open dialog for a spreadsheet. A file over kMaxSpreadsheetBytes throws
// ImportFileException before a byte of it is read; a file that cannot be read (tried on a worker
// thread) throws std::runtime_error.
[[nodiscard]] QCoro::Task<std::optional<PickedSpreadsheet>> pickSpreadsheet(std::shared_ptr<FilePicker> files,
                                                                            QWidget* context);

// pickSpreadsheet bound to the platform's file dialogs, as every opener of the wizard passes it.
[[nodiscard]] PickFile spreadsheetPicker(std::shared_ptr<FilePicker> files);
