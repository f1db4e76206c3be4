#pragma once

#include <QPageLayout>
#include <QString>

#include <memory>

class QDialog;
class QPagedPaintDevice;
class QWidget;

// The platform's printer and print dialog (Qt Print Support and the print system's libraries behind
// it). Only a print needs them, so the program's module loads them from a library of their own at
// the first print (app/PrintingModuleLoader.cpp); the tests and tools link them
// (printing/LinkedPrintingServices.cpp). A build whose library cannot be loaded throws
// std::runtime_error with the reason from makePrinter().
class PrintingServices {
public:
    virtual ~PrintingServices() = default;

    // A high-resolution printer named `name`, set to `pageLayout`.
    [[nodiscard]] virtual std::unique_ptr<QPagedPaintDevice> makePrinter(const QString& name,
                                                                         const QPageLayout& pageLayout) = 0;
    // The print dialog for `printer` (one from makePrinter), printing to a file allowed; not opened.
    [[nodiscard]] virtual QDialog* makePrintDialog(QPagedPaintDevice& printer, QWidget* parent) = 0;
    // Readies a printer the dialog accepted: named `name`, painting within its margins.
    virtual void prepareToPaint(QPagedPaintDevice& printer, const QString& name) = 0;
};

// The process's printing services: linked in, or loaded on this first call.
PrintingServices& printingServices();
