/*
 * Builds the A4 tax invoice as a tree of PDF blocks. a4Content stacks these pieces with fixed gaps
 * between them: the header row (seller details beside the invoice number), the bill-to and
 * place-of-supply box, the item table, the tax table and totals row, the amount in words, a
 * cancellation sentence when needed, and the signature row. a4Page supplies the frame around that
 * content: A4 with 28-point margins, a "continued" header from page 2 on, a footer line and a
 * stamp over cancelled bills. The GST-only columns, lines and tax table appear only when
 * InvoiceBlocks::isGstSeller holds, and the shared styles and blocks come from InvoiceBlocks, used
 * here as B.
 */
#include "core/Inr.h"
#include "domain/GstStates.h"
#include "domain/PackSize.h"
#include "services/invoice/InvoiceBlocks.h"
#include "services/pdf/PdfBox.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfPageFooter.h"
#include "services/pdf/PdfRow.h"
#include "services/pdf/PdfTable.h"

namespace {

using B = InvoiceBlocks;

// Returns the concrete PdfText rather than a PdfBlockPtr, so callers such as invoiceColumn can
// append further styled runs with add() before handing it on.
std::unique_ptr<PdfText> line(const QString& value, const PdfTextStyle& style,
                              PdfAlign align = PdfAlign::Left) {
    return std::make_unique<PdfText>(value, style, align);
}

PdfBlockPtr sellerColumn(const Bill& bill) {
    const SellerDetails& s = bill.seller;
    auto column = std::make_unique<PdfColumn>();
    column->add(line(B::shopDisplayName(bill), B::text(15, true)));
    // shopDisplayName already shows the legal name when there is one, so the plain shop name is
    // added beneath it only when the two differ; with no legal name the title line already is the
    // shop name.
    if (s.legalName && *s.legalName != s.name)
        column->add(line(s.name, B::secondaryText(9)));
    if (s.address) {
        // Three points separate the address from the name lines above it.
        column->space(3);
        column->add(line(*s.address, B::text(9)));
    }
    if (s.phone)
        column->add(line(QStringLiteral("Phone: ") + *s.phone, B::text(9)));
    if (s.gstin)
        column->add(line(QStringLiteral("GSTIN: ") + *s.gstin, B::text(9, true)));
    if (s.stateCode)
        column->add(line(QStringLiteral("State: ") + GstStates::label(*s.stateCode), B::text(9)));
    if (s.drugLicenseNo)
        column->add(line(QStringLiteral("D.L. No.: ") + *s.drugLicenseNo, B::text(9)));
    // Extra lines come after every fixed line, each in plain 9-point text.
    for (const QString& extra : s.extraInvoiceLines())
        column->add(line(extra, B::text(9)));
    return column;
}

PdfBlockPtr invoiceColumn(const Bill& bill) {
    auto column = std::make_unique<PdfColumn>(PdfColumn::Cross::Right);
    column->add(line(B::title(bill), B::text(14, true), PdfAlign::Right));
    column->space(6);
    // Each pair becomes a single PdfText: the grey label run such as "Invoice No.: " followed by
    // the value appended as a bold run, all right-aligned.
    const std::pair<QString, QString> lines[] = {
        {QStringLiteral("Invoice No."), bill.invoiceNo},
        {QStringLiteral("Date"), B::when(bill)},
        {QStringLiteral("Payment"), bill.paymentLabel()},
    };
    for (const auto& [label, value] : lines) {
        column->space(2);
        auto text = line(label + QStringLiteral(": "), B::secondaryText(9), PdfAlign::Right);
        text->add(value, B::text(9, true));
        column->add(std::move(text));
    }
    return column;
}

PdfBlockPtr header(const Bill& bill) {
    auto row = std::make_unique<PdfRow>();
    // The seller column takes the flexible width and the invoice column only the width of its
    // content, 16 points to its right.
    row->flex(sellerColumn(bill)).gap(16).content(invoiceColumn(bill));
    return row;
}

PdfTextStyle caption() {
    return B::secondaryText(7.5).withLetterSpacing(0.5);
}

PdfBlockPtr parties(const Bill& bill) {
    auto left = std::make_unique<PdfColumn>();
    left->add(line(QStringLiteral("BILL TO"), caption())).space(2);
    // A bill with no customer name reads "Walk-in customer".
    left->add(line(bill.customerName.value_or(QStringLiteral("Walk-in customer")), B::text(9, true)));
    if (bill.customerPhone)
        left->add(line(QStringLiteral("Phone: ") + *bill.customerPhone, B::text(9)));
    if (bill.customerGstin)
        left->add(line(QStringLiteral("GSTIN: ") + *bill.customerGstin, B::text(9)));
    if (bill.customerAddress)
        left->add(line(*bill.customerAddress, B::text(9)));

    auto right = std::make_unique<PdfColumn>();
    right->add(line(QStringLiteral("PLACE OF SUPPLY"), caption())).space(2);
    // "-" stands in the box when the bill gives no place-of-supply label.
    right->add(line(bill.placeOfSupplyLabel().value_or(QStringLiteral("-")), B::text(9, true)));
    // Only a GST seller gets the supply-type and reverse-charge lines; isInterState picks the IGST
    // or CGST + SGST wording, the same switch that chooses the tax table's columns.
    if (B::isGstSeller(bill)) {
        right->add(line(bill.isInterState ? QStringLiteral("Inter-state supply (IGST)")
                                          : QStringLiteral("Intra-state supply (CGST + SGST)"),
                        B::text(9)));
        right->add(line(QStringLiteral("Reverse charge: No"), B::text(9)));
    }

    auto row = std::make_unique<PdfRow>();
    // Both halves share the width equally apart from a 12-point gap, and the row is boxed with 8
    // points of padding and a 0.6-point rule.
    row->flex(std::move(left)).gap(12).flex(std::move(right));
    return std::make_unique<PdfBox>(std::move(row), QMarginsF(8, 8, 8, 8), 0.6, B::ruleColor);
}

QString packs(const BillItem& item) {
    // A missing unit is passed on as an empty string.
    return PackSize::breakdown(item.qtyUnits, item.unit.value_or(QString()), static_cast<int>(item.packSize));
}

PdfBlockPtr itemCell(const BillItem& item) {
    const QString breakdown = packs(item);
    // With no pack breakdown the item cell is just the name; otherwise a 6.5-point grey line joins
    // the breakdown, " · MRP per " and the unit's pack noun beneath the name.
    if (breakdown.isEmpty())
        return B::cell(item.name);
    auto column = std::make_unique<PdfColumn>();
    column->add(B::cell(item.name));
    column->add(line(breakdown + QStringLiteral(" \u00B7 MRP per ") +
                         PackSize::packNoun(item.unit.value_or(QString())),
                     B::secondaryText(6.5)));
    return column;
}

// HSN codes and batch numbers are read digit by digit: a long one is set smaller on one line
// rather than broken in two.
PdfBlockPtr codeCell(const QString& code) {
    auto text = std::make_unique<PdfText>(code, B::text(8));
    text->shrinkToFit(0.7);
    return text;
}

PdfBlockPtr items(const Bill& bill) {
    const bool gst = B::isGstSeller(bill);
    // `share` is the column's relative width, handed to PdfTableColumn as is.
    struct Column {
        const char* heading;
        double share;
        PdfAlign align;
        bool gstOnly;
    };
    // Of the twelve columns, Rate, GST and Taxable are GST-only, so a non-GST bill gets nine. The
    // row loop below pushes its cells in this same order and skips the same three, which keeps
    // every cell under its own heading.
    static const Column all[] = {
        {"#", 0.45, PdfAlign::Left, false},       {"Item", 3.2, PdfAlign::Left, false},
        {"HSN", 0.95, PdfAlign::Left, false},     {"Batch", 1.15, PdfAlign::Left, false},
        {"Exp", 0.8, PdfAlign::Left, false},      {"Qty", 0.7, PdfAlign::Right, false},
        {"MRP", 1.1, PdfAlign::Right, false},     {"Disc", 0.75, PdfAlign::Right, false},
        {"Rate", 1.05, PdfAlign::Right, true},    {"GST", 0.7, PdfAlign::Right, true},
        {"Taxable", 1.25, PdfAlign::Right, true}, {"Amount", 1.25, PdfAlign::Right, false},
    };
    QList<PdfTableColumn> columns;
    std::vector<PdfBlockPtr> heading;
    for (const Column& column : all) {
        if (column.gstOnly && !gst)
            continue;
        columns.append({column.share, column.align});
        // Heading cells are bold at 7.5 points and right-aligned exactly when their column is.
        heading.push_back(
            B::cell(QString::fromLatin1(column.heading), true, column.align == PdfAlign::Right, 7.5));
    }
    auto table = std::make_unique<PdfTable>(columns, QMarginsF(3, 3, 3, 3),
                                            PdfTableRules{0.6, 0, 0.3, 0, B::ruleColor});
    table->setHeading(std::move(heading), B::headingFill);
    for (const BillItem& item : bill.items) {
        std::vector<PdfBlockPtr> row;
        row.push_back(B::cell(QString::number(item.lineNo)));
        row.push_back(itemCell(item));
        row.push_back(codeCell(item.hsn.value_or(QStringLiteral("-"))));
        row.push_back(codeCell(item.batchNo.value_or(QStringLiteral("-"))));
        row.push_back(B::cell(B::expiry(item)));
        row.push_back(B::cell(QString::number(item.qtyUnits), false, true));
        row.push_back(B::cell(B::amt(item.mrpPaise), false, true));
        // A discount below 1 basis point, zero or negative, shows as "-".
        row.push_back(
            B::cell(item.discountBp < 1 ? QStringLiteral("-") : Inr::percent(item.discountBp), false, true));
        if (gst) {
            row.push_back(B::cell(B::amt(item.ratePaise), false, true));
            row.push_back(B::cell(Inr::percent(item.gstRateBp), false, true));
            row.push_back(B::cell(B::amt(item.taxablePaise), false, true));
        }
        // The line amount is the one bold cell of each row.
        row.push_back(B::cell(B::amt(item.totalPaise), true, true));
        table->addRow(std::move(row));
    }
    return table;
}

PdfBlockPtr summary(const Bill& bill) {
    auto row = std::make_unique<PdfRow>();
    // A GST seller's rate table is 8-point with a banded heading and split rates; otherwise an
    // empty spacer takes the flexible width, so the totals still sit at the right.
    if (B::isGstSeller(bill))
        row->flex(B::taxTable(bill, 8, true, true));
    else
        row->flex(std::make_unique<PdfSpacer>(0, 0));
    // The totals column is 200 points wide, 9-point lines with a 12-point total.
    row->gap(16).fixed(200, B::totals(bill, 9, 12));
    return row;
}

PdfBlockPtr closing(const Bill& bill) {
    auto signature = std::make_unique<PdfColumn>(PdfColumn::Cross::Right);
    signature->add(
        line(QStringLiteral("For ") + B::shopDisplayName(bill), B::text(9, true), PdfAlign::Right));
    // Twenty-eight points of blank space above "Authorised signatory" leave room for a signature.
    signature->space(28);
    signature->add(line(QStringLiteral("Authorised signatory"), B::secondaryText(8), PdfAlign::Right));
    auto row = std::make_unique<PdfRow>(PdfRow::Cross::Bottom);
    row->flex(line(QStringLiteral("Thank you. Get well soon!"), B::secondaryText(8)));
    row->gap(16).content(std::move(signature));
    return row;
}

} // namespace

