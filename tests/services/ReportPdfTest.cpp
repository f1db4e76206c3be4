// The report documents as PDF files and the two share operations, checked with poppler-utils.
#include "services/ReportExport.h"

#include "services/OverviewPdf.h"

#include "data/models/ProfitReport.h"
#include "domain/reports/ExpiryLoss.h"
#include "domain/reports/StockValuation.h"
#include "invoice/InvoiceFixtures.h"
#include "services/ShareSheet.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/pdf/PdfDocument.h"
#include "support/AwaitTask.h"
#include "support/ReportRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using invoicefixtures::pdfText;
using invoicefixtures::run;
using testsupport::awaitTask;
using testsupport::reportRow;

namespace {

// Loads the fonts once, in a function-local static, and blocks on the load task with awaitTask.
// Every rendering and layout in this file uses the same fonts, so a page count from layOut can be
// compared with the page count of a written file.
const InvoiceFonts& reportFonts() {
    static const InvoiceFonts loaded = awaitTask(InvoiceFonts::load());
    return loaded;
}

// `count` sellable batches on 5 Mar 2025, nothing expiring or expired, names built at run time.
StockValuation sellableValuation(int count) {
    std::vector<StockRow> rows;
    for (int i = 0; i < count; ++i) {
        // The quantity 5 + i % 7 cycles from 5 to 11. The expiry of 30 Jun 2027 lies far beyond
        // the 30-day window counted from 5 Mar 2025.
        StockRow row = reportRow("", "Analgesic", "", "Strips", 1, QDate(2027, 6, 30), 5 + i % 7, 4250, 3100);
        // Numbering from 1000 keeps every name at four digits for counts up to 9000, so no name is
        // a prefix of another. The search for "Medicine 1000" in the first test therefore cannot
        // match a different row.
        row.name = QStringLiteral("Medicine ") + QString::number(1000 + i);
        row.batchNo = QStringLiteral("B") + QString::number(i);
        // The batch id is set equal to the batch number, so each row is a batch of its own.
        row.batchId = row.batchNo;
        rows.push_back(row);
    }
    // The valuation is built as of midnight on 5 Mar 2025 with a window of 30. The first test
    // checks for the heading "Expiring within 30 days".
    return StockValuation::build(rows, QDateTime(QDate(2025, 3, 5), QTime(0, 0)), 30);
}

// Keeps every share request in memory instead of passing it on. When fail is set, share throws
// before appending, so requests only ever holds the hand-overs that succeeded.
struct RecordingSheet : ShareSheet {
    QList<ShareRequest> requests;
    bool fail = false;
    QCoro::Task<> share(ShareRequest request) override {
        if (fail)
            throw std::runtime_error("the share sheet failed");
        requests.append(std::move(request));
        co_return;
    }
};

class ReportPdfTest : public ::testing::Test {
protected:
    // Renders the document with the shared fonts, saves it as name.pdf in the temporary folder and
    // returns the path. It uses EXPECT rather than ASSERT because gtest's ASSERT macros can only
    // be used in functions that return void. When QUILLORA_SHOTS is set, the file is also copied
    // into that folder so it can be looked at.
    QString write(const ReportDoc& doc, const QString& name) {
        const QByteArray bytes = awaitTask(ReportExport::pdf(doc, reportFonts()));
        const QString path = m_dir.filePath(name + QStringLiteral(".pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (qEnvironmentVariableIsSet("QUILLORA_SHOTS"))
            QFile::copy(path, qEnvironmentVariable("QUILLORA_SHOTS") + u'/' + name + QStringLiteral(".pdf"));
        return path;
    }

    // A fresh temporary folder is created for each test and removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(ReportPdfTest, ALongTableRepeatsItsHeadingOnEveryPageAndEveryPageIsNumbered) {
    // 300 rows are enough to spread the table over more than three pages.
    const ReportDoc doc = ReportExport::stockValuation(sellableValuation(300));
    const QString path = write(doc, QStringLiteral("stock_value_300"));

    const QString meta = run(QStringLiteral("pdfinfo"), {path});
    // pdfinfo prints a line of the form "Pages:   N". The number is captured so it can be compared
    // with the layout's own page count.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(meta);
    ASSERT_TRUE(pages.hasMatch()) << meta.toStdString();
    const int pageCount = pages.captured(1).toInt();
    EXPECT_GT(pageCount, 3);
    EXPECT_EQ(pageCount, ReportExport::layOut(doc, reportFonts())->pageCount());
    EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts \\(A4\\)"))))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains(
        QRegularExpression(QStringLiteral("Title:\\s+Stock valuation - As of 05 Mar 2025\\n"))));
    EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Creator:\\s+Quillora\\n"))));

