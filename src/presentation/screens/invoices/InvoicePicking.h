#pragma once

#include "presentation/platform/FileTypeGroup.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

class FilePicker;
class QWidget;

// The one type group of the file dialogs that pick supplier bills: photos and PDFs.
[[nodiscard]] FileTypeGroup invoiceFileTypes();

// Opens the file picker over `context` for one bill or, with `several`, for many. A picker that cannot
// be shown is logged as "<logTag> pick failed: <error>" and, while `context` is still shown, said in a
// transient message; the answer is then empty, as when the user cancels.
[[nodiscard]] QCoro::Task<QStringList> pickInvoiceFiles(QWidget* context, std::shared_ptr<FilePicker> files,
                                                        bool several, QString logTag);

// Hides the message bar showing over `context`, then shows `text`.
void showTransientMessage(const QWidget* context, const QString& text);
