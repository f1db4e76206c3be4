/*
 * Opens the file picker for supplier bills and reports when it fails. invoiceFileTypes describes
 * photos and PDFs once, for every platform's dialog. pickInvoiceFiles awaits one or several files
 * from the FilePicker. A failure is logged and, while the calling widget still exists, shown with
 * showTransientMessage; the result is then an empty list. An empty list also means the user
 * cancelled.
 */
#include "presentation/screens/invoices/InvoicePicking.h"

#include "presentation/platform/FilePicker.h"
#include "presentation/widgets/MessageBars.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <stdexcept>

// The same formats are listed three ways, as MIME types, uniform type identifiers and extensions.
// Both "jpg" and "jpeg" are among the extensions.
FileTypeGroup invoiceFileTypes() {
    return {QStringLiteral("Invoice photo or PDF"),
            {QStringLiteral("image/jpeg"), QStringLiteral("image/png"), QStringLiteral("image/webp"),
             QStringLiteral("application/pdf")},
            {QStringLiteral("public.jpeg"), QStringLiteral("public.png"),
             QStringLiteral("org.webmproject.webp"), QStringLiteral("com.adobe.pdf")},
            {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"),
             QStringLiteral("pdf")}};
}

QCoro::Task<QStringList> pickInvoiceFiles(QWidget* context, std::shared_ptr<FilePicker> files, bool several,
                                          QString logTag) {
    // A guarded pointer because the widget may be destroyed while the dialog is awaited; it turns
    // null if that happens.
    const QPointer<QWidget> shown(context);
    QStringList picked;
    try {
        // A missing picker goes through the same catch path as a failing one, so it is logged and
        // reported the same way.
        if (!files)
            throw std::runtime_error("no file picker");
        QString title =
            several ? QStringLiteral("Add supplier bills") : QStringLiteral("Choose a supplier bill");
        QList<FileTypeGroup> types{invoiceFileTypes()};
        if (several) {
            picked = co_await files->openFiles(context, std::move(title), std::move(types));
        } else {
            const std::optional<QString> one =
                co_await files->openFile(context, std::move(title), std::move(types));
            // A cancelled single pick leaves the list empty.
            if (one)
                picked.append(*one);
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("%1 pick failed: %2").arg(logTag, QString::fromUtf8(e.what()));
        if (shown)
            showTransientMessage(shown, QStringLiteral("Could not open the picker."));
        // On failure the caller gets an empty list, the same answer as a cancel.
        co_return QStringList();
    }
    co_return picked;
}

void showTransientMessage(const QWidget* context, const QString& text) {
    // With no message bars found for the widget, the text is dropped silently.
    MessageBars* bars = MessageBars::of(context);
    if (!bars)
        return;
    // The bar showing now is hidden first, so the new text takes its place.
    bars->hideCurrent();
    bars->show(text);
}