    const QString fontList = run(QStringLiteral("pdffonts"), {path});
    // pdffonts prints two header lines, the column names and a rule, before one line per font,
    // which is why mid(2) is taken. Exactly two fonts must be listed. In each, the encoding
    // Identity-H must be followed by "yes" in the embedded column.
    const QStringList fonts = fontList.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(fonts.size(), 2) << fontList.toStdString();
    for (const QString& font : fonts)
        EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral("Identity-H\\s+yes"))))
            << font.toStdString();

    // pdftotext ends each page with a form feed, so splitting can leave an empty piece after the
    // last page. That is why the check is at least pageCount rather than equal.
    const QStringList pageTexts = pdfText(path).split(QLatin1Char('\f'));
    ASSERT_GE(pageTexts.size(), pageCount);
    for (int page = 0; page < pageCount; ++page) {
        SCOPED_TRACE(page + 1);
        const QStringList lines = pageTexts.at(page).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // Page 1 opens with the title. Every later page must open with the repeated table heading,
        // recognised by its Medicine and Category columns.
        if (page == 0)
            EXPECT_TRUE(lines.first().contains(QStringLiteral("Stock valuation")));
        else
            EXPECT_TRUE(lines.first().contains(QStringLiteral("Medicine")) &&
                        lines.first().contains(QStringLiteral("Category")))
                << lines.first().toStdString();
        // The last non-blank line of each page is its footer, for example "Page 2 of 7".
        const QString pageOf = QStringLiteral("Page ") + QString::number(page + 1) + QStringLiteral(" of ") +
                               QString::number(pageCount);
        EXPECT_EQ(lines.last().trimmed(), pageOf);
    }
    const QString all = pdfText(path);
    // Every one of the 300 generated names must appear somewhere in the text, so no row is lost at
    // a page break.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(all.contains(QStringLiteral("Medicine ") + QString::number(1000 + i))) << i;
    // The tables without rows, and the notes at the end.
    invoicefixtures::expectInOrder(all, {QStringLiteral("Expiring within 30 days"), QStringLiteral("None"),
                                         QStringLiteral("Expired"), QStringLiteral("None"),
                                         QStringLiteral("Batches without a purchase rate are left out")});
}

TEST_F(ReportPdfTest, ADocumentWithoutNotesEndsWithItsLastTable) {
    ReportDoc doc;
    doc.title = QStringLiteral("Expiry loss");
    doc.subtitle = QStringLiteral("On 05 Mar 2025");
    doc.fileBase = QStringLiteral("expiry_loss_2025-03-05");
    doc.summary = {{QStringLiteral("Written off (cost / MRP)"), QStringLiteral("₹0.00 / ₹0.00")}};
    doc.tables = {
        ReportTable{QStringLiteral("Write-offs"), {QStringLiteral("Date"), QStringLiteral("Medicine")}, {}},
        ReportTable{QStringLiteral("Expired"),
                    {QStringLiteral("Medicine"), QStringLiteral("Qty")},
                    {{ReportCell::text(QStringLiteral("Dolo 650")), ReportCell::number(12)}}}};
    // Blank lines are dropped, so the last entries are the footer and whatever was printed just
    // before it.
    QStringList lines;
    for (const QString& line : pdfText(write(doc, QStringLiteral("no_notes"))).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line);
    ASSERT_GE(lines.size(), 3);
    // The footer is the last line and the single Dolo 650 row sits directly above it. Nothing is
    // printed between the last table and the footer.
    EXPECT_EQ(lines.at(lines.size() - 1).trimmed(), QStringLiteral("Page 1 of 1"));
    EXPECT_TRUE(lines.at(lines.size() - 2).contains(QStringLiteral("Dolo 650")))
        << lines.join(u'\n').toStdString();
    // The Write-offs table has no rows, so it prints its title followed by "None".
    invoicefixtures::expectInOrder(lines.join(u'\n'), {QStringLiteral("Write-offs"), QStringLiteral("None")});
}

