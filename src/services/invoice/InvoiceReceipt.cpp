/*
 * Builds the 80 mm thermal receipt for InvoiceBlocks. The page template is one page of exact width
 * and unbounded height, with a cancelled stamp when needed. The content is one column: a centred
 * shop header, the bill details, one kept-together block per item, the totals, a GST tax table
 * when there are tax rows, the amount in words, and the payment. The anonymous helpers make the
 * dashed rules, the label/value pairs and the three-column item rows. The heading row and every
 * item use the same fixed column widths, so their columns line up.
 */
#include "core/Inr.h"
#include "domain/PackSize.h"
#include "services/invoice/InvoiceBlocks.h"
#include "services/pdf/PdfBox.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfRow.h"

namespace {

using B = InvoiceBlocks;

constexpr double baseSize = 7.6;
// 72 points per inch over 25.4 mm per inch: 80 mm is 80 × 72 / 25.4 ≈ 226.8 points.
constexpr double pointsPerMm = 72.0 / 25.4;

PdfBlockPtr rule() {
    return std::make_unique<PdfRule>(0.5, B::ink, 4, 4, PdfDash{3, 3});
}

PdfBlockPtr centered(const QString& text, const PdfTextStyle& style) {
    return std::make_unique<PdfText>(text, style, PdfAlign::Center);
}

PdfBlockPtr pair(const QString& label, const QString& value,
                 const PdfTextStyle& valueStyle = B::text(baseSize)) {
    auto row = std::make_unique<PdfRow>();
    // The label column is fixed at 66 pt. Of the ≈209.8 pt content width, the value gets the
    // remaining ≈143.8 pt.
    row->fixed(66, std::make_unique<PdfText>(label, B::secondaryText(baseSize)));
    row->flex(std::make_unique<PdfText>(value, valueStyle));
    return row;
}

PdfBlockPtr itemRow(const QString& name, const QString& qty, const QString& amount,
                    const PdfTextStyle& style) {
    // Fixed 26 pt quantity and 52 pt amount columns, both right-aligned. The name takes the
    // flexible column, ≈131.8 pt of the ≈209.8 pt content width.
    auto row = std::make_unique<PdfRow>();
    row->flex(std::make_unique<PdfText>(name, style));
    row->fixed(26, std::make_unique<PdfText>(qty, style, PdfAlign::Right));
    row->fixed(52, std::make_unique<PdfText>(amount, style, PdfAlign::Right));
    return row;
}

// A label and its value, kept together on one line by a no-break space.
QString part(const char* label, const QString& value) {
    return QString::fromLatin1(label) + QChar(0x00A0) + value;
}

// Builds the grey second line of an item, with its parts joined by middle dots. It shows the pack
// breakdown when there is one, the batch when there is one, and always the expiry and MRP. The
// discount appears only when above zero. The GST rate and HSN appear only for a GST seller.
QString detailLine(const Bill& bill, const BillItem& item) {
    // A missing unit is passed on as an empty string.
    const QString unit = item.unit.value_or(QString());
    const int packSize = static_cast<int>(item.packSize);
    QStringList parts;
    const QString breakdown = PackSize::breakdown(item.qtyUnits, unit, packSize);
    if (!breakdown.isEmpty())
        parts << breakdown;
    if (item.batchNo)
        parts << part("B:", *item.batchNo);
    parts << part("Exp", B::expiry(item));
    QString mrp = part("MRP", B::amt(item.mrpPaise));
    // When the price pack is two or more units, the MRP is per pack, so the pack noun is added
    // after a "/". Otherwise the MRP is left bare.
    if (PackSize::pricePack(unit, packSize) >= 2)
        mrp += QStringLiteral("/") + PackSize::packNoun(unit);
    parts << mrp;
    if (item.discountBp > 0)
        parts << part("Disc", Inr::percent(item.discountBp));
    if (B::isGstSeller(bill)) {
        parts << part("GST", Inr::percent(item.gstRateBp));
        if (item.hsn)
            parts << part("HSN", *item.hsn);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

PdfBlockPtr itemBlock(const Bill& bill, const BillItem& item) {
    auto block = std::make_unique<PdfColumn>();
    // Keeps an item's main row, detail line and trailing space together.
    block->keepTogether();
    block->add(
        itemRow(item.name, QString::number(item.qtyUnits), B::amt(item.totalPaise), B::text(baseSize)));
    block->add(std::make_unique<PdfText>(detailLine(bill, item), B::secondaryText(6.8)));
    block->space(3);
    return block;
}

} // namespace

PdfPageTemplate InvoiceBlocks::receiptPage(const Bill& bill) {
    PdfPageTemplate page;
    // 80 mm wide and 14400 pt (200 inches) high. ExactMatch keeps Qt from snapping the size to a
    // standard paper size.
    page.pageSize =
        QPageSize(QSizeF(80 * pointsPerMm, 14400), QPageSize::Point, QString(), QPageSize::ExactMatch);
    // Margins of 3 mm on each side leave 74 mm, ≈209.8 pt, for content. The top margin is 4 mm and
    // the bottom 8 mm.
    page.margins = QMarginsF(3 * pointsPerMm, 4 * pointsPerMm, 3 * pointsPerMm, 8 * pointsPerMm);
    page.unboundedHeight = true;
    // Only a cancelled bill gets the stamp, painted as the page's foreground.
    if (bill.isCancelled())
        page.foreground = cancelledStamp(30);
    return page;
}

PdfBlockPtr InvoiceBlocks::receiptContent(const Bill& bill) {
    const SellerDetails& s = bill.seller;
    const PdfTextStyle normal = text(baseSize);
    const PdfTextStyle bold = text(baseSize, true);
    const bool gst = isGstSeller(bill);

    auto content = std::make_unique<PdfColumn>();
    content->add(centered(shopDisplayName(bill), text(11, true)));
    // Each seller field is printed only when the bill carries it. The GSTIN is printed in bold.
    if (s.address)
        content->add(centered(*s.address, normal));
    if (s.phone)
        content->add(centered(QStringLiteral("Ph: ") + *s.phone, normal));
    if (s.gstin)
        content->add(centered(QStringLiteral("GSTIN: ") + *s.gstin, bold));
    if (s.drugLicenseNo)
        content->add(centered(QStringLiteral("D.L. No.: ") + *s.drugLicenseNo, normal));
    for (const QString& extra : s.extraInvoiceLines())
        content->add(centered(extra, normal));
    content->add(rule());

    QString heading = title(bill);
    // The heading says a bill was cancelled in text too, not only through the stamp.
    if (bill.isCancelled())
        heading += QStringLiteral(" (CANCELLED)");
    content->add(centered(heading, text(8.5, true)));
    content->space(3);
    content->add(pair(QStringLiteral("Bill No."), bill.invoiceNo, bold));
    content->add(pair(QStringLiteral("Date"), when(bill)));
    QStringList customer;
    if (bill.customerName)
        customer << *bill.customerName;
    if (bill.customerPhone)
        customer << *bill.customerPhone;
    // Name and phone share one "Customer" line, joined by ", ". The line is left out when both are
    // absent.
    if (!customer.isEmpty())
        content->add(pair(QStringLiteral("Customer"), customer.join(QStringLiteral(", "))));
    if (bill.customerGstin)
        content->add(pair(QStringLiteral("GSTIN"), *bill.customerGstin));
    // The place of supply is shown only to GST sellers, as "-" when the bill has no label for it.
    if (gst)
        content->add(
            pair(QStringLiteral("Place of supply"), bill.placeOfSupplyLabel().value_or(QStringLiteral("-"))));
    content->add(rule());

    content->add(itemRow(QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Amount"), bold));
    content->space(2);
    for (const BillItem& item : bill.items)
        content->add(itemBlock(bill, item));
    content->add(rule());

    content->add(totals(bill, baseSize, 11));
    // A tax table in 6.6 pt type, added only when the seller is registered for GST and the bill
    // has tax rows.
    if (gst && !bill.taxSummary.isEmpty()) {
        content->add(rule());
        content->add(taxTable(bill, 6.6, false, false));
    }
    content->add(rule());
    content->add(std::make_unique<PdfText>(Inr::words(bill.totalPaise), bold));
    content->space(2);
    // The payment method is printed only when the bill has no balance.
    if (!bill.hasBalance())
        content->add(std::make_unique<PdfText>(QStringLiteral("Paid by: ") + bill.paymentLabel(), normal));
    content->space(6);
    content->add(centered(QStringLiteral("Thank you. Get well soon!"), secondaryText(6.8)));
    return content;
}
