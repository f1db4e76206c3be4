#pragma once

#include <QCoro/QCoroTask>
#include <QPageLayout>
#include <QString>

#include <memory>

class PdfLayout;
class QPagedPaintDevice;
class QWidget;

// A document ready to print: the job's name, the page format it was laid out for, and the pages.
struct PrintJob {
    QString name;
    QPageLayout pageLayout;
    std::shared_ptr<const PdfLayout> pages;
};

// The platform's print dialog. Completes when the dialog is done, whether or not anything was printed;
// a failure throws std::exception. `context` is the widget the dialog belongs to.
class DocumentPrinter {
public:
    virtual ~DocumentPrinter() = default;

    virtual QCoro::Task<> print(QWidget* context, PrintJob job) = 0;
};
