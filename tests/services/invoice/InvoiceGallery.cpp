// Writes the sample invoices as PDF files into a folder, for turning into pictures and looking at:
// invoice_gallery <folder>
#include "InvoiceFixtures.h"
#include "services/invoice/InvoicePdf.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

// Builds each listed bill in both the A4 and the 80 mm receipt layout and writes name.pdf and
// name-80mm.pdf. It exits with 2 when no folder is given, and with 1 at the first file that cannot
// be opened or fully written.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: invoice_gallery <folder>\n");
        return 2;
    }
    // QFile does not create folders, so the folder must already exist or the first open fails.
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    using namespace invoicefixtures;
    const std::pair<QString, Json> bills[] = {
        {QStringLiteral("gst_intra"), json(QStringLiteral("gst_intra"))},
        {QStringLiteral("gst_inter"), json(QStringLiteral("gst_inter"))},
        {QStringLiteral("no_gstin"), json(QStringLiteral("no_gstin"))},
        {QStringLiteral("cancelled_reason"),
         cancelled(QStringLiteral("gst_intra"), QStringLiteral("Customer returned all items"))},
        {QStringLiteral("cancelled_plain"), cancelled(QStringLiteral("no_gstin"), std::nullopt)},
        {QStringLiteral("three_pages"), repeated(QStringLiteral("gst_intra"), 13)},
        {QStringLiteral("credit_part_paid"), json(QStringLiteral("credit_part_paid"))},
        {QStringLiteral("hundred_items"), repeated(QStringLiteral("gst_intra"), 20)},
    };
    // The fonts are loaded once and shared by all sixteen builds: eight bills in two layouts.
    const InvoiceFonts fonts = testsupport::awaitTask(InvoiceFonts::load());
    for (const auto& [name, data] : bills) {
        for (const InvoiceLayout layout : {InvoiceLayout::a4, InvoiceLayout::receipt80}) {
            // bill(data) parses the JSON again for each layout, so each build gets its own Bill.
            const QByteArray bytes = testsupport::awaitTask(InvoicePdf::build(bill(data), fonts, layout));
            const QString suffix = layout == InvoiceLayout::a4 ? QString() : QStringLiteral("-80mm");
            QFile file(folder.filePath(name + suffix + QStringLiteral(".pdf")));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 1;
        }
    }
    return 0;
}
