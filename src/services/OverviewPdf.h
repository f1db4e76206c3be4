#pragma once

#include "domain/reports/StockOverview.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

struct InvoiceFonts;
class PdfLayout;
class ShareSheet;

// The reports overview as a PDF, "quillora_report.pdf": on A4 pages with 2 cm margins in the PDF
// fonts, the title "Medicine Stock Report", the stock figures (amounts with the user's currency
// symbol) and every category with its number of products. Categories come from imports and sync,
// so there may be many: the list goes on to further pages as needed, each page numbered at its foot.
//
// `share` writes the file into the report exports' folder (ReportExport::shareFolder unless one is
// given) and hands it to the share sheet; nothing is caught, so a failure to load the fonts, lay the
// pages out, write the file or share it reaches the caller.
namespace OverviewPdf {

inline const QString kFileName = QStringLiteral("quillora_report.pdf");
inline const QString kTitle = QStringLiteral("Medicine Stock Report");

[[nodiscard]] std::shared_ptr<const PdfLayout>
layOut(const StockOverview& overview, const QString& currencySymbol, const InvoiceFonts& fonts);
QCoro::Task<> share(StockOverview overview, QString currencySymbol, std::shared_ptr<ShareSheet> sheet,
                    QString folder = {});

} // namespace OverviewPdf
