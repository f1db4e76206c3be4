/*
 * Opens the platform's file dialog for a stock spreadsheet, checks the picked file's size and that
 * it can be read, and hands back only its path and name for the reader to open later.
 * spreadsheetPicker wraps this as the PickFile callback the import wizard calls. A cancelled
 * dialog is a normal outcome and yields no file, not an error.
 */
#include "presentation/screens/import/PickSpreadsheet.h"

#include "presentation/platform/FilePicker.h"
#include "services/PickedFile.h"
#include "services/import/ImportFileException.h"

#include <stdexcept>

namespace {

// Made fresh at each throw; its sentence is worded for the user, since the wizard may show it as
// it stands.
ImportFileException tooLarge() {
    return ImportFileException(
        QStringLiteral("The file is too large (over 25 MB). Split it into smaller files."));
}

} // namespace

FileTypeGroup spreadsheetTypes() {
    return FileTypeGroup{
        QStringLiteral("Excel or CSV"),
        {QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
         QStringLiteral("text/csv"), QStringLiteral("text/comma-separated-values"),
         QStringLiteral("application/csv"), QStringLiteral("text/plain"),
         QStringLiteral("application/vnd.ms-excel"), QStringLiteral("application/octet-stream")},
        {QStringLiteral("org.openxmlformats.spreadsheetml.sheet"),
         QStringLiteral("public.comma-separated-values-text"), QStringLiteral("public.plain-text"),
         QStringLiteral("com.microsoft.excel.xls")},
        {QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("xls")},
    };
}

QCoro::Task<std::optional<PickedSpreadsheet>> pickSpreadsheet(std::shared_ptr<FilePicker> files,
                                                              QWidget* context) {
    // With no picker there is nothing to await, so this fails before any dialog could open.
    if (!files)
        throw std::runtime_error("no file dialog on this computer");
    QList<FileTypeGroup> types{spreadsheetTypes()};
    QString title = QStringLiteral("Choose a stock file");
    QCoro::Task<std::optional<QString>> picking =
        files->openFile(context, std::move(title), std::move(types));
    const std::optional<QString> path = co_await std::move(picking);
    // The user cancelled: an empty result, so the wizard simply stays where it was.
    if (!path)
        co_return std::nullopt;
    const PickedFile file = PickedFile::atPath(*path);
    // Decided on the size alone, before any byte is read; a file of exactly kMaxSpreadsheetBytes
    // passes, one byte more throws.
    if (file.size > kMaxSpreadsheetBytes)
        throw tooLarge();
    // The reader opens the file again on its own thread and reads it there; this only makes sure
    // that the file can be read at all, reading at most one byte.
    QCoro::Task<std::optional<QByteArray>> probing = file.read(0);
    const std::optional<QByteArray> head = co_await std::move(probing);
    if (!head)
        throw std::runtime_error("the file could not be read");
    co_return PickedSpreadsheet{*path, file.name};
}

PickFile spreadsheetPicker(std::shared_ptr<FilePicker> files) {
    // The lambda keeps its own copy of the shared pointer, so the picker lives as long as the
    // callback does.
    return [files](QWidget* context) {
        return pickSpreadsheet(files, context);
    };
}
