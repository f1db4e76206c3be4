#pragma once

#include "presentation/platform/DocumentPrinter.h"

class QPrinter;

// The desktop's print dialog (QPrintDialog, opened without a nested event loop). The pages go onto the
// printer exactly as laid out, at the document's own page format: an A4 invoice stays A4 and the
// 80 mm receipt keeps its width and content height, whatever paper the dialog names.
class DesktopDocumentPrinter : public DocumentPrinter {
public:
    QCoro::Task<> print(QWidget* context, PrintJob job) override;

    // Paints the job onto `printer` (named after the job); throws PdfError when it cannot.
    static void paint(QPrinter& printer, const PrintJob& job);
};
