#pragma once

#include "data/models/Ledger.h"
#include "data/models/ReturnNote.h"
#include "presentation/platform/PlatformSeams.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class PdfLayout;
class QWidget;

// Hands the accounts documents to the system over the platform seams: prints a ledger statement or a
// credit or debit note, shares either as a PDF, and shares a text file (a GST return as CSV or JSON).
// Files to share are written under their document's name into a folder of the user's own (mode 0700,
// beside the exports), replacing an earlier copy, and stay there. Nothing is caught here: a failure to
// load the fonts, write the file or open the print dialog or share sheet reaches the caller, which
// logs it and tells the user; when the file cannot be written the share sheet is not opened.
//
//     AccountingShare share(seams);
//     co_await share.shareNote(note);
class AccountingShare {
public:
    // `shareFolder` empty: "accounts" in PrivateFiles::exportFolder().
    explicit AccountingShare(PlatformSeams seams, QString shareFolder = {});

    // The print dialog for a job named after the PDF file, with the A4 pages whatever paper it names.
    QCoro::Task<> printLedger(QWidget* context, Ledger ledger);
    QCoro::Task<> printNote(QWidget* context, ReturnNote note);
    // The PDF with a subject and a line of text: "Statement of account - <party>" and "<party>:
    // balance <balance in words>"; "Credit note CN/7" and "Credit note CN/7: ₹118.00".
    QCoro::Task<> shareLedger(Ledger ledger);
    QCoro::Task<> shareNote(ReturnNote note);
    // `content` as UTF-8 in the file `fileName` (a plain name, no folder), of type `mimeType`, with
    // `subject` and no text.
    QCoro::Task<> shareText(QString content, QString fileName, QString mimeType, QString subject);

    [[nodiscard]] const QString& shareFolder() const { return m_shareFolder; }

    // Waits for `job` (a print or share of this class) and answers why it failed ("unknown error" when the
    // failure gave no reason), or an empty text when it succeeded: the screens log and tell the reason.
    [[nodiscard]] static QCoro::Task<QString> failureOf(QCoro::Task<> job);

private:
    QCoro::Task<> print(QWidget* context, QString name, std::shared_ptr<const PdfLayout> pages);
    QCoro::Task<> share(QByteArray bytes, QString fileName, QString mimeType, QString subject, QString text);

    PlatformSeams m_seams;
    QString m_shareFolder;
};
