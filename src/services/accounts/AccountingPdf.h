#pragma once

#include "data/models/Ledger.h"
#include "data/models/ReturnNote.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/pdf/PdfDocument.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>

// The A4 documents of the accounts: a party's ledger statement ("STATEMENT OF ACCOUNT") and a credit
// or debit note. Every figure is the server's; nothing is recomputed. Names, addresses and reasons are
// set as plain text. Keeps no state.
//
// The bytes are for saving and sharing; printing paints the laid-out pages themselves, so a printer
// gets exactly what the PDF holds:
//
//     const QByteArray pdf = co_await AccountingPdf::ledger(ledger, fonts);
//     const auto pages = AccountingPdf::layOutLedger(ledger, fonts);
class AccountingPdf {
public:
    AccountingPdf() = delete;

    [[nodiscard]] static QCoro::Task<QByteArray> ledger(const Ledger& ledger, const InvoiceFonts& fonts);
    [[nodiscard]] static QCoro::Task<QByteArray> note(const ReturnNote& note, const InvoiceFonts& fonts);

    [[nodiscard]] static std::shared_ptr<const PdfLayout> layOutLedger(const Ledger& ledger,
                                                                       const InvoiceFonts& fonts);
    [[nodiscard]] static std::shared_ptr<const PdfLayout> layOutNote(const ReturnNote& note,
                                                                     const InvoiceFonts& fonts);

    // Title "Ledger " + the party's name, or the note word and number; the shop as author,
    // "Quillora" as creator, made at `now`.
    [[nodiscard]] static PdfDocumentInfo ledgerInfo(const Ledger& ledger, const QDateTime& now);
    [[nodiscard]] static PdfDocumentInfo noteInfo(const ReturnNote& note, const QDateTime& now);

    // "Ledger-A-B-Pharma.pdf" for the party "A & B Pharma".
    [[nodiscard]] static QString ledgerFileName(const Ledger& ledger);
    // "Credit-note-CN-24-25-0007.pdf" for the credit note "CN/24-25/0007".
    [[nodiscard]] static QString noteFileName(const ReturnNote& note);
    // "Credit note" or "Debit note".
    [[nodiscard]] static QString noteWord(const ReturnNote& note);

    // Every run of characters other than A-Z, a-z, 0-9 and "-" becomes one "-" (at the ends too), so
    // the text can stand in a file name on any system; cut at 150 characters.
    [[nodiscard]] static QString safe(const QString& text);
    // A table amount: "1,23,456.78", "-0.05"; no rupee sign.
    [[nodiscard]] static QString amt(qint64 paise);

    static constexpr int maxNameInFileName = 150;
};
