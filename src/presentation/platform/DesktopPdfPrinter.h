#pragma once

#include "presentation/platform/PdfPrinter.h"

#include <memory>

class LinkOpener;

// The desktop has no print dialog that lays out a PDF itself, so the file goes to the system's PDF
// viewer, whose print command the user then uses.
class DesktopPdfPrinter : public PdfPrinter {
public:
    explicit DesktopPdfPrinter(std::shared_ptr<LinkOpener> opener);

    QCoro::Task<bool> printPdf(QWidget* context, QString pdfFile) override;

private:
    std::shared_ptr<LinkOpener> m_opener;
};
