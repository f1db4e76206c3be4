#include "presentation/platform/DesktopDocumentPrinter.h"

#include "presentation/platform/DialogAwait.h"
#include "services/pdf/PdfDocument.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <stdexcept>

QCoro::Task<> DesktopDocumentPrinter::print(QWidget* context, PrintJob job) {
    if (!job.pages)
        throw std::invalid_argument("a print job without pages");
    // The printer outlives the dialog: the dialog only holds a pointer to it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(job.name);
    printer->setPageLayout(job.pageLayout);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), context ? context->window() : nullptr);
    dialog->setWindowTitle(QStringLiteral("Print ") + job.name);
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    const int result = co_await openAndAwait(dialog);
    if (dialog)
        dialog->deleteLater();
    if (result == QDialog::Accepted)
        paint(*printer, job);
}

void DesktopDocumentPrinter::paint(QPrinter& printer, const PrintJob& job) {
    printer.setDocName(job.name);
    printer.setFullPage(false);
    job.pages->paint(printer);
}
