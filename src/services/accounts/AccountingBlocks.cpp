/*
 * Builds the shared parts of the accounting PDFs: the page template, the seller block, tables with
 * a heading band, and styled cells and lines. Styles and cells come from InvoiceBlocks, so these
 * documents match the invoice's type and rules. Seller details come from a key-to-text map in
 * which a missing or blank entry counts as absent.
 */
#include "services/accounts/AccountingBlocks.h"

#include "core/Fmt.h"
#include "domain/GstStates.h"
#include "services/invoice/InvoiceBlocks.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfPageFooter.h"
#include "services/pdf/PdfText.h"

PdfPageTemplate AccountingBlocks::page(const QString& footer) {
    PdfPageTemplate page;
    page.pageSize = QPageSize(QPageSize::A4);
    page.margins = QMarginsF(28, 28, 28, 28);
    // The caller's footer text is set in grey 8-point type.
    page.footer = PdfPageFooter(footer, grey(8));
    return page;
}

std::optional<QString> AccountingBlocks::sellerValue(const QMap<QString, QString>& seller,
                                                     const QString& key) {
    const auto it = seller.constFind(key);
    // A value of only spaces counts as absent. A present value is returned untrimmed.
    if (it == seller.constEnd() || it->trimmed().isEmpty())
        return std::nullopt;
    return *it;
}

QString AccountingBlocks::shopName(const QMap<QString, QString>& seller) {
    // The legal name comes first, then "name", then an empty string, so the heading line is always
    // added.
    return sellerValue(seller, QStringLiteral("legal_name"))
        .value_or(sellerValue(seller, QStringLiteral("name")).value_or(QString()));
}

PdfBlockPtr AccountingBlocks::seller(const QMap<QString, QString>& seller) {
    auto column = std::make_unique<PdfColumn>();
    column->add(line(shopName(seller), base(14, true)));
    // Each detail line appears only when its value is present. The state code is shown through
    // GstStates::label.
    if (const auto address = sellerValue(seller, QStringLiteral("address")))
        column->add(line(*address, base()));
    if (const auto phone = sellerValue(seller, QStringLiteral("phone")))
        column->add(line(QStringLiteral("Phone: ") + *phone, base()));
    if (const auto gstin = sellerValue(seller, QStringLiteral("gstin")))
        column->add(line(QStringLiteral("GSTIN: ") + *gstin, base(9, true)));
    if (const auto state = sellerValue(seller, QStringLiteral("state_code")))
        column->add(line(QStringLiteral("State: ") + GstStates::label(*state), base()));
    return column;
}

std::unique_ptr<PdfTable> AccountingBlocks::table(const QList<Column>& columns) {
    QList<PdfTableColumn> shares;
    std::vector<PdfBlockPtr> heading;
    for (const Column& column : columns) {
        shares.append({column.flex, column.align, column.fit});
        // A right-aligned column also gets a right-aligned bold heading; every other column's
        // heading is left-aligned.
        heading.push_back(cell(column.title, true, column.align == PdfAlign::Right));
    }
    auto table = std::make_unique<PdfTable>(shares, QMarginsF(3, 3, 3, 3),
                                            PdfTableRules{0.6, 0, 0.3, 0, InvoiceBlocks::ruleColor});
    table->setHeading(std::move(heading), InvoiceBlocks::headingFill);
    table->centreCellsVertically();
    return table;
}

PdfBlockPtr AccountingBlocks::cell(const QString& text, bool bold, bool right) {
    // Every accounting cell is 8-point.
    return InvoiceBlocks::cell(text, bold, right, 8);
}

PdfBlockPtr AccountingBlocks::line(const QString& text, const PdfTextStyle& style) {
    return std::make_unique<PdfText>(text, style);
}

QString AccountingBlocks::day(const QDateTime& instant) {
    // The instant is converted to its local calendar day before Fmt::date formats it.
    return Fmt::date(instant.toLocalTime().date());
}

PdfTextStyle AccountingBlocks::base(double size, bool bold) {
    return InvoiceBlocks::text(size, bold);
}

PdfTextStyle AccountingBlocks::grey(double size) {
    return InvoiceBlocks::secondaryText(size);
}
