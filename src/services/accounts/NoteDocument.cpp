/*
 * Builds the body of a credit or debit note: a header with shop and note details, a ruled party
 * box, the items table, a summary with GST by rate and totals, then the amount in words, the
 * reason and the refund line. Whether the shop has a GSTIN is decided once per note. It controls
 * whether the tax regime, the GST and Taxable columns, the rate summary and the tax lines appear.
 * isCredit picks the wording: customer or supplier, MRP or Rate, the invoice reference label, and
 * whether a refund line can appear.
 */
#include "core/Inr.h"
#include "data/models/ReturnNote.h"
#include "domain/GstStates.h"
#include "services/accounts/AccountingBlocks.h"
#include "services/accounts/AccountingPdf.h"
#include "services/invoice/InvoiceBlocks.h"
#include "services/pdf/PdfBox.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfRow.h"
#include "services/pdf/PdfText.h"

namespace {

using NB = AccountingBlocks;

// The shop counts as GST-registered only when its details hold a GSTIN, as on the bill.
bool noteShopRegistered(const ReturnNote& note) {
    // sellerValue ignores a value made only of blanks, so such a GSTIN leaves the shop
    // unregistered.
    return NB::sellerValue(note.seller, QStringLiteral("gstin")).has_value();
}

// "Label: value" in the base text, right-aligned.
PdfBlockPtr noteLabelled(const QString& label, const QString& value) {
    return std::make_unique<PdfText>(label + QStringLiteral(": ") + value, NB::base(), PdfAlign::Right);
}

PdfBlockPtr noteHeader(const ReturnNote& note) {
    auto title = std::make_unique<PdfColumn>(PdfColumn::Cross::Right);
    // The title is the note word in capitals, "CREDIT NOTE" or "DEBIT NOTE", at 14 points.
    title->add(std::make_unique<PdfText>(AccountingPdf::noteWord(note).toUpper(), NB::base(14, true),
                                         PdfAlign::Right));
    title->space(4);
    title->add(noteLabelled(QStringLiteral("No."), note.noteNo));
    title->add(noteLabelled(QStringLiteral("Date"), NB::day(note.returnDate)));
    // The reference line needs originalNo; the bill date is added in brackets when known, e.g.
    // "Against invoice: INV-12 (05 Mar 2026)".
    if (note.originalNo) {
        QString against = *note.originalNo;
        if (note.billDate)
            against += QStringLiteral(" (") + NB::day(*note.billDate) + QStringLiteral(")");
        title->add(noteLabelled(
            note.isCredit ? QStringLiteral("Against invoice") : QStringLiteral("Supplier invoice"), against));
    }
    auto row = std::make_unique<PdfRow>();
    row->flex(NB::seller(note.seller)).gap(16).content(std::move(title));
    return row;
}

PdfBlockPtr notePartyBox(const ReturnNote& note, bool registered) {
    auto left = std::make_unique<PdfColumn>();
    left->add(
        NB::line(note.isCredit ? QStringLiteral("CUSTOMER") : QStringLiteral("SUPPLIER"), NB::grey(7.5)));
    // A note without a party name prints "Walk-in customer", whatever its kind.
    left->add(NB::line(note.partyName.value_or(QStringLiteral("Walk-in customer")), NB::base(9, true)));
    if (note.partyGstin)
        left->add(NB::line(QStringLiteral("GSTIN: ") + *note.partyGstin, NB::base()));

    auto right = std::make_unique<PdfColumn>();
    right->add(NB::line(QStringLiteral("PLACE OF SUPPLY"), NB::grey(7.5)));
    right->add(NB::line(note.placeOfSupply ? GstStates::label(*note.placeOfSupply) : QStringLiteral("-"),
                        NB::base()));
    // The tax regime line is printed only for a registered shop: IGST for inter-state, otherwise
    // CGST and SGST.
    if (registered)
        right->add(NB::line(note.isInterState ? QStringLiteral("Inter-state (IGST)")
                                              : QStringLiteral("Intra-state (CGST + SGST)"),
                            NB::base()));

    auto row = std::make_unique<PdfRow>();
    // Both columns are flexible, so the party and the place of supply share the box's width.
    row->flex(std::move(left)).gap(12).flex(std::move(right));
    return std::make_unique<PdfBox>(std::move(row), QMarginsF(8, 8, 8, 8), 0.6, InvoiceBlocks::ruleColor);
}

PdfBlockPtr noteItems(const ReturnNote& note, bool registered) {
    // Item is the one unfitted column. The price heading follows the note kind, but the cell
    // always prints ratePaise.
    QList<AccountingBlocks::Column> columns{
        {QStringLiteral("#"), 0.4, PdfAlign::Left},
        {QStringLiteral("Item"), 3.0, PdfAlign::Left, false},
        {QStringLiteral("HSN"), 0.9, PdfAlign::Left},
        {QStringLiteral("Batch"), 1.1, PdfAlign::Left},
        {QStringLiteral("Qty"), 0.6, PdfAlign::Right},
        {note.isCredit ? QStringLiteral("MRP") : QStringLiteral("Rate"), 1.0, PdfAlign::Right},
        {QStringLiteral("Disc"), 0.7, PdfAlign::Right},
    };
    // GST and Taxable go before Amount only for a registered shop. The rows below push their cells
    // under the same test and in the same order, so each row has as many cells as there are
    // columns.
    if (registered)
        columns << AccountingBlocks::Column{QStringLiteral("GST"), 0.6, PdfAlign::Right}
                << AccountingBlocks::Column{QStringLiteral("Taxable"), 1.2, PdfAlign::Right};
    columns << AccountingBlocks::Column{QStringLiteral("Amount"), 1.2, PdfAlign::Right};
    auto table = NB::table(columns);
    int position = 0;
    for (const ReturnNoteItem& item : note.items) {
        std::vector<PdfBlockPtr> row;
        // Line numbers start at 1 and follow the items' stored order.
        row.push_back(NB::cell(QString::number(++position)));
        row.push_back(NB::cell(item.name));
        row.push_back(NB::cell(item.hsn.value_or(QStringLiteral("-"))));
        row.push_back(NB::cell(item.batchNo.value_or(QStringLiteral("-"))));
        row.push_back(NB::cell(QString::number(item.qty), false, true));
        row.push_back(NB::cell(AccountingPdf::amt(item.ratePaise), false, true));
        // The discount is in basis points; zero or less prints "-".
        row.push_back(NB::cell(item.discountBp <= 0 ? QStringLiteral("-") : Inr::percent(item.discountBp),
                               false, true));
        if (registered) {
            row.push_back(NB::cell(Inr::percent(item.gstRateBp), false, true));
            row.push_back(NB::cell(AccountingPdf::amt(item.taxablePaise), false, true));
        }
        row.push_back(NB::cell(AccountingPdf::amt(item.totalPaise), true, true));
        table->addRow(std::move(row));
    }
    return table;
}

// "GST by rate" with one line per rate of the note's tax summary, in the server's order.
PdfBlockPtr noteTaxByRate(const ReturnNote& note) {
    auto column = std::make_unique<PdfColumn>();
    column->add(NB::line(QStringLiteral("GST by rate"), NB::base(9, true)));
    // Each line reads rate, "on", taxable value, then the tax, formatted with Inr::format's
    // default form rather than the table's amt.
    for (const ReturnNoteTaxRow& row : note.taxRows)
        column->add(NB::line(Inr::percent(row.rateBp) + QStringLiteral(" on ") +
                                 Inr::format(row.taxablePaise) + QStringLiteral(": ") +
                                 Inr::format(row.taxPaise),
                             NB::base()));
    return column;
}

PdfBlockPtr noteTotals(const ReturnNote& note, bool registered) {
    auto column = std::make_unique<PdfColumn>();
    // keepTogether asks the layout not to split the totals over pages.
    column->keepTogether();
    auto line = [&](const QString& label, const QString& value, const PdfTextStyle& style) {
        column->add(InvoiceBlocks::totalsLine(label, value, style));
    };
    // Only a registered shop shows the taxable value and tax; an inter-state note shows IGST
    // alone, and any other note shows CGST and SGST.
    if (registered) {
        line(QStringLiteral("Taxable value"), Inr::format(note.taxablePaise), NB::base());
        if (note.isInterState) {
            line(QStringLiteral("IGST"), Inr::format(note.igstPaise), NB::base());
        } else {
            line(QStringLiteral("CGST"), Inr::format(note.cgstPaise), NB::base());
            line(QStringLiteral("SGST"), Inr::format(note.sgstPaise), NB::base());
        }
    }
    // Round off shows only when nonzero, with an explicit sign. Any leading "-" from the formatter
    // is dropped and the sign is put back in front, so -3 paise and +3 paise differ only in "-" or
    // "+".
    if (note.roundOffPaise != 0) {
        const QString sign = note.roundOffPaise > 0 ? QStringLiteral("+") : QStringLiteral("-");
        QString magnitude = Inr::format(note.roundOffPaise);
        if (magnitude.startsWith(QLatin1Char('-')))
            magnitude.remove(0, 1);
        line(QStringLiteral("Round off"), sign + magnitude, NB::base());
    }
    // A rule centred in 16 points of height.
    column->add(std::make_unique<PdfRule>(0.8, InvoiceBlocks::ink, 7.6, 7.6));
    line(QStringLiteral("Total"), Inr::format(note.totalPaise), NB::base(12, true));
    return column;
}

PdfBlockPtr noteSummary(const ReturnNote& note, bool registered) {
    auto row = std::make_unique<PdfRow>();
    // An unregistered note puts an empty spacer in the flexible part, so the 200-point totals
    // column still stands at the right.
    if (registered)
        row->flex(noteTaxByRate(note));
    else
        row->flex(std::make_unique<PdfSpacer>(0, 0));
    row->gap(16).fixed(200, noteTotals(note, registered));
    return row;
}

std::optional<QString> noteRefundLine(const ReturnNote& note) {
    // Only a credit note with a refund mode gets a line. "credit" means the customer's account was
    // adjusted; any other mode is printed in capitals, e.g. "upi" gives "Refunded by UPI."
    if (!note.isCredit || !note.refundMode)
        return std::nullopt;
    if (*note.refundMode == QLatin1String("credit"))
        return QStringLiteral("Adjusted against the customer's account.");
    return QStringLiteral("Refunded by ") + note.refundMode->toUpper() + QStringLiteral(".");
}

} // namespace

PdfBlockPtr AccountingBlocks::noteContent(const ReturnNote& note) {
    // registered is worked out once and passed to the party box, the items and the summary, so all
    // three agree.
    const bool registered = noteShopRegistered(note);
    auto content = std::make_unique<PdfColumn>();
    content->add(noteHeader(note)).space(10);
    content->add(notePartyBox(note, registered)).space(10);
    content->add(noteItems(note, registered)).space(10);
    content->add(noteSummary(note, registered)).space(8);
    // The words come from totalPaise, the same figure as the Total line.
    content->add(line(QStringLiteral("Amount in words: ") + Inr::words(note.totalPaise), base(9, true)));
    if (note.reason)
        content->add(line(QStringLiteral("Reason: ") + *note.reason, base()));
    if (const std::optional<QString> refund = noteRefundLine(note))
        content->add(line(*refund, base()));
    return content;
}
