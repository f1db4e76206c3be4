#pragma once

#include "data/models/Bill.h"
#include "presentation/platform/PlatformSeams.h"
#include "services/invoice/InvoiceLayout.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Prints, saves and shares a bill's PDF invoice and sends its summary on WhatsApp, over the platform
// seams. The PDF is made before any dialog opens. Printing, saving and sharing throw their failures to
// the caller, which logs them and tells the user; openWhatsApp never throws.
//
//     InvoiceActions actions(seams);
//     const std::optional<QString> path = co_await actions.savePdf(this, bill, InvoiceLayout::a4);
class InvoiceActions {
public:
    // Asks whether to replace an existing file (the file's name); true replaces.
    using ReplaceQuestion = std::function<QCoro::Task<bool>(QWidget* context, QString fileName)>;

    // `shareFolder` empty: a folder of the user's own beside the exports (PrivateFiles).
    // `askReplace` empty: a "Replace <name>?" dialog on the navigator of the context.
    explicit InvoiceActions(PlatformSeams seams, QString shareFolder = {}, ReplaceQuestion askReplace = {});

    // The print dialog for a job named after the PDF file, at the document's own page format.
    QCoro::Task<> printPdf(QWidget* context, Bill bill, InvoiceLayout layout);
    // The save dialog; the path written, or none when the user cancelled (nothing written then).
    QCoro::Task<std::optional<QString>> savePdf(QWidget* context, Bill bill, InvoiceLayout layout);
    // The PDF, written to the private share folder, with the summary and subject to the share sheet.
    QCoro::Task<> sharePdf(QWidget* context, Bill bill, InvoiceLayout layout);
    // Opens WhatsApp's link with the summary; false without a usable number or when it failed.
    QCoro::Task<bool> openWhatsApp(Bill bill);

    [[nodiscard]] const QString& shareFolder() const { return m_shareFolder; }

private:
    PlatformSeams m_seams;
    QString m_shareFolder;
    ReplaceQuestion m_askReplace;
};
