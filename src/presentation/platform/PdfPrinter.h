#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// Prints a ready PDF file; completes with whether the platform took the job. `context` is the widget
// the print dialog belongs to.
class PdfPrinter {
public:
    virtual ~PdfPrinter() = default;

    virtual QCoro::Task<bool> printPdf(QWidget* context, QString pdfFile) = 0;
};
