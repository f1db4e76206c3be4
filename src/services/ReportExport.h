#pragma once

#include "services/ReportDoc.h"
#include "services/pdf/PdfStyle.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>

struct ExpiryLoss;
struct InvoiceFonts;
struct PdfDocumentInfo;
struct ProfitReport;
struct StockValuation;
class PdfLayout;
class ShareSheet;

// The report documents and their file forms: the three builders turn a report's figures into a
// ReportDoc, and `csv` writes a document as the text of its CSV file (through CsvWriter: cells
// separated by ",", rows by CR LF, nothing after the last row; to be saved as UTF-8 without a
// byte-order mark).
//
// Summary amounts carry the rupee sign and Indian grouping (Inr::format); table amounts are plain
// rupees (`rs`). Texts from outside the program go into table cells as ReportCell::text, so the
// CSV guards them against spreadsheet formulas; amounts, margins, dates and numbers are never
// touched.
//
// `pdf` sets a document on A4 pages in the PDF fonts: title, subtitle, summary lines, each table
// with its heading repeated on every page it runs onto ("None" for a table without rows), the
// notes, and "Page n of N" at the foot of every page. The two share operations write the file
// into a folder of the user's own (ReportExport::shareFolder, mode 0700), replacing an earlier copy
// of the same name, and hand it to the share sheet with its type and the subject "<title> -
// <subtitle>". Nothing is caught: a failure to load the fonts, write the file or share it reaches
// the caller (ExportRow tells the user).
//
//     co_await ReportExport::shareCsv(ReportExport::stockValuation(valuation), seams.share);
class ReportExport {
public:
    ReportExport() = delete;

    [[nodiscard]] static ReportDoc expiry(const ExpiryLoss& loss);
    [[nodiscard]] static ReportDoc profit(const ProfitReport& report);
    [[nodiscard]] static ReportDoc stockValuation(const StockValuation& valuation);

    [[nodiscard]] static QString csv(const ReportDoc& doc);

    // The pages of the document, laid out once; every text is measured once. The fonts belong to
    // the calling thread.
    [[nodiscard]] static std::shared_ptr<const PdfLayout> layOut(const ReportDoc& doc,
                                                                 const InvoiceFonts& fonts);
    [[nodiscard]] static std::shared_ptr<const PdfLayout> layOut(const ReportDoc& doc, PdfFontPair fonts);
    // The PDF file's bytes, titled with the subject and made by "Quillora" now, laid out and written
    // on a worker.
    [[nodiscard]] static QCoro::Task<QByteArray> pdf(ReportDoc doc, InvoiceFonts fonts);
    [[nodiscard]] static PdfDocumentInfo pdfInfo(const ReportDoc& doc, const QDateTime& now);

    // "<fileBase>.csv" as UTF-8 without a byte-order mark, of type "text/csv".
    static QCoro::Task<> shareCsv(ReportDoc doc, std::shared_ptr<ShareSheet> sheet, QString folder = {});
    // "<fileBase>.pdf" in the fonts of InvoiceFonts::load(), of type "application/pdf".
    static QCoro::Task<> sharePdf(ReportDoc doc, std::shared_ptr<ShareSheet> sheet, QString folder = {});
    // "Stock valuation - As of 05 Mar 2025".
    [[nodiscard]] static QString subject(const ReportDoc& doc);
    // "reports" in PrivateFiles::exportFolder(): where shared report files are written unless a
    // folder is given.
    [[nodiscard]] static QString shareFolder();

    // Plain rupees for table cells: "2.50", "-0.05", "123456.78" (no sign, no grouping).
    [[nodiscard]] static QString rs(qint64 paise);
    // The local calendar day: "2024-05-07".
    [[nodiscard]] static QString ymd(const QDateTime& dateTime);
    // The documents' day, padded: "07 May 2024" (English month names).
    [[nodiscard]] static QString dmy(const QDateTime& dateTime);
    // The report tabs' day, unpadded: "7 May 2024". Documents use dmy.
    [[nodiscard]] static QString dayUnpadded(const QDateTime& dateTime);
    // "May 2024".
    [[nodiscard]] static QString month(const QDateTime& dateTime);
};
