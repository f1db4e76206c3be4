/*
 * Builds an invoice PDF from a bill by getting the A4 or receipt page template and content from
 * InvoiceBlocks, laying them out with the given fonts, and rendering them with document info
 * stamped at the current time. build returns only the bytes. buildForPrint also keeps the laid-out
 * pages and the first page's format, so a printer repaints the same layout the bytes were made
 * from. fileName and documentInfo are pure string helpers.
 */
#include "services/invoice/InvoicePdf.h"

#include "services/invoice/InvoiceBlocks.h"

QCoro::Task<QByteArray> InvoicePdf::build(const Bill& bill, const InvoiceFonts& fonts, InvoiceLayout layout) {
    co_return layOut(bill, fonts, layout)->toPdf(documentInfo(bill, QDateTime::currentDateTime()));
}

QCoro::Task<InvoicePrintJob> InvoicePdf::buildForPrint(const Bill& bill, const InvoiceFonts& fonts,
                                                       InvoiceLayout layout) {
    InvoicePrintJob job;
    job.pages = layOut(bill, fonts, layout);
    job.bytes = job.pages->toPdf(documentInfo(bill, QDateTime::currentDateTime()));
    job.pageFormat = job.pages->pageLayout(0);
    co_return job;
}

QString InvoicePdf::fileName(const Bill& bill, InvoiceLayout layout) {
    // The number is cut before characters are replaced, so a 200-character number keeps 150. For
    // example, "24/25 #7" becomes "24-25--7". Non-ASCII letters also become "-".
    QString number = bill.invoiceNo.left(maxInvoiceNoInFileName);
    for (QChar& c : number) {
        const char16_t u = c.unicode();
        const bool keep =
            (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (!keep)
            c = QLatin1Char('-');
    }
    // "Invoice-" + number, then "-80mm" only for the receipt, so the two layouts of one bill get
    // different names.
    return QStringLiteral("Invoice-") + number +
           (layout == InvoiceLayout::receipt80 ? QStringLiteral("-80mm") : QString()) +
           QStringLiteral(".pdf");
}

std::shared_ptr<const PdfLayout> InvoicePdf::layOut(const Bill& bill, const InvoiceFonts& fonts,
                                                    InvoiceLayout layout) {
    if (layout == InvoiceLayout::a4)
        return PdfLayout::layout(fonts.pair(), InvoiceBlocks::a4Page(bill), InvoiceBlocks::a4Content(bill));
    return PdfLayout::layout(fonts.pair(), InvoiceBlocks::receiptPage(bill),
                             InvoiceBlocks::receiptContent(bill));
}

PdfDocumentInfo InvoicePdf::documentInfo(const Bill& bill, const QDateTime& now) {
    return {QStringLiteral("Invoice ") + bill.invoiceNo, InvoiceBlocks::shopDisplayName(bill),
            QStringLiteral("Quillora"), now};
}
