#pragma once

#include "data/models/Bill.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/invoice/InvoiceLayout.h"
#include "services/pdf/PdfDocument.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPageLayout>

#include <memory>

// What printing needs: the bytes, the format of the first page as laid out, and the laid-out pages
// themselves, so a printer paints exactly what the PDF holds.
struct InvoicePrintJob {
    QByteArray bytes;
    QPageLayout pageFormat;
    std::shared_ptr<const PdfLayout> pages;
};

// Turns one saved bill, exactly as the server returned it, into a PDF invoice: the GST tax invoice
// on A4 pages or the 80 mm thermal receipt. Every figure is the bill's own; nothing is recomputed
// but a tax row's total tax and the halves of a split rate. Keeps no state.
class InvoicePdf {
public:
    InvoicePdf() = delete;

    [[nodiscard]] static QCoro::Task<QByteArray> build(const Bill& bill, const InvoiceFonts& fonts,
                                                       InvoiceLayout layout);
    [[nodiscard]] static QCoro::Task<InvoicePrintJob>
    buildForPrint(const Bill& bill, const InvoiceFonts& fonts, InvoiceLayout layout);

    // "Invoice-24-25-0007.pdf" or "Invoice-24-25-0007-80mm.pdf": every character of the invoice
    // number other than A-Z, a-z, 0-9 and "-" becomes "-", and the number part is cut at 150
    // characters so the name fits any file system.
    [[nodiscard]] static QString fileName(const Bill& bill, InvoiceLayout layout);

    // The pages of the invoice, measured and broken into pages, ready to paint.
    [[nodiscard]] static std::shared_ptr<const PdfLayout> layOut(const Bill& bill, const InvoiceFonts& fonts,
                                                                 InvoiceLayout layout);
    // Title "Invoice " + number, the shop as author, "Quillora" as creator, made at `now`.
    [[nodiscard]] static PdfDocumentInfo documentInfo(const Bill& bill, const QDateTime& now);

    static constexpr int maxInvoiceNoInFileName = 150;
};
