#pragma once

#include "data/models/Bill.h"
#include "services/pdf/PdfDocument.h"
#include "services/pdf/PdfStamp.h"
#include "services/pdf/PdfText.h"

#include <QColor>

// The blocks of the invoice PDFs: those both layouts share (title, date, amounts, GST rate table,
// totals, cancelled stamp) and the two page layouts built from them.
class InvoiceBlocks {
public:
    InvoiceBlocks() = delete;

    static inline const QColor ink = QColor(0x0B, 0x1B, 0x33);
    static inline const QColor secondary = QColor(0x66, 0x80, 0x7D);
    static inline const QColor ruleColor = QColor(0xB4, 0xC4, 0xC1);
    static inline const QColor headingFill = QColor(0xF3, 0xF6, 0xF9);
    static inline const QColor cancelRed = QColor(0xF4, 0x43, 0x36);

    [[nodiscard]] static PdfTextStyle text(double size, bool bold = false);
    [[nodiscard]] static PdfTextStyle secondaryText(double size);

    // The legal name when present, else the shop's name.
    [[nodiscard]] static QString shopDisplayName(const Bill& bill);
    [[nodiscard]] static bool isGstSeller(const Bill& bill);
    // "TAX INVOICE" for a GST seller, else "INVOICE".
    [[nodiscard]] static QString title(const Bill& bill);
    // "05 Mar 2026, 03:07 PM" from the creation instant, else the bill day as "05 Mar 2026".
    [[nodiscard]] static QString when(const Bill& bill);
    // A table amount: "1,23,456.78", no rupee sign.
    [[nodiscard]] static QString amt(qint64 paise);
    // "MM/yy" or "-".
    [[nodiscard]] static QString expiry(const BillItem& item);
    // The rate label, split into its two halves for an intra-state bill when asked: "18% (9%+9%)".
    [[nodiscard]] static QString rateLabel(qint64 gstRateBp, bool split);

    [[nodiscard]] static PdfBlockPtr cell(const QString& text, bool bold = false, bool right = false,
                                          double size = 8);
    [[nodiscard]] static PdfBlockPtr taxTable(const Bill& bill, double size, bool banded = true,
                                              bool splitRates = false);
    [[nodiscard]] static PdfBlockPtr totals(const Bill& bill, double size, double totalSize);
    // One line of a totals column: the label at the left and the value at the right, with 1.5 points
    // above and below.
    [[nodiscard]] static PdfBlockPtr totalsLine(const QString& label, const QString& value,
                                                const PdfTextStyle& style);
    [[nodiscard]] static PdfStamp cancelledStamp(double size);

    // The A4 tax invoice: page template and content.
    [[nodiscard]] static PdfPageTemplate a4Page(const Bill& bill);
    [[nodiscard]] static PdfBlockPtr a4Content(const Bill& bill);
    // The 80 mm receipt: page template and content.
    [[nodiscard]] static PdfPageTemplate receiptPage(const Bill& bill);
    [[nodiscard]] static PdfBlockPtr receiptContent(const Bill& bill);
};
