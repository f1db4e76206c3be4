/*
 * Builds the body of a party's ledger statement: a header row with the shop on the left and the
 * title and period on the right, a ruled box with the party's details and closing balance, then
 * the entries table. Every amount and balance is printed from the Ledger as given. The table opens
 * with the opening balance, lists the entries in their stored order and closes with the totals.
 */
#include "core/Inr.h"
#include "data/models/Ledger.h"
#include "domain/BalanceText.h"
#include "services/accounts/AccountingBlocks.h"
#include "services/accounts/AccountingPdf.h"
#include "services/invoice/InvoiceBlocks.h"
#include "services/pdf/PdfBox.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfRow.h"
#include "services/pdf/PdfText.h"

namespace {

using AB = AccountingBlocks;

// "05 Mar 2026 to today", "Start to 31 Mar 2026", or "All entries".
QString ledgerPeriod(const Ledger& ledger) {
    if (!ledger.from && !ledger.to)
        return QStringLiteral("All entries");
    // Either end may be open on its own: a missing start reads "Start" and a missing end reads
    // "today".
    return (ledger.from ? AB::day(*ledger.from) : QStringLiteral("Start")) + QStringLiteral(" to ") +
           (ledger.to ? AB::day(*ledger.to) : QStringLiteral("today"));
}

PdfBlockPtr ledgerHeader(const Ledger& ledger) {
    auto title = std::make_unique<PdfColumn>(PdfColumn::Cross::Right);
    title->add(std::make_unique<PdfText>(QStringLiteral("STATEMENT OF ACCOUNT"), AB::base(13, true),
                                         PdfAlign::Right));
    title->space(4);
    title->add(std::make_unique<PdfText>(ledgerPeriod(ledger), AB::base(), PdfAlign::Right));
    auto row = std::make_unique<PdfRow>();
    row->flex(AB::seller(ledger.seller)).gap(16).content(std::move(title));
    return row;
}

PdfBlockPtr ledgerPartyBox(const Ledger& ledger) {
    const Party& party = ledger.party;
    auto left = std::make_unique<PdfColumn>();
    left->add(AB::line(party.name, AB::base(11, true)));
    if (party.phone)
        left->add(AB::line(QStringLiteral("Phone: ") + *party.phone, AB::base()));
    if (party.gstin)
        left->add(AB::line(QStringLiteral("GSTIN: ") + *party.gstin, AB::base()));
    if (party.address)
        left->add(AB::line(*party.address, AB::base()));

    auto right = std::make_unique<PdfColumn>(PdfColumn::Cross::Right);
    right->add(std::make_unique<PdfText>(QStringLiteral("Closing balance"), AB::grey(9), PdfAlign::Right));
    // The closing balance is given twice: drCr's form large and bold, then BalanceText::of's form
    // in base text underneath.
    right->add(std::make_unique<PdfText>(BalanceText::drCr(ledger.closingPaise), AB::base(12, true),
                                         PdfAlign::Right));
    right->add(std::make_unique<PdfText>(BalanceText::of(ledger.closingPaise), AB::base(), PdfAlign::Right));

    auto row = std::make_unique<PdfRow>();
    row->flex(std::move(left)).gap(12).content(std::move(right));
    // The box draws a 0.6-point rule in the invoice rule colour with 8 points of padding on each
    // side.
    return std::make_unique<PdfBox>(std::move(row), QMarginsF(8, 8, 8, 8), 0.6, InvoiceBlocks::ruleColor);
}

// A debit or credit cell: empty for 0.
QString ledgerAmountOrEmpty(qint64 paise) {
    return paise == 0 ? QString() : AccountingPdf::amt(paise);
}

PdfBlockPtr ledgerEntries(const Ledger& ledger) {
    // Particulars is the one unfitted column, so only descriptions wrap; the fitted columns keep
    // dates, numbers and amounts on one line.
    auto table = AB::table({
        {QStringLiteral("Date"), 1.2, PdfAlign::Left},
        {QStringLiteral("Particulars"), 3.2, PdfAlign::Left, false},
        {QStringLiteral("Ref. no."), 1.8, PdfAlign::Left},
        {QStringLiteral("Debit"), 1.3, PdfAlign::Right},
        {QStringLiteral("Credit"), 1.3, PdfAlign::Right},
        {QStringLiteral("Balance"), 1.6, PdfAlign::Right},
    });
    // bold affects Particulars and the three figure columns, never Date or Ref. no.; the figure
    // cells are right-aligned.
    auto add = [&table](QString date, QString particulars, QString number, QString debit, QString credit,
                        QString balance, bool bold) {
        std::vector<PdfBlockPtr> row;
        row.push_back(AB::cell(date));
        row.push_back(AB::cell(particulars, bold));
        row.push_back(AB::cell(number));
        row.push_back(AB::cell(debit, bold, true));
        row.push_back(AB::cell(credit, bold, true));
        row.push_back(AB::cell(balance, bold, true));
        table->addRow(std::move(row));
    };
    // With a start date the first row is dated that day and called "Balance brought forward";
    // without one it is undated and called "Opening balance". Either way only the balance cell is
    // filled, from openingPaise.
    add(ledger.from ? AB::day(*ledger.from) : QString(),
        ledger.from ? QStringLiteral("Balance brought forward") : QStringLiteral("Opening balance"), {}, {},
        {}, BalanceText::drCr(ledger.openingPaise), true);
    // The running balance is the entry's own balancePaise; nothing is summed here. A missing
    // reference leaves the cell blank.
    for (const LedgerEntry& entry : ledger.entries)
        add(AB::day(entry.date), entry.description, entry.number.value_or(QString()),
            ledgerAmountOrEmpty(entry.debitPaise), ledgerAmountOrEmpty(entry.creditPaise),
            BalanceText::drCr(entry.balancePaise), false);
    // Unlike entry rows, the total row prints both totals even when they are zero, and it ends on
    // the closing balance.
    add({}, QStringLiteral("Total"), {}, AccountingPdf::amt(ledger.debitPaise),
        AccountingPdf::amt(ledger.creditPaise), BalanceText::drCr(ledger.closingPaise), true);
    return table;
}

} // namespace

PdfBlockPtr AccountingBlocks::ledgerContent(const Ledger& ledger) {
    auto content = std::make_unique<PdfColumn>();
    // Header, party box and table stack with 10 points between them.
    content->add(ledgerHeader(ledger)).space(10);
    content->add(ledgerPartyBox(ledger)).space(10);
    content->add(ledgerEntries(ledger));
    return content;
}
