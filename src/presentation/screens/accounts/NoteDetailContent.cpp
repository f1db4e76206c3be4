/*
 * Builds the blocks of one return note's detail page from a ReturnNote: a saved banner, a header
 * card, an item rows card and a totals card. Each block is a new widget with no parent, which the
 * caller places in its own layout. itemsCard and totalsCard each check shopRegistered, so the GST
 * rate on item lines and the taxable value and tax rows appear or vanish together. An optional
 * text field shows only when given, meaning present and not blank after trimming.
 */
#include "presentation/screens/accounts/NoteDetailContent.h"

#include "core/Fmt.h"
#include "core/Inr.h"
#include "domain/GstStates.h"
#include "presentation/screens/accounts/AmountsCard.h"
#include "presentation/screens/accounts/InfoLine.h"
#include "presentation/screens/accounts/ItemRowsCard.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/SignedInr.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/accounts/AccountingBlocks.h"
#include "services/accounts/AccountingPdf.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace NoteDetailContent {

namespace {

// nullopt, "" and "   " all count as not given, so the header never shows a bare prefix such as
// "Reason: " with nothing after it.
bool given(const std::optional<QString>& text) {
    return text && !text->trimmed().isEmpty();
}

// Labels wrap by default. An empty objectName leaves the object name unset, and headerCard turns
// wrapping off again for the total.
PlainLabel* noteLabel(const QString& text, const TextStyle& style, const QString& objectName = {}) {
    auto* l = new PlainLabel(text, style);
    l->setWordWrap(true);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

} // namespace

// The result depends only on whether AccountingBlocks::sellerValue finds a "gstin" value in the
// note's seller details; the string itself is not checked here.
bool shopRegistered(const ReturnNote& note) {
    return AccountingBlocks::sellerValue(note.seller, QStringLiteral("gstin")).has_value();
}

// The wording follows isCredit: a credit note says the items are back in stock, and a debit note
// says they left stock.
QWidget* savedBanner(const ReturnNote& note) {
    auto* box = new CardSurface;
    box->setObjectName(QStringLiteral("noteSavedBanner"));
    box->setColors(AppTheme::successTint, Qt::transparent);
    box->setRadius(18);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(noteLabel(note.isCredit ? QStringLiteral("Credit note saved. The items are back in stock.")
                                           : QStringLiteral("Debit note saved. The items left stock."),
                             AppTheme::body(AppTheme::ink, 14, 700), QStringLiteral("savedText")));
    return box;
}

// The left column stacks the title, then the date, then each given field in a fixed order. For
// example, a credit note with a party name, original "B-12" and refund mode "upi" shows the date,
// the party name, "Bill B-12" and "Refunded by UPI".
QWidget* headerCard(const ReturnNote& note) {
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(noteLabel(AccountingPdf::noteWord(note) + QLatin1Char(' ') + note.noteNo,
                              AppTheme::display(AppTheme::ink, 16), QStringLiteral("noteTitle")));
    QStringList lines{Fmt::date(note.returnDate)};
    if (given(note.partyName))
        lines << *note.partyName;
    if (given(note.originalNo))
        lines << (note.isCredit ? QStringLiteral("Bill ") : QStringLiteral("Supplier invoice ")) +
                     *note.originalNo;
    if (given(note.placeOfSupply))
        lines << QStringLiteral("Place of supply: ") + GstStates::label(*note.placeOfSupply);
    // The refund line appears only on credit notes. The comparison with "credit" is
    // case-sensitive, so a mode of "Credit" would read "Refunded by CREDIT".
    if (note.isCredit && given(note.refundMode)) {
        lines << (*note.refundMode == QLatin1String("credit")
                      ? QStringLiteral("Adjusted on the customer’s account")
                      : QStringLiteral("Refunded by ") + note.refundMode->toUpper());
    }
    if (given(note.reason))
        lines << QStringLiteral("Reason: ") + *note.reason;
    for (const QString& text : lines)
        left->addWidget(new InfoLine(text));
    // Stretch 1 lets the text column take the spare width. The total keeps its natural width, with
    // wrapping off so the amount never breaks across lines, and sits at the top.
    row->addLayout(left, 1);
    auto* total = noteLabel(Inr::format(note.totalPaise), AppTheme::display(AppTheme::ink, 20),
                            QStringLiteral("noteTotal"));
    total->setWordWrap(false);
    row->addWidget(total, 0, Qt::AlignTop);
    auto* card = new BillingCard(inner);
    card->setObjectName(QStringLiteral("noteHeader"));
    return card;
}

// Parts join with " · ". For example, qty 2 with a batch "B7" on a registered shop gives "2 × " +
// Inr::format(ratePaise) + " · Batch B7 · GST " + Inr::percent(gstRateBp).
QString itemLine(const ReturnNoteItem& item, bool registered) {
    QString line = QString::number(item.qty) + QStringLiteral(" × ") + Inr::format(item.ratePaise);
    if (given(item.batchNo))
        line += QStringLiteral(" · Batch ") + *item.batchNo;
    if (registered)
        line += QStringLiteral(" · GST ") + Inr::percent(item.gstRateBp);
    return line;
}

QWidget* itemsCard(const ReturnNote& note) {
    const bool registered = shopRegistered(note);
    QList<ItemRowsCard::Row> rows;
    // The row's object name carries the item's index (noteItem0, noteItem1, …), so rows stay
    // distinct even when two items share a name.
    for (qsizetype i = 0; i < note.items.size(); ++i) {
        const ReturnNoteItem& item = note.items.at(i);
        rows.append(
            {QStringLiteral("noteItem%1").arg(i),
             item.name,
             QString(),
             {{itemLine(item, registered), AppTheme::body(AppTheme::muted, 12), QStringLiteral("itemLine")}},
             Inr::format(item.totalPaise)});
    }
    auto* card = new ItemRowsCard(rows);
    card->setObjectName(QStringLiteral("noteItems"));
    return card;
}

// The tax rows appear only for a registered shop: an inter-state note gets one IGST row, any other
// gets CGST and SGST. The round-off row appears only when nonzero and keeps its sign through
// signedInr. The total row is always present.
QWidget* totalsCard(const ReturnNote& note) {
    QList<std::pair<QString, QString>> rows;
    if (shopRegistered(note)) {
        rows.append({QStringLiteral("Taxable value"), Inr::format(note.taxablePaise)});
        if (note.isInterState) {
            rows.append({QStringLiteral("IGST"), Inr::format(note.igstPaise)});
        } else {
            rows.append({QStringLiteral("CGST"), Inr::format(note.cgstPaise)});
            rows.append({QStringLiteral("SGST"), Inr::format(note.sgstPaise)});
        }
    }
    if (note.roundOffPaise != 0)
        rows.append({QStringLiteral("Round off"), signedInr(note.roundOffPaise)});
    auto* card = new AmountsCard(rows, QStringLiteral("Total"), Inr::format(note.totalPaise));
    card->setObjectName(QStringLiteral("noteTotals"));
    return card;
}

} // namespace NoteDetailContent
