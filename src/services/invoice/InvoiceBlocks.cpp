/*
 * Holds the pieces both invoice layouts share: text styles in the class's fixed colours,
 * formatters for the shop name, title, date, amounts, expiry and GST rate labels, and blocks built
 * from them, namely table cells, the GST rate table, the totals column and the cancelled stamp.
 * Each function is static and builds a fresh string or block from the Bill it is given. taxTable
 * and totals both switch on bill.isInterState between a single IGST figure and a CGST and SGST
 * pair.
 */
#include "services/invoice/InvoiceBlocks.h"

#include "core/Inr.h"
#include "services/pdf/PdfBox.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfRow.h"
#include "services/pdf/PdfTable.h"

#include <QLocale>

PdfTextStyle InvoiceBlocks::text(double size, bool bold) {
    return PdfTextStyle{size, ink, bold, 0};
}

PdfTextStyle InvoiceBlocks::secondaryText(double size) {
    return PdfTextStyle{size, secondary, false, 0};
}

QString InvoiceBlocks::shopDisplayName(const Bill& bill) {
    return bill.seller.legalName.value_or(bill.seller.name);
}

bool InvoiceBlocks::isGstSeller(const Bill& bill) {
    // The presence of a GSTIN is the only test for the GST layout everywhere.
    return bill.seller.gstin.has_value();
}

QString InvoiceBlocks::title(const Bill& bill) {
    return isGstSeller(bill) ? QStringLiteral("TAX INVOICE") : QStringLiteral("INVOICE");
}

QString InvoiceBlocks::when(const Bill& bill) {
    // English month names and AM/PM whatever the system's language.
    const QLocale english = QLocale::c();
    // A creation instant is converted to local time and shown with hour and AM/PM; without one
    // only the bill date is shown.
    if (bill.createdAt)
        return english.toString(bill.createdAt->toLocalTime(), QStringLiteral("dd MMM yyyy, hh:mm AP"));
    return english.toString(bill.billDate, QStringLiteral("dd MMM yyyy"));
}

QString InvoiceBlocks::amt(qint64 paise) {
    return Inr::format(paise, false);
}

QString InvoiceBlocks::expiry(const BillItem& item) {
    if (!item.expiryDate)
        return QStringLiteral("-");
    // Only the date part of the expiry is used, so 31 March 2026 becomes "03/26".
    return QLocale::c().toString(item.expiryDate->date(), QStringLiteral("MM/yy"));
}

QString InvoiceBlocks::rateLabel(qint64 gstRateBp, bool split) {
    const QString rate = Inr::percent(gstRateBp);
    if (!split)
        return rate;
    // Integer division gives the first half and the remainder the second, so the halves always add
    // back to the full rate: 1800 bp gives 900 + 900, and 5 bp gives 2 + 3.
    const qint64 half = gstRateBp / 2;
    return rate + QStringLiteral(" (") + Inr::percent(half) + QStringLiteral("+") +
           Inr::percent(gstRateBp - half) + QStringLiteral(")");
}

PdfBlockPtr InvoiceBlocks::cell(const QString& value, bool bold, bool right, double size) {
    return std::make_unique<PdfText>(value, text(size, bold), right ? PdfAlign::Right : PdfAlign::Left);
}

