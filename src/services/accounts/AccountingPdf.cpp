/*
 * Turns a ledger or a return note into PDF bytes, or into the laid-out pages a printer paints, and
 * names the saved file. Each document's content comes from AccountingBlocks and sits on the shared
 * A4 page with its own footer. It is laid out with the font pair, and the bytes then carry
 * metadata stamped with the current time. File names pass the party name or note number through
 * safe.
 */
#include "services/accounts/AccountingPdf.h"

#include "core/Inr.h"
#include "services/accounts/AccountingBlocks.h"

namespace {

// The statement's footer on every page.
const QString kLedgerFooter =
    QStringLiteral("Debit = owed to us, Credit = paid / owed by us. Computer-generated statement.");

} // namespace

// Nothing here is awaited; the layout and the PDF bytes are made in one go inside the task.
QCoro::Task<QByteArray> AccountingPdf::ledger(const Ledger& ledger, const InvoiceFonts& fonts) {
    co_return layOutLedger(ledger, fonts)->toPdf(ledgerInfo(ledger, QDateTime::currentDateTime()));
}

QCoro::Task<QByteArray> AccountingPdf::note(const ReturnNote& note, const InvoiceFonts& fonts) {
    co_return layOutNote(note, fonts)->toPdf(noteInfo(note, QDateTime::currentDateTime()));
}

std::shared_ptr<const PdfLayout> AccountingPdf::layOutLedger(const Ledger& ledger,
                                                             const InvoiceFonts& fonts) {
    return PdfLayout::layout(fonts.pair(), AccountingBlocks::page(kLedgerFooter),
                             AccountingBlocks::ledgerContent(ledger));
}

std::shared_ptr<const PdfLayout> AccountingPdf::layOutNote(const ReturnNote& note,
                                                           const InvoiceFonts& fonts) {
    // The footer follows the note kind, e.g. "This is a computer-generated credit note."
    const QString footer =
        QStringLiteral("This is a computer-generated ") + noteWord(note).toLower() + QStringLiteral(".");
    return PdfLayout::layout(fonts.pair(), AccountingBlocks::page(footer),
                             AccountingBlocks::noteContent(note));
}

PdfDocumentInfo AccountingPdf::ledgerInfo(const Ledger& ledger, const QDateTime& now) {
    return {QStringLiteral("Ledger ") + ledger.party.name, AccountingBlocks::shopName(ledger.seller),
            QStringLiteral("Quillora"), now};
}

PdfDocumentInfo AccountingPdf::noteInfo(const ReturnNote& note, const QDateTime& now) {
    return {noteWord(note) + QLatin1Char(' ') + note.noteNo, AccountingBlocks::shopName(note.seller),
            QStringLiteral("Quillora"), now};
}

QString AccountingPdf::ledgerFileName(const Ledger& ledger) {
    return QStringLiteral("Ledger-") + safe(ledger.party.name) + QStringLiteral(".pdf");
}

QString AccountingPdf::noteFileName(const ReturnNote& note) {
    return (note.isCredit ? QStringLiteral("Credit-note-") : QStringLiteral("Debit-note-")) +
           safe(note.noteNo) + QStringLiteral(".pdf");
}

QString AccountingPdf::noteWord(const ReturnNote& note) {
    return note.isCredit ? QStringLiteral("Credit note") : QStringLiteral("Debit note");
}

// Only ASCII letters, digits and "-" survive; every other character, accented letters included, is
// replaced.
QString AccountingPdf::safe(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool keep =
            (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-';
        if (keep)
            out += c;
        else if (!inRun)
            out += QLatin1Char('-');
        // inRun is true after a replaced character, so only the first character of a run adds the
        // "-"; a kept character ends the run.
        inRun = !keep;
    }
    // The cut comes after replacing, so it counts output characters.
    return out.left(maxNameInFileName);
}

QString AccountingPdf::amt(qint64 paise) {
    return Inr::format(paise, false);
}
