/*
 * Builds a bill's invoice PDF and hands it to one of the platform seams: the printer, the file
 * picker, the share sheet or the link opener. Each action first loads the invoice fonts and then
 * builds the PDF or print job, so the document is ready before any dialog appears. The constructor
 * fills in the two defaults: the share folder and the replace question. savePdf is the only action
 * that can ask a question of its own. It does so when the ".pdf" it appends lands on an existing
 * file.
 */
#include "presentation/screens/billing/InvoiceActions.h"

#include "presentation/platform/DocumentPrinter.h"
#include "presentation/platform/FilePicker.h"
#include "presentation/platform/LinkOpener.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "services/PrivateFiles.h"
#include "services/ShareSheet.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/invoice/InvoicePdf.h"
#include "services/invoice/InvoiceShare.h"

#include <QDir>
#include <QFileInfo>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

// The default ReplaceQuestion. It shows a "Replace <name>?" confirm dialog with Replace and Cancel
// buttons and passes on the dialog's answer. The task is named before it is awaited, as the other
// tasks in this file are.
QCoro::Task<bool> askInDialog(QWidget* context, QString fileName) {
    const QString title = QStringLiteral("Replace %1?").arg(fileName);
    const QString message = QStringLiteral("A file with this name is already there.");
    const QString replace = QStringLiteral("Replace");
    const QString cancel = QStringLiteral("Cancel");
    QCoro::Task<bool> asking = confirmDialog(context, title, message, replace, cancel, true);
    co_return co_await std::move(asking);
}

} // namespace

// An empty share folder becomes PrivateFiles::exportFolder() followed by "/invoices". For example,
// an export folder "E" gives "E/invoices". An empty question becomes askInDialog.
InvoiceActions::InvoiceActions(PlatformSeams seams, QString shareFolder, ReplaceQuestion askReplace)
    : m_seams(std::move(seams))
    , m_shareFolder(shareFolder.isEmpty() ? PrivateFiles::exportFolder() + QStringLiteral("/invoices")
                                          : std::move(shareFolder))
    , m_askReplace(askReplace ? std::move(askReplace) : ReplaceQuestion(askInDialog)) {}

// The job takes its name from InvoicePdf::fileName, the same name savePdf offers and sharePdf
// writes. Its page format and pages come from the print build, not from the PDF bytes.
QCoro::Task<> InvoiceActions::printPdf(QWidget* context, Bill bill, InvoiceLayout layout) {
    const InvoiceFonts fonts = co_await InvoiceFonts::load();
    const InvoicePrintJob built = co_await InvoicePdf::buildForPrint(bill, fonts, layout);
    PrintJob job{InvoicePdf::fileName(bill, layout), built.pageFormat, built.pages};
    // Tasks are named before they are awaited: GCC destroys temporaries of a co_await expression twice.
    QCoro::Task<> printing = registeredSeam(m_seams.printer, "Printing").print(context, std::move(job));
    co_await std::move(printing);
}

QCoro::Task<std::optional<QString>> InvoiceActions::savePdf(QWidget* context, Bill bill,
                                                            InvoiceLayout layout) {
    const InvoiceFonts fonts = co_await InvoiceFonts::load();
    const QString name = InvoicePdf::fileName(bill, layout);
    const QByteArray bytes = co_await InvoicePdf::build(bill, fonts, layout);
    const QString title = QStringLiteral("Save PDF");
    const QList<FileTypeGroup> types{FileTypeGroup::pdf()};
    QCoro::Task<std::optional<QString>> picking =
        registeredSeam(m_seams.files, "Saving files").saveFile(context, title, name, types);
    std::optional<QString> path = co_await std::move(picking);
    if (!path)
        co_return std::nullopt;
    // The suffix check ignores case. "Bill.PDF" is kept as typed, while "bill" becomes "bill.pdf".
    if (!path->toLower().endsWith(QStringLiteral(".pdf"))) {
        *path += QStringLiteral(".pdf");
        // The dialog asked about the name the user typed, not about this one.
        if (QFileInfo::exists(*path)) {
            // The question gets only the last part of the path, for example "bill.pdf", not the
            // folder.
            const QString fileName = QFileInfo(*path).fileName();
            QCoro::Task<bool> asking = m_askReplace(context, fileName);
            const bool replace = co_await std::move(asking);
            if (!replace)
                co_return std::nullopt;
        }
    }
    // The write happens only after the name is settled and any replacement has been accepted.
    // Nothing here catches what it raises, so any failure reaches the caller.
    PrivateFiles::write(*path, bytes);
    co_return path;
}

QCoro::Task<> InvoiceActions::sharePdf(QWidget* context, Bill bill, InvoiceLayout layout) {
    // The share seam takes no widget, so the context is not needed here.
    Q_UNUSED(context);
    const InvoiceFonts fonts = co_await InvoiceFonts::load();
    const QByteArray bytes = co_await InvoicePdf::build(bill, fonts, layout);
    PrivateFiles::ensureFolder(m_shareFolder);
    // The path depends only on the share folder, the bill and the layout, so sharing the same
    // invoice again uses the same path.
    const QString path = QDir(m_shareFolder).filePath(InvoicePdf::fileName(bill, layout));
    PrivateFiles::write(path, bytes);
    ShareRequest request;
    request.files = QStringList{path};
    request.text = InvoiceShare::summary(bill);
    request.mimeType = QStringLiteral("application/pdf");
    request.subject = QStringLiteral("Invoice ") + bill.invoiceNo;
    QCoro::Task<> sharing = registeredSeam(m_seams.share, "Sharing").share(std::move(request));
    co_await std::move(sharing);
}

// Without a link from InvoiceShare::whatsAppUri, the answer is false and the seam is never
// reached.
QCoro::Task<bool> InvoiceActions::openWhatsApp(Bill bill) {
    const std::optional<QUrl> link = InvoiceShare::whatsAppUri(bill);
    if (!link)
        co_return false;
    try {
        QCoro::Task<bool> opening = registeredSeam(m_seams.links, "Opening links").openLink(*link);
        co_return co_await std::move(opening);
    } catch (const std::exception&) {
        co_return false;
    }
}