PdfBlockPtr InvoiceBlocks::taxTable(const Bill& bill, double size, bool banded, bool splitRates) {
    const bool inter = bill.isInterState;
    // The first column widens from 1.0 to 1.5 only when split labels such as "18% (9%+9%)" will be
    // printed. Headings and columns are appended in step below, giving four columns for an
    // inter-state bill and five otherwise.
    QList<PdfTableColumn> columns{{splitRates && !inter ? 1.5 : 1.0, PdfAlign::Left}, {1.1, PdfAlign::Right}};
    QStringList headings{QStringLiteral("GST"), QStringLiteral("Taxable")};
    if (inter) {
        headings << QStringLiteral("IGST");
        columns.append({1, PdfAlign::Right});
    } else {
        headings << QStringLiteral("CGST") << QStringLiteral("SGST");
        columns.append({1, PdfAlign::Right});
        columns.append({1, PdfAlign::Right});
    }
    headings << QStringLiteral("Total tax");
    columns.append({1.1, PdfAlign::Right});

    auto table = std::make_unique<PdfTable>(columns, QMarginsF(3, 3, 3, 3),
                                            PdfTableRules{0.4, 0.4, 0.4, 0.4, ruleColor});
    std::vector<PdfBlockPtr> heading;
    for (qsizetype i = 0; i < headings.size(); ++i)
        heading.push_back(cell(headings.at(i), true, i > 0, size - 0.5));
    table->setHeading(std::move(heading), banded ? std::optional<QColor>(headingFill) : std::nullopt);

    // Cells are pushed in heading order; the tax total adds all three amounts whichever of them
    // the row shows.
    auto addRow = [&](const QString& label, qint64 taxable, qint64 cgst, qint64 sgst, qint64 igst,
                      bool bold) {
        std::vector<PdfBlockPtr> row;
        row.push_back(cell(label, bold, false, size));
        row.push_back(cell(amt(taxable), bold, true, size));
        if (inter) {
            row.push_back(cell(amt(igst), bold, true, size));
        } else {
            row.push_back(cell(amt(cgst), bold, true, size));
            row.push_back(cell(amt(sgst), bold, true, size));
        }
        row.push_back(cell(amt(cgst + sgst + igst), bold, true, size));
        table->addRow(std::move(row));
    };
    for (const BillTaxRow& tax : bill.taxSummary)
        addRow(rateLabel(tax.gstRateBp, splitRates && !inter), tax.taxablePaise, tax.cgstPaise, tax.sgstPaise,
               tax.igstPaise, false);
    // A Total row is added only for two or more rates, since a single rate row already equals the
    // totals; it takes the bill-level amounts rather than summing the rows.
    if (bill.taxSummary.size() >= 2)
        addRow(QStringLiteral("Total"), bill.taxablePaise, bill.cgstPaise, bill.sgstPaise, bill.igstPaise,
               true);
    return table;
}

PdfBlockPtr InvoiceBlocks::totals(const Bill& bill, double size, double totalSize) {
    auto column = std::make_unique<PdfColumn>();
    column->keepTogether();
    auto line = [&](const QString& label, const QString& value, const PdfTextStyle& style) {
        column->add(totalsLine(label, value, style));
    };
    const PdfTextStyle normal = text(size);
    // The subtotal is labelled "MRP value"; a discount line appears only when it is positive and
    // carries a leading minus.
    line(QStringLiteral("MRP value"), Inr::format(bill.subtotalPaise), normal);
    if (bill.discountPaise > 0)
        line(QStringLiteral("Discount"), QStringLiteral("-") + Inr::format(bill.discountPaise), normal);
    if (isGstSeller(bill)) {
        line(QStringLiteral("Taxable value"), Inr::format(bill.taxablePaise), normal);
        if (bill.isInterState) {
            line(QStringLiteral("IGST"), Inr::format(bill.igstPaise), normal);
        } else {
            line(QStringLiteral("CGST"), Inr::format(bill.cgstPaise), normal);
            line(QStringLiteral("SGST"), Inr::format(bill.sgstPaise), normal);
        }
    }
    // The sign is written out and the magnitude formatted, so -37 paise prints as "-" followed by
    // the formatted 37 paise.
    if (bill.roundOffPaise != 0) {
        const QString sign = bill.roundOffPaise < 0 ? QStringLiteral("-") : QStringLiteral("+");
        line(QStringLiteral("Round off"), sign + Inr::format(qAbs(bill.roundOffPaise)), normal);
    }
    // A rule separates the breakdown from the bold Total line set at totalSize.
    column->add(std::make_unique<PdfRule>(0.8, ink, 3, 3));
    line(QStringLiteral("Total"), Inr::format(bill.totalPaise), text(totalSize, true));
    const auto balance = bill.balanceLines();
    // Balance lines follow in the normal size, with only the last one bold; an empty list adds
    // nothing.
    for (qsizetype i = 0; i < balance.size(); ++i)
        line(balance.at(i).first, balance.at(i).second, text(size, i == balance.size() - 1));
    return column;
}

PdfBlockPtr InvoiceBlocks::totalsLine(const QString& label, const QString& value, const PdfTextStyle& style) {
    auto row = std::make_unique<PdfRow>();
    row->flex(std::make_unique<PdfText>(label, style));
    row->content(std::make_unique<PdfText>(value, style, PdfAlign::Right));
    return std::make_unique<PdfBox>(std::move(row), QMarginsF(0, 1.5, 0, 1.5));
}

PdfStamp InvoiceBlocks::cancelledStamp(double size) {
    PdfTextStyle style{size, cancelRed, true, 0};
    return PdfStamp(QStringLiteral("CANCELLED"), style, 0.6, 0.18);
}
