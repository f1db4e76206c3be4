/*
 * Lays out the stock overview as one PDF column and shares it as a file. layOut stacks the title,
 * five figure lines and one line per category into a PdfColumn. It puts the column on an A4 page
 * template with equal margins and a small footer style, and hands both to PdfLayout::layout with
 * the loaded fonts. share loads the fonts asynchronously, renders the layout to PDF bytes with
 * document info, wraps them as a SharedFile and passes it to shareFile with the target folder.
 */
#include "services/OverviewPdf.h"

#include "core/Fmt.h"
#include "services/ReportExport.h"
#include "services/ShareSheet.h"
#include "services/SharedFile.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfDocument.h"
#include "services/pdf/PdfPageFooter.h"
#include "services/pdf/PdfText.h"

#include <QDateTime>

#include <stdexcept>

namespace {

// This matches 2 cm at 72 points per inch (2 / 2.54 × 72 ≈ 56.69); all four margins use it.
constexpr double kTwoCentimetres = 56.69;

// Every line of the overview is one text block; only size and boldness are set, and the rest of
// PdfTextStyle keeps its defaults.
PdfBlockPtr overviewLine(const QString& text, double size, bool bold = false) {
    PdfTextStyle style;
    style.size = size;
    style.bold = bold;
    return std::make_unique<PdfText>(text, style);
}

} // namespace

namespace OverviewPdf {

std::shared_ptr<const PdfLayout> layOut(const StockOverview& overview, const QString& currencySymbol,
                                        const InvoiceFonts& fonts) {
    constexpr double kBody = 12;
    auto column = std::make_unique<PdfColumn>();
    column->add(overviewLine(kTitle, 22, true)).space(12);
    column->add(
        overviewLine(QStringLiteral("Total medicines: ") + QString::number(overview.products), kBody));
    column->add(overviewLine(
        QStringLiteral("Stock value: ") + Fmt::money(overview.stockValue, currencySymbol), kBody));
    column->add(
        overviewLine(QStringLiteral("Expiring soon: ") + QString::number(overview.expiringCount), kBody));
    column->add(overviewLine(QStringLiteral("Expired: ") + QString::number(overview.expiredCount), kBody));
    column->add(overviewLine(QStringLiteral("Low stock: ") + QString::number(overview.lowStockCount), kBody));
    // Extra space sets the category list apart from the figures. Categories follow in the order
    // the overview holds them, and an empty list leaves the heading alone.
    column->space(16).add(overviewLine(QStringLiteral("By category"), kBody, true)).space(6);
    for (const CategoryCount& category : overview.categories)
        column->add(
            overviewLine(category.label + QStringLiteral(": ") + QString::number(category.count), kBody));
    PdfPageTemplate page;
    page.pageSize = QPageSize(QPageSize::A4);
    page.margins = QMarginsF(kTwoCentimetres, kTwoCentimetres, kTwoCentimetres, kTwoCentimetres);
    PdfTextStyle footer;
    footer.size = 8;
    footer.color = QColor(0x50, 0x61, 0x7D);
    page.footer = PdfPageFooter(QString(), footer);
    return PdfLayout::layout(fonts.pair(), std::move(page), std::move(column));
}

// Parameters are taken by value so they live in the coroutine frame across the suspensions below.
// A null sheet throws before the fonts are loaded or any file is made.
QCoro::Task<> share(StockOverview overview, QString currencySymbol, std::shared_ptr<ShareSheet> sheet,
                    QString folder) {
    if (!sheet)
        throw std::invalid_argument("no share sheet");
    QCoro::Task<InvoiceFonts> loading = InvoiceFonts::load();
    const InvoiceFonts fonts = co_await std::move(loading);
    const PdfDocumentInfo info{kTitle, QString(), QStringLiteral("Quillora"), QDateTime::currentDateTime()};
    SharedFile file{kFileName, layOut(overview, currencySymbol, fonts)->toPdf(info),
                    QStringLiteral("application/pdf"), kTitle, QString()};
    // An empty folder means the report exports' default folder.
    QString into = folder.isEmpty() ? ReportExport::shareFolder() : std::move(folder);
    QCoro::Task<> sharing = shareFile(*sheet, std::move(into), std::move(file));
    co_await std::move(sharing);
}

} // namespace OverviewPdf
