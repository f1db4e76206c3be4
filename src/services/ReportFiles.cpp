// The file forms of a report document: its PDF pages and the two share operations.
#include "services/ReportExport.h"

#include "core/BackgroundPool.h"
#include "services/PrivateFiles.h"
#include "services/ShareSheet.h"
#include "services/SharedFile.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfDocument.h"
#include "services/pdf/PdfLabel.h"
#include "services/pdf/PdfPageFooter.h"
#include "services/pdf/PdfRow.h"
#include "services/pdf/PdfTable.h"
#include "services/pdf/PdfText.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <stdexcept>

namespace {

const QColor kReportNavy(0x0B, 0x1B, 0x33);
const QColor kReportGrey(0x50, 0x61, 0x7D);
const QColor kHeadingBand(0xF3, 0xF6, 0xF9);
const QColor kRowRule(0xB4, 0xC4, 0xC1);

PdfTextStyle reportStyle(double size, bool bold = false, const QColor& color = kReportNavy) {
    PdfTextStyle style;
    style.size = size;
    style.bold = bold;
    style.color = color;
    return style;
}

PdfBlockPtr reportLine(const QString& text, const PdfTextStyle& style, PdfAlign align = PdfAlign::Left) {
    return std::make_unique<PdfText>(text, style, align);
}

// Figures, dates and batch numbers keep to one line in columns fitted to them; the columns of free
// text share the rest and wrap between words.
QList<PdfTableColumn> reportColumns(const ReportTable& table) {
    QList<PdfTableColumn> columns;
    for (qsizetype c = 0; c < table.headers.size(); ++c)
        columns.append({1, PdfAlign::Left, !table.textColumns.contains(c)});
    return columns;
}

PdfBlockPtr reportTable(const ReportTable& table) {
    // A table without rows becomes a grey "None" line, with no heading band.
    if (table.rows.isEmpty())
        return reportLine(QStringLiteral("None"), reportStyle(9, false, kReportGrey));
    auto grid = std::make_unique<PdfTable>(reportColumns(table), QMarginsF(5, 5, 5, 5),
                                           PdfTableRules{0, 0, 0.4, 0, kRowRule});
    std::vector<PdfBlockPtr> heading;
    for (const QString& header : table.headers)
        heading.push_back(reportLine(header, reportStyle(8, true), PdfAlign::Center));
    grid->setHeading(std::move(heading), kHeadingBand);
    const PdfTextStyle body = reportStyle(8);
    // One style object is shared by every figure label of the table rather than copied into each.
    const auto figures = std::make_shared<const PdfTextStyle>(body);
    for (const QList<ReportCell>& row : table.rows) {
        std::vector<PdfBlockPtr> cells;
        cells.reserve(size_t(table.headers.size()));
        for (qsizetype c = 0; c < table.headers.size(); ++c) {
            // A row shorter than the headers is padded with empty cells. Cells beyond the header
            // count are dropped, so every grid row has exactly one block per column.
            QString text = c < row.size() ? row.at(c).display() : QString();
            // Free-text columns get a wrapping PdfText; every other column gets a PdfLabel in the
            // shared figure style.
            if (table.textColumns.contains(c))
                cells.push_back(reportLine(text, body));
            else
                cells.push_back(std::make_unique<PdfLabel>(std::move(text), figures));
        }
        grid->addRow(std::move(cells));
    }
    return grid;
}

PdfBlockPtr reportContent(const ReportDoc& doc) {
    auto column = std::make_unique<PdfColumn>();
    // Title 20 bold, then the subtitle in grey, then 12 points of space before the summary.
    column->add(reportLine(doc.title, reportStyle(20, true)));
    column->add(reportLine(doc.subtitle, reportStyle(11, false, kReportGrey))).space(12);
    for (const auto& [label, value] : doc.summary) {
        auto line = std::make_unique<PdfRow>();
        // The label takes the free width; the bold value keeps its own width, 8 points after it.
        line->flex(reportLine(label, reportStyle(10)))
            .gap(8)
            .content(reportLine(value, reportStyle(10, true)));
        column->add(std::move(line)).space(3);
    }
    for (const ReportTable& table : doc.tables) {
        // Each table gets 14 points above its bold title and 5 below it.
        column->space(14).add(reportLine(table.title, reportStyle(12, true))).space(5);
        column->add(reportTable(table));
    }
    // The notes block and its 16-point gap appear only when there are notes.
    if (!doc.notes.isEmpty()) {
        column->space(16);
        for (const QString& note : doc.notes)
            column->add(reportLine(note, reportStyle(8, false, kReportGrey)));
    }
    return column;
}

} // namespace

