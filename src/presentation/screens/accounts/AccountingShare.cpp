/*
 * Turns accounts documents into print jobs and shared files. Each public print or share method
 * first awaits the invoice fonts, lays out or renders the PDF with them, derives the file name
 * (and for shares a subject and a text line), then funnels into the private print or share, which
 * hand the result to the printer or share seam. No step catches errors, so a failure at any await
 * ends the task with that exception; failureOf is the one place that turns such an exception into
 * text.
 */
#include "presentation/screens/accounts/AccountingShare.h"

#include "core/Inr.h"
#include "domain/BalanceText.h"
#include "presentation/platform/DocumentPrinter.h"
#include "services/PrivateFiles.h"
#include "services/ShareSheet.h"
#include "services/SharedFile.h"
#include "services/accounts/AccountingPdf.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/pdf/PdfDocument.h"

#include <exception>

// A non-empty folder is kept exactly as passed, with no check here that it exists.
AccountingShare::AccountingShare(PlatformSeams seams, QString shareFolder)
    : m_seams(std::move(seams))
    , m_shareFolder(shareFolder.isEmpty() ? PrivateFiles::exportFolder() + QStringLiteral("/accounts")
                                          : std::move(shareFolder)) {}

// Printing needs only the page layout, so unlike shareLedger it never renders PDF bytes; the
// layout is moved into the job by shared pointer rather than copied.
QCoro::Task<> AccountingShare::printLedger(QWidget* context, Ledger ledger) {
    QCoro::Task<InvoiceFonts> loading = InvoiceFonts::load();
    const InvoiceFonts fonts = co_await std::move(loading);
    std::shared_ptr<const PdfLayout> pages = AccountingPdf::layOutLedger(ledger, fonts);
    QString name = AccountingPdf::ledgerFileName(ledger);
    // Arguments are named before they are awaited: GCC destroys temporaries of a co_await twice.
    QCoro::Task<> printing = print(context, std::move(name), std::move(pages));
    co_await std::move(printing);
}

QCoro::Task<> AccountingShare::printNote(QWidget* context, ReturnNote note) {
    QCoro::Task<InvoiceFonts> loading = InvoiceFonts::load();
    const InvoiceFonts fonts = co_await std::move(loading);
    std::shared_ptr<const PdfLayout> pages = AccountingPdf::layOutNote(note, fonts);
    QString name = AccountingPdf::noteFileName(note);
    QCoro::Task<> printing = print(context, std::move(name), std::move(pages));
    co_await std::move(printing);
}

QCoro::Task<> AccountingShare::shareLedger(Ledger ledger) {
    QCoro::Task<InvoiceFonts> loading = InvoiceFonts::load();
    const InvoiceFonts fonts = co_await std::move(loading);
    QCoro::Task<QByteArray> rendering = AccountingPdf::ledger(ledger, fonts);
    QByteArray bytes = co_await std::move(rendering);
    QString name = AccountingPdf::ledgerFileName(ledger);
    QString subject = QStringLiteral("Statement of account - ") + ledger.party.name;
    // The text line gives the party's name and then the closing balance in the words
    // BalanceText::of picks for its sign.
    QString text = ledger.party.name + QStringLiteral(": balance ") + BalanceText::of(ledger.closingPaise);
    QString type = QStringLiteral("application/pdf");
    QCoro::Task<> sharing =
        share(std::move(bytes), std::move(name), std::move(type), std::move(subject), std::move(text));
    co_await std::move(sharing);
}

QCoro::Task<> AccountingShare::shareNote(ReturnNote note) {
    QCoro::Task<InvoiceFonts> loading = InvoiceFonts::load();
    const InvoiceFonts fonts = co_await std::move(loading);
    QCoro::Task<QByteArray> rendering = AccountingPdf::note(note, fonts);
    QByteArray bytes = co_await std::move(rendering);
    QString name = AccountingPdf::noteFileName(note);
    // The subject is built first because the text line repeats it before the formatted total.
    QString subject = AccountingPdf::noteWord(note) + QLatin1Char(' ') + note.noteNo;
    QString text = subject + QStringLiteral(": ") + Inr::format(note.totalPaise);
    QString type = QStringLiteral("application/pdf");
    QCoro::Task<> sharing =
        share(std::move(bytes), std::move(name), std::move(type), std::move(subject), std::move(text));
    co_await std::move(sharing);
}

QCoro::Task<> AccountingShare::shareText(QString content, QString fileName, QString mimeType,
                                         QString subject) {
    // The text goes out as UTF-8 bytes with an empty text line.
    QByteArray bytes = content.toUtf8();
    QCoro::Task<> sharing =
        share(std::move(bytes), std::move(fileName), std::move(mimeType), std::move(subject), QString());
    co_await std::move(sharing);
}

// Only std::exception is caught; any other thrown type still leaves this task. An empty result
// means the job succeeded.
QCoro::Task<QString> AccountingShare::failureOf(QCoro::Task<> job) {
    try {
        co_await std::move(job);
    } catch (const std::exception& e) {
        const QString reason = QString::fromUtf8(e.what());
        co_return reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    }
    co_return QString();
}

QCoro::Task<> AccountingShare::print(QWidget* context, QString name, std::shared_ptr<const PdfLayout> pages) {
    // The pages are A4 whatever paper the dialog names: the printer takes the job's own format.
    PrintJob job{std::move(name), pages->pageLayout(0), std::move(pages)};
    QCoro::Task<> printing = registeredSeam(m_seams.printer, "Printing").print(context, std::move(job));
    co_await std::move(printing);
}

QCoro::Task<> AccountingShare::share(QByteArray bytes, QString fileName, QString mimeType, QString subject,
                                     QString text) {
    // The name is ours (a document's name or the return's), never a path: shareFile refuses one.
    SharedFile file{std::move(fileName), std::move(bytes), std::move(mimeType), std::move(subject),
                    std::move(text)};
    // Every share, shareText included, ends here with the seams and folder fixed at construction.
    QCoro::Task<> sharing =
        shareFile(registeredSeam(m_seams.share, "Sharing"), m_shareFolder, std::move(file));
    co_await std::move(sharing);
}
