#pragma once

#include "presentation/platform/PrintingServices.h"

// The printing services over Qt Print Support. Only this folder includes its headers.
class QtPrintingServices final : public PrintingServices {
public:
    [[nodiscard]] std::unique_ptr<QPagedPaintDevice> makePrinter(const QString& name,
                                                                 const QPageLayout& pageLayout) override;
    [[nodiscard]] QDialog* makePrintDialog(QPagedPaintDevice& printer, QWidget* parent) override;
    void prepareToPaint(QPagedPaintDevice& printer, const QString& name) override;
};
