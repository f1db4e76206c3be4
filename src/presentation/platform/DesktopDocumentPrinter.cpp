/*
 * Prints a job through the printing services. A printer is made at the job's page layout, the
 * print dialog opens on the context's window and is awaited without blocking, and the pages are
 * painted only if the user accepted. A job without pages throws before any dialog opens.
 */
#include "presentation/platform/DesktopDocumentPrinter.h"

#include "presentation/platform/DialogAwait.h"
#include "presentation/platform/PrintingServices.h"
#include "services/pdf/PdfDocument.h"

#include <QDialog>
#include <QPagedPaintDevice>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

QCoro::Task<> DesktopDocumentPrinter::print(QWidget* context, PrintJob job) {
    if (!job.pages)
        throw std::invalid_argument("a print job without pages");
    PrintingServices& printing = printingServices();
    // The printer outlives the dialog: the dialog only holds a pointer to it.
    std::unique_ptr<QPagedPaintDevice> printer = printing.makePrinter(job.name, job.pageLayout);
    QPointer<QDialog> dialog = printing.makePrintDialog(*printer, context ? context->window() : nullptr);
    dialog->setWindowTitle(QStringLiteral("Print ") + job.name);
    const int result = co_await openAndAwait(dialog);
    // The dialog may have been destroyed while it was awaited; only one still alive is deleted
    // through the event loop.
    if (dialog)
        dialog->deleteLater();
    if (result == QDialog::Accepted)
        paint(*printer, job);
}

void DesktopDocumentPrinter::paint(QPagedPaintDevice& printer, const PrintJob& job) {
    // The printer is prepared under the job's name before the pages paint onto it.
    printingServices().prepareToPaint(printer, job.name);
    job.pages->paint(printer);
}
