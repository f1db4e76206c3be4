#include "presentation/screens/import/PickSpreadsheet.h"

#include "presentation/platform/FilePicker.h"
#include "services/import/ImportFileException.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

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

QCoro::Task<std::optional<PickedFile>> pickSpreadsheet(std::shared_ptr<FilePicker> files, QWidget* context) {
    if (!files)
        throw std::runtime_error("no file dialog on this computer");
    QList<FileTypeGroup> types{spreadsheetTypes()};
    QString title = QStringLiteral("Choose a stock file");
    QCoro::Task<std::optional<QString>> picking =
        files->openFile(context, std::move(title), std::move(types));
    const std::optional<QString> path = co_await std::move(picking);
    if (!path)
        co_return std::nullopt;
    const QFileInfo info(*path);
    if (info.size() > kMaxSpreadsheetBytes)
        throw tooLarge();
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // Read no more than the limit, in case the file grew since it was measured.
    PickedFile picked{file.read(kMaxSpreadsheetBytes + 1), info.fileName()};
    if (picked.bytes.size() > kMaxSpreadsheetBytes)
        throw tooLarge();
    co_return picked;
}

PickFile spreadsheetPicker(std::shared_ptr<FilePicker> files) {
    return [files](QWidget* context) {
        return pickSpreadsheet(files, context);
    };
}