// The fonts' pair for the calling thread; see the worker path in `pdf`, which uses
// pairForThisThread instead.
std::shared_ptr<const PdfLayout> ReportExport::layOut(const ReportDoc& doc, const InvoiceFonts& fonts) {
    return layOut(doc, fonts.pair());
}

std::shared_ptr<const PdfLayout> ReportExport::layOut(const ReportDoc& doc, PdfFontPair fonts) {
    PdfPageTemplate page;
    page.pageSize = QPageSize(QPageSize::A4);
    page.margins = QMarginsF(28, 28, 28, 28);
    // The footer's own text is empty, in grey 8-point type.
    page.footer = PdfPageFooter(QString(), reportStyle(8, false, kReportGrey));
    return PdfLayout::layout(std::move(fonts), std::move(page), reportContent(doc));
}

QCoro::Task<QByteArray> ReportExport::pdf(ReportDoc doc, InvoiceFonts fonts) {
    // The info is built before `doc` is moved into the worker call, because it reads the title and
    // subtitle.
    const PdfDocumentInfo info = pdfInfo(doc, QDateTime::currentDateTime());
    // A long report takes seconds: it is laid out and written on a worker, in faces made there. The
    // future is made in its own statement: a temporary inside an awaited expression is not safe with
    // every compiler we build on.
    QFuture<QByteArray> work = QtConcurrent::run(
        &backgroundPool(),
        [](const ReportDoc& d, const InvoiceFonts& f, const PdfDocumentInfo& i) {
            // The faces are made for the worker thread from the moved InvoiceFonts, since layOut's
            // fonts must belong to the thread that measures with them.
            return layOut(d, f.pairForThisThread())->toPdf(i);
        },
        std::move(doc), std::move(fonts), info);
    co_return co_await work;
}

PdfDocumentInfo ReportExport::pdfInfo(const ReportDoc& doc, const QDateTime& now) {
    // The subject, an empty field, the maker "Quillora" and the given time, in that order.
    return {subject(doc), QString(), QStringLiteral("Quillora"), now};
}

QString ReportExport::subject(const ReportDoc& doc) {
    // An empty subtitle still leaves the trailing " - ".
    return doc.title + QStringLiteral(" - ") + doc.subtitle;
}

QString ReportExport::shareFolder() {
    return PrivateFiles::exportFolder() + QStringLiteral("/reports");
}

QCoro::Task<> ReportExport::shareCsv(ReportDoc doc, std::shared_ptr<ShareSheet> sheet, QString folder) {
    // A null sheet throws before any file is built or written.
    if (!sheet)
        throw std::invalid_argument("no share sheet");
    // The text is encoded with toUtf8, so no byte-order mark is added. The share text is left
    // empty.
    SharedFile file{doc.fileBase + QStringLiteral(".csv"), csv(doc).toUtf8(), QStringLiteral("text/csv"),
                    subject(doc), QString()};
    // An empty folder argument means the shared reports folder.
    QString into = folder.isEmpty() ? shareFolder() : std::move(folder);
    QCoro::Task<> sharing = shareFile(*sheet, std::move(into), std::move(file));
    co_await std::move(sharing);
}

QCoro::Task<> ReportExport::sharePdf(ReportDoc doc, std::shared_ptr<ShareSheet> sheet, QString folder) {
    if (!sheet)
        throw std::invalid_argument("no share sheet");
    QCoro::Task<InvoiceFonts> loading = InvoiceFonts::load();
    InvoiceFonts fonts = co_await std::move(loading);
    // `doc` is copied, not moved, because its fileBase and title are still read below.
    QCoro::Task<QByteArray> rendering = pdf(doc, std::move(fonts));
    QByteArray bytes = co_await std::move(rendering);
    SharedFile file{doc.fileBase + QStringLiteral(".pdf"), std::move(bytes),
                    QStringLiteral("application/pdf"), subject(doc), QString()};
    QString into = folder.isEmpty() ? shareFolder() : std::move(folder);
    QCoro::Task<> sharing = shareFile(*sheet, std::move(into), std::move(file));
    co_await std::move(sharing);
}