// The cells of a table's rows at the given columns, in that order, as the PDF shows them.
QList<QStringList> cellsAt(const ReportTable& table, const QList<qsizetype>& columns) {
    QList<QStringList> rows;
    // row.at(c) requires every requested column index to exist in every row. display() gives the
    // same text the PDF prints for that cell.
    for (const QList<ReportCell>& row : table.rows) {
        QStringList cells;
        for (qsizetype c : columns)
            cells.append(row.at(c).display());
        rows.append(cells);
    }
    return rows;
}

TEST_F(ReportPdfTest, NoFigureDateOrBatchNumberOfAReportIsBrokenAndOnlyNamesWrap) {
    const QString longName =
        QStringLiteral("Amoxycillin and Potassium Clavulanate Dispersible Tablets IP 228.5 mg Kid");
    std::vector<StockRow> stock;
    // Expiry dates step 9 days from 20 Feb 2025: 20 Feb and 1 Mar, then 10, 19 and 28 Mar, then 6
    // Apr onward. Measured from 5 Mar with a 30-day window, the rows fall before, within and after
    // it. The prices have nine digits, which gives wide figures.
    for (int i = 0; i < 12; ++i) {
        StockRow row = reportRow("", "Pain Relief / Analgesic", "", "Strips", 1,
                                 QDate(2025, 2, 20).addDays(i * 9), 50 + i, 123456789 + i, 98765432 + i);
        row.name = longName;
        // Batch numbers such as AMXK-2024-009810 contain hyphens. A line break inside one would
        // show up as a split word.
        row.batchNo = QStringLiteral("AMXK-2024-0098%1").arg(10 + i);
        row.batchId = row.batchNo;
        stock.push_back(row);
    }
    const QDateTime day(QDate(2025, 3, 5), QTime(0, 0));
    const ReportDoc valuation = ReportExport::stockValuation(StockValuation::build(stock, day, 30));

    std::vector<WriteOff> offs;
    for (int i = 0; i < 3; ++i)
        offs.push_back(WriteOff{.batchId = QStringLiteral("WO-2023-55%1").arg(i),
                                .name = longName,
                                .batchNo = QStringLiteral("WO-2023-55%1").arg(i),
                                .unit = QStringLiteral("Strips"),
                                .expiry = QDateTime(QDate(2024, 12, 31), QTime(0, 0)),
                                .units = 7500 + i,
                                .occurredAt = QDateTime(QDate(2025, 1, 10 + i), QTime(10, 0)),
                                .mrpPaise = 87654321,
                                .costPaise = 76543210});
    // The expiry report is built one hour after the valuation's day, from the same stock plus
    // three write-offs.
    const ReportDoc expiry = ReportExport::expiry(ExpiryLoss::build(stock, day.addSecs(3600), offs));

    ProfitReport report;
    report.from = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
    report.to = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
    // Ten-digit paise amounts, negative profits and a negative margin give the widest figures with
    // a minus sign.
    for (int i = 0; i < 5; ++i)
        report.byProduct.append(ProfitRow{.key = QString::number(i),
                                          .label = longName,
                                          .qtyUnits = 120000 + i,
                                          .revenuePaise = 9876543210 + i,
                                          .costPaise = 8765432100 + i,
                                          .profitPaise = -111111110 - i,
                                          .marginBp = -1234,
                                          .unknownCostQtyUnits = 3,
                                          .unknownCostRevenuePaise = 5555555500 + i});
    const ReportDoc profit = ReportExport::profit(report);

    // Each case names a table by its index in the document and the column indexes whose displayed
    // cells must appear whole on one row of the PDF.
    const struct {
        const char* name;
        const ReportDoc& doc;
        int table;
        QList<qsizetype> figures; // the first one a text of its own in the file
    } cases[] = {
        {"valuation, sellable stock", valuation, 1, {2, 3, 4, 5, 6, 7, 8}},
        {"valuation, expired", valuation, 3, {2, 3, 4, 5, 6, 7, 8}},
        {"valuation, by category", valuation, 0, {4, 1, 2, 3}},
        {"expiry, expiring", expiry, 1, {1, 2, 3, 4, 5, 6}},
        {"expiry, write-offs", expiry, 3, {2, 0, 3, 4, 5, 6}},
        {"profit, by product", profit, 2, {2, 1, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTable& table = c.doc.tables.at(c.table);
        ASSERT_FALSE(table.rows.isEmpty());
        // Each document is written under its own fileBase, so the three documents get separate
        // files.
        const QString path = write(c.doc, c.doc.fileBase);
        const QList<invoicefixtures::PdfWord> words = invoicefixtures::pdfWords(path);
        // Every chosen cell of every row must appear unbroken in the PDF's words.
        invoicefixtures::expectRowsWhole(words, cellsAt(table, c.figures));
        // The words are gathered as plain text so that each heading word and each word of the long
        // name can be looked up below.
        QStringList seen;
        for (const invoicefixtures::PdfWord& w : words)
            seen.append(w.text);
        // Headings and names may wrap, but only between words. (A table without rows shows "None".)
        for (const ReportTable& t : c.doc.tables)
            for (const QString& heading : t.rows.isEmpty() ? QStringList() : t.headers)
                for (const QString& word : heading.split(QLatin1Char(' ')))
                    EXPECT_TRUE(seen.contains(word)) << word.toStdString();
        for (const QString& word : longName.split(QLatin1Char(' ')))
            EXPECT_TRUE(seen.contains(word)) << word.toStdString();
    }
}

TEST(ReportShareTest, TheCsvIsWrittenIntoThePrivateFolderAndHandedOverWithTypeAndSubject) {
    QTemporaryDir dir;
    // The private/reports folder does not exist beforehand, so sharing has to create it.
    const QString folder = dir.filePath(QStringLiteral("private/reports"));
    auto sheet = std::make_shared<RecordingSheet>();
    const ReportDoc doc = ReportExport::stockValuation(sellableValuation(3));
    // Sharing the same document twice must still leave a single file (checked below), so the
    // second write replaces the first under the same name.
    awaitTask(ReportExport::shareCsv(doc, sheet, folder));
    awaitTask(ReportExport::shareCsv(doc, sheet, folder));

    ASSERT_EQ(sheet->requests.size(), 2);
    const ShareRequest& request = sheet->requests.last();
    ASSERT_EQ(request.files.size(), 1);
    const QString path = request.files.first();
    EXPECT_TRUE(path.startsWith(folder + u'/'));
    EXPECT_TRUE(path.endsWith(QStringLiteral("stock_value_2025-03-05.csv")));
    EXPECT_EQ(request.mimeType, QStringLiteral("text/csv"));
    EXPECT_EQ(request.subject, QStringLiteral("Stock valuation - As of 05 Mar 2025"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes must equal the CSV text encoded as UTF-8, with nothing in front of it.
    EXPECT_EQ(file.readAll(), ReportExport::csv(doc).toUtf8()); // no byte-order mark
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // All nine permission bits are masked, so the comparison only passes when the folder has rwx
    // for its owner and none for group or others, that is 0700.
    EXPECT_EQ(QFileInfo(folder).permissions() & (owner | others), owner);

    // The PDF goes to the same folder under the same file base, with a .pdf suffix.
    awaitTask(ReportExport::sharePdf(doc, sheet, folder));
    ASSERT_EQ(sheet->requests.size(), 3);
    EXPECT_TRUE(sheet->requests.last().files.first().endsWith(QStringLiteral("/stock_value_2025-03-05.pdf")));
    EXPECT_EQ(sheet->requests.last().mimeType, QStringLiteral("application/pdf"));

    sheet->fail = true;
    // An exception thrown by the sheet reaches the caller unchanged. A null sheet is refused with
    // invalid_argument.
    EXPECT_THROW(awaitTask(ReportExport::shareCsv(doc, sheet, folder)), std::runtime_error);
    EXPECT_THROW(awaitTask(ReportExport::shareCsv(doc, nullptr, folder)), std::invalid_argument);
}

// The overview with `count` categories of one to `count` products, largest first.
StockOverview overviewOf(int count) {
    StockOverview overview;
    overview.products = 42;
    overview.stockValue = 123456.5;
    overview.expiringCount = 3;
    overview.expiredCount = 1;
    overview.lowStockCount = 2;
    // Counting down means category i holds i products. For count 10 the list runs Category 10: 10
    // down to Category 1: 1.
    for (int i = count; i >= 1; --i)
        overview.categories.append({QStringLiteral("Category ") + QString::number(i), i});
    return overview;
}

TEST(OverviewPdfTest, EveryCategoryIsListedAndAManyFlowOntoAnotherPage) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("reports"));
    auto sheet = std::make_shared<RecordingSheet>();
    // The currency is passed as the text "Rs ". The stock value 123456.5 is then expected as "Rs
    // 1,23,456.50", in Indian digit grouping.
    awaitTask(OverviewPdf::share(overviewOf(10), QStringLiteral("Rs "), sheet, folder));
    ASSERT_EQ(sheet->requests.size(), 1);
    const QString path = sheet->requests.at(0).files.at(0);
    // Unlike the report exports, the overview is always shared under the fixed name
    // quillora_report.pdf.
    EXPECT_EQ(path, QDir(folder).filePath(QStringLiteral("quillora_report.pdf")));
    EXPECT_EQ(sheet->requests.at(0).mimeType, QStringLiteral("application/pdf"));
    const QString text = pdfText(path);
    invoicefixtures::expectInOrder(
        text, {QStringLiteral("Medicine Stock Report"), QStringLiteral("Total medicines: 42"),
               QStringLiteral("Stock value: Rs 1,23,456.50"), QStringLiteral("Expiring soon: 3"),
               QStringLiteral("Expired: 1"), QStringLiteral("Low stock: 2"), QStringLiteral("By category"),
               QStringLiteral("Category 10: 10"), QStringLiteral("Category 9: 9"),
               QStringLiteral("Category 1: 1")});
    // pdftotext ends each page with a form feed, so exactly one form feed means exactly one page.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 1); // one page

    // With 60 categories the list no longer fits on one page and must run onto a second.
    const std::shared_ptr<const PdfLayout> layout =
        OverviewPdf::layOut(overviewOf(60), QStringLiteral("₹"), reportFonts());
    ASSERT_EQ(layout->pageCount(), 2);
    const QString many = dir.filePath(QStringLiteral("many.pdf"));
    QFile file(many);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The layout is written straight to a file, without going through share, so the two-page
    // result can be read back.
    file.write(layout->toPdf({OverviewPdf::kTitle, QString(), QStringLiteral("Quillora"), QDateTime()}));
    file.close();
    const QStringList pages = pdfText(many).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    // The largest category comes first, on page 1. The smallest, Category 1, lands on page 2.
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("Category 60: 60")));
    EXPECT_TRUE(pages.at(1).contains(QStringLiteral("Category 1: 1")));
    if (qEnvironmentVariableIsSet("QUILLORA_SHOTS"))
        QFile::copy(many, qEnvironmentVariable("QUILLORA_SHOTS") + QStringLiteral("/quillora_report_60.pdf"));

    // A failing sheet makes share throw, even for a one-category overview.
    sheet->fail = true;
    EXPECT_THROW(awaitTask(OverviewPdf::share(overviewOf(1), QStringLiteral("₹"), sheet, folder)),
                 std::runtime_error);
}

} // namespace
