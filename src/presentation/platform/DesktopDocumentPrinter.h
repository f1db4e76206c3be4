#pragma once

#include "presentation/platform/DocumentPrinter.h"

// The desktop's print dialog (opened without a nested event loop), from the printing services. The
// pages go onto the printer exactly as laid out, at the document's own page format: an A4 invoice stays
// A4 and the 80 mm receipt keeps its width and content height, whatever paper the dialog names.
class DesktopDocumentPrinter : public DocumentPrinter {
public:
    QCoro::Task<> print(QWidget* context, PrintJob job) override;

    // Paints the job onto `printer` (a printer of the printing services, named after the job);
    // throws PdfError when it cannot.
    static void paint(QPagedPaintDevice& printer, const PrintJob& job);
};