PdfPageTemplate InvoiceBlocks::a4Page(const Bill& bill) {
    PdfPageTemplate page;
    page.pageSize = QPageSize(QPageSize::A4);
    page.margins = QMarginsF(28, 28, 28, 28);
    // Built once and captured by value, so the header callback never needs the bill itself.
    const QString continued = bill.invoiceNo + QStringLiteral(" (continued)");
    // Page 1 has no header (nullptr); every later page starts with, for example, the invoice
    // number followed by " (continued)" in 8-point grey, then 8 points of space.
    page.header = [continued](int number, int) -> PdfBlockPtr {
        if (number == 1)
            return nullptr;
        auto column = std::make_unique<PdfColumn>();
        column->add(line(continued, secondaryText(8))).space(8);
        return column;
    };
    page.footer = PdfPageFooter(QStringLiteral("This is a computer-generated invoice."), secondaryText(8));
    // Only a cancelled bill gets the 72-point stamp over its pages.
    if (bill.isCancelled())
        page.foreground = cancelledStamp(72);
    return page;
}

PdfBlockPtr InvoiceBlocks::a4Content(const Bill& bill) {
    auto content = std::make_unique<PdfColumn>();
    content->add(header(bill)).space(10);
    content->add(parties(bill)).space(10);
    content->add(items(bill)).space(10);
    content->add(summary(bill)).space(8);
    content->add(line(QStringLiteral("Amount in words: ") + Inr::words(bill.totalPaise), text(9, true)));
    // Reads "This bill was cancelled: <reason>." or, with no reason, "This bill was cancelled.",
    // in bold 9-point red.
    if (bill.isCancelled()) {
        QString sentence = QStringLiteral("This bill was cancelled");
        if (bill.cancelReason)
            sentence += QStringLiteral(": ") + *bill.cancelReason;
        content->space(6);
        content->add(line(sentence + QStringLiteral("."), PdfTextStyle{9, cancelRed, true, 0}));
    }
    // Twenty-eight points separate the closing row from the amount lines above it.
    content->space(28);
    content->add(closing(bill));
    return content;
}
