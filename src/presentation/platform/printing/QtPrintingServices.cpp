/*
 * Implements the printing services with QPrinter and QPrintDialog. Each method that takes a paint
 * device first narrows it back to the QPrinter that makePrinter() created.
 */
#include "presentation/platform/printing/QtPrintingServices.h"

#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace {

// Any other kind of paint device throws std::invalid_argument instead of being used as a printer.
QPrinter& printerOf(QPagedPaintDevice& device) {
    auto* printer = dynamic_cast<QPrinter*>(&device);
    if (!printer)
        throw std::invalid_argument("a paint device that is not a printer");
    return *printer;
}

} // namespace

std::unique_ptr<QPagedPaintDevice> QtPrintingServices::makePrinter(const QString& name,
                                                                   const QPageLayout& pageLayout) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(name);
    printer->setPageLayout(pageLayout);
    return printer;
}

QDialog* QtPrintingServices::makePrintDialog(QPagedPaintDevice& printer, QWidget* parent) {
    auto* dialog = new QPrintDialog(&printerOf(printer), parent);
    // Lets the user choose to print to a file from the dialog.
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog;
}

void QtPrintingServices::prepareToPaint(QPagedPaintDevice& printer, const QString& name) {
    QPrinter& target = printerOf(printer);
    target.setDocName(name);
    // Page coordinates then start inside the printable margins rather than at the paper's edge.
    target.setFullPage(false);
}
