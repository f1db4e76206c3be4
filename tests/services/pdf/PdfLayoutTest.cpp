/*
 * Lays out PDF pages through PdfLayout and checks each result two ways: from the layout itself
 * (page count, band kinds per page, page sizes) and from the written PDF. The PDF is read back
 * with pdftotext or from its inflated content streams. Small helpers build text blocks in one
 * shared style and tables with a shaded heading row, and the fonts are loaded once and shared by
 * every test. The tests cover headings repeated over pages, rows taller than a page, fitted
 * columns that keep figures whole, vertical centring in cells, unbounded-height pages and their
 * limit, text wrapping that measures once, and glyph positions in whole 64ths of a point.
 */
#include "../invoice/InvoiceFixtures.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/pdf/PdfColumn.h"
#include "services/pdf/PdfDocument.h"
#include "services/pdf/PdfPageFooter.h"
#include "services/pdf/PdfRow.h"
#include "services/pdf/PdfTable.h"
#include "services/pdf/PdfText.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Waits on the async font loader only on the first call; the function-local static then hands the
// same loaded pair to every later test without loading again.
PdfFontPair fonts() {
    static const InvoiceFonts loaded = testsupport::awaitTask(InvoiceFonts::load());
    return loaded.pair();
}

// Every helper-made text block uses this 9-point black style, so tests that compare against its
// line height or the drawn font size of 9 × 64 depend on it.
const PdfTextStyle style{9, Qt::black, false, 0};

PdfBlockPtr text(const QString& value) {
    return std::make_unique<PdfText>(value, style);
}

// Builds a table with a left-aligned and a right-aligned column, a light-grey heading row, and
// `rows` body rows of a label and a number. For example, rows = 3 gives 'Row 0'/'0', 'Row 1'/'100'
// and 'Row 2'/'200'.
std::unique_ptr<PdfTable> table(int rows) {
    auto t = std::make_unique<PdfTable>(QList<PdfTableColumn>{{1, PdfAlign::Left}, {2, PdfAlign::Right}},
                                        QMarginsF(3, 3, 3, 3), PdfTableRules{0.6, 0, 0.3, 0, Qt::gray});
    std::vector<PdfBlockPtr> heading;
    heading.push_back(text(QStringLiteral("Name")));
    heading.push_back(text(QStringLiteral("Value")));
    t->setHeading(std::move(heading), Qt::lightGray);
    for (int i = 0; i < rows; ++i) {
        std::vector<PdfBlockPtr> row;
        row.push_back(text(QStringLiteral("Row %1").arg(i)));
        row.push_back(text(QString::number(i * 100)));
        t->addRow(std::move(row));
    }
    return t;
}

// The 120 rows cannot fit one page, so the table is split and the test expects at least three
// pages. It then checks the band list of each page and the footer calls.
TEST(PdfLayoutTest, TableOverPagesRepeatsItsHeadingAndFootersKnowThePageCount) {
    PdfPageTemplate page;
    page.margins = QMarginsF(28, 28, 28, 28);
    QList<std::pair<int, int>> footers;
    // Only calls that carry a page count above 0 are recorded, so the expectation below sees only
    // calls made once the count is known.
    page.footer = [&footers](int n, int m) -> PdfBlockPtr {
        if (m > 0)
            footers.append({n, m});
        return text(QStringLiteral("Page %1 of %2").arg(n).arg(m));
    };
    auto content = std::make_unique<PdfColumn>();
    content->add(text(QStringLiteral("Title"))).space(10);
    content->add(table(120));
    const auto layout = PdfLayout::layout(fonts(), page, std::move(content));

    ASSERT_GE(layout->pageCount(), 3);
    for (int p = 0; p < layout->pageCount(); ++p) {
        SCOPED_TRACE(p);
        const QList<PdfBand::Kind> kinds = layout->bandKinds(p);
        // Each page after the first starts with the repeated heading row; no page starts with space.
        EXPECT_EQ(kinds.at(p == 0 ? 2 : 0), PdfBand::Kind::Heading);
        EXPECT_NE(kinds.first(), PdfBand::Kind::Space);
        EXPECT_EQ(kinds.count(PdfBand::Kind::Heading), 1);
    }
    QList<std::pair<int, int>> expected;
    for (int n = 1; n <= layout->pageCount(); ++n)
        expected.append({n, layout->pageCount()});
    // Each page number from 1 up gets exactly one recorded footer built with the final page count,
    // in page order.
    EXPECT_EQ(footers, expected);
}

// The 400-line cell makes a row that no page can hold. The test expects the layout to still end
// with a fixed page count and the following text on its own page.
TEST(PdfLayoutTest, RowTallerThanAPageIsPlacedOnceAndLayoutEnds) {
    PdfPageTemplate page;
    page.margins = QMarginsF(28, 28, 28, 28);
    auto t = table(2);
    QStringList many;
    for (int i = 0; i < 400; ++i)
        many << QStringLiteral("line %1").arg(i);
    std::vector<PdfBlockPtr> tall;
    tall.push_back(text(many.join(QLatin1Char('\n'))));
    tall.push_back(text(QStringLiteral("x")));
    t->addRow(std::move(tall));
    auto content = std::make_unique<PdfColumn>();
    content->add(std::move(t));
    content->add(text(QStringLiteral("after")));
    const auto layout = PdfLayout::layout(fonts(), page, std::move(content));

    // Page 1: heading and two rows; page 2: heading and the clipped tall row; page 3: the text.
    EXPECT_EQ(layout->pageCount(), 3);
    EXPECT_EQ(layout->bandKinds(1), (QList<PdfBand::Kind>{PdfBand::Kind::Heading, PdfBand::Kind::Content}));
}

// With unboundedHeight the page height follows the content, not the 100-point page size. The
// expected height adds the top margin, the 100-point space, two text lines, the row at its
// 30-point spacer's height (cross-aligned to the bottom) and the bottom margin.
TEST(PdfLayoutTest, UnboundedPageIsExactlyContentPlusMargins) {
    PdfPageTemplate page;
    page.pageSize = QPageSize(QSizeF(226.77, 100), QPageSize::Point, QString(), QPageSize::ExactMatch);
    page.margins = QMarginsF(8.5, 11.34, 8.5, 22.68);
    page.unboundedHeight = true;
    auto content = std::make_unique<PdfColumn>();
    content->space(100).add(text(QStringLiteral("one\ntwo")));
    auto row = std::make_unique<PdfRow>(PdfRow::Cross::Bottom);
    row->flex(text(QStringLiteral("left"))).fixed(40, std::make_unique<PdfSpacer>(40, 30));
    content->add(std::move(row));
    // The line height comes from the same fonts and style, so the expected height follows the real
    // font metrics.
    PdfMeasure measure(fonts());
    const double lineHeight = measure.lineHeight(style);
    const auto layout = PdfLayout::layout(fonts(), page, std::move(content));

    ASSERT_EQ(layout->pageCount(), 1);
    EXPECT_NEAR(layout->pageLayout(0).fullRect(QPageLayout::Point).height(),
                11.34 + 100 + 2 * lineHeight + 30 + 22.68, 1e-6);
}

// Thirty blocks, each followed by 40 points of space, run far past maxHeight. The page is expected
// to break onto more pages, none taller than 500 points.
TEST(PdfLayoutTest, UnboundedPageOverThePageLimitContinuesOnMorePages) {
    PdfPageTemplate page;
    page.pageSize = QPageSize(QSizeF(226.77, 100), QPageSize::Point, QString(), QPageSize::ExactMatch);
    page.unboundedHeight = true;
    page.maxHeight = 500;
    auto content = std::make_unique<PdfColumn>();
    for (int i = 0; i < 30; ++i)
        content->add(text(QStringLiteral("block %1").arg(i))).space(40);
    const auto layout = PdfLayout::layout(fonts(), page, std::move(content));

    EXPECT_GT(layout->pageCount(), 1);
    for (int p = 0; p < layout->pageCount(); ++p)
        EXPECT_LE(layout->pageLayout(p).fullRect(QPageLayout::Point).height(), 500);
}

// Lays the same paragraph out at three widths and expects no new shaping after the natural width
// is taken. The paragraph has a plain run and a bold run.
TEST(PdfLayoutTest, TextIsMeasuredOnceAndWrapsAtWords) {
    PdfMeasure measure(fonts());
    PdfText paragraph(QStringLiteral("Paracetamol 650 mg Tablet"), style);
    paragraph.add(QStringLiteral(" strip"), style.withBold());
    const double firstRun = measure.width(QStringLiteral("Paracetamol 650 mg Tablet"), style);
    const double natural = paragraph.naturalWidth(measure);
    const qint64 shaped = measure.shapedCount();

    // One point wider than the natural width, the whole paragraph fits one line, so its height
    // equals one line height.
    EXPECT_EQ(paragraph.layout(measure, natural + 1), measure.lineHeight(style));
    EXPECT_EQ(paragraph.lineCount(), 1);
    paragraph.layout(measure, firstRun + 1); // the bold run goes on to the second line
    EXPECT_EQ(paragraph.lineCount(), 2);
    paragraph.layout(measure, 5); // narrower than any word: words are cut, never lost
    EXPECT_GT(paragraph.lineCount(), 5);
    // None of the three layouts above raised the shaped count, so every run was shaped at most
    // once, up to the natural-width call.
    EXPECT_EQ(measure.shapedCount(), shaped);
}

// The words of a PDF with the top of each, from pdftotext's bounding boxes.
QList<std::pair<QString, double>> wordTops(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess process;
    // With -bbox and '-' as its output, pdftotext prints HTML to standard output, one <word>
    // element per word with its box. The wait is capped at 30 s so a stuck tool fails the test
    // instead of hanging it.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<std::pair<QString, double>> words;
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        words.append({m.captured(2), m.captured(1).toDouble()});
    return words;
}

// The PDF written into a file of the folder, for the poppler tools.
QString writePdf(const QTemporaryDir& dir, const QByteArray& pdf) {
    // The file is not closed here. QFile's destructor closes it when the function returns, which
    // flushes the bytes before the caller hands the path to the tools.
    const QString path = dir.filePath(QStringLiteral("table.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    return path;
}

// A stock table as the reports print it: two columns of names that wrap, and figures, dates and
// batch numbers in fitted columns.
std::unique_ptr<PdfTable> stockTable(const QStringList& headings, const QList<QStringList>& rows) {
    // The first two columns are plain, so their names wrap. The third field is true from column 2
    // on, which marks the figure columns, and from column 4 on the figures are also right-aligned.
    // With the nine headings below, Batch and Expiry are fitted left-aligned and the five amount
    // columns are fitted right-aligned.
    QList<PdfTableColumn> columns;
    for (qsizetype c = 0; c < headings.size(); ++c)
        columns.append({1, c >= 4 ? PdfAlign::Right : PdfAlign::Left, c >= 2});
    auto t =
        std::make_unique<PdfTable>(columns, QMarginsF(5, 5, 5, 5), PdfTableRules{0, 0, 0.4, 0, Qt::gray});
    const PdfTextStyle cell{8, Qt::black, false, 0};
    std::vector<PdfBlockPtr> heading;
    for (const QString& h : headings)
        heading.push_back(std::make_unique<PdfText>(h, cell.withBold(), PdfAlign::Center));
    t->setHeading(std::move(heading), Qt::lightGray);
    for (const QStringList& row : rows) {
        std::vector<PdfBlockPtr> cells;
        for (const QString& value : row)
            cells.push_back(std::make_unique<PdfText>(value, cell));
        t->addRow(std::move(cells));
    }
    return t;
}

TEST(PdfLayoutTest, FittedColumnsKeepEveryFigureWholeAndOnlyNamesWrap) {
    const QStringList headings{
        QStringLiteral("Medicine"),      QStringLiteral("Category"), QStringLiteral("Batch"),
        QStringLiteral("Expiry"),        QStringLiteral("Qty"),      QStringLiteral("Cost/unit"),
        QStringLiteral("Value at cost"), QStringLiteral("MRP/unit"), QStringLiteral("Value at MRP")};
    // The name is long enough that it must wrap within the width left over after the fitted
    // columns.
    const QString name =
        QStringLiteral("Amoxycillin and Potassium Clavulanate Dispersible Tablets IP 228.5 mg Kid");
    QList<QStringList> rows;
    // The row index is appended to each of the seven figures, so each figure is unique and can be
    // traced back to its row.
    for (int i = 0; i < 3; ++i)
        rows.append({QStringLiteral("AMXK-2024-00987%1").arg(i), QStringLiteral("2027-12-3%1").arg(i),
                     QStringLiteral("12345%1").arg(i), QStringLiteral("987654.2%1").arg(i),
                     QStringLiteral("1234567890.1%1").arg(i), QStringLiteral("999999.9%1").arg(i),
                     QStringLiteral("2345678901.2%1").arg(i)});
    QList<QStringList> cells;
    for (const QStringList& figures : rows)
        cells.append(QStringList{name, QStringLiteral("Pain Relief / Analgesic")} + figures);
    PdfPageTemplate page;
    page.margins = QMarginsF(28, 28, 28, 28);
    QTemporaryDir dir;
    const QString path =
        writePdf(dir, PdfLayout::layout(fonts(), page, stockTable(headings, cells))->toPdf({}));

    // Each figure is one word, and the figures of a row stand on one line, within the page.
    const QList<invoicefixtures::PdfWord> words = invoicefixtures::pdfWords(path);
    invoicefixtures::expectRowsWhole(words, rows);
    QSet<double> nameTops;
    QStringList seen;
    for (const invoicefixtures::PdfWord& w : words) {
        // 595.28 points is the A4 width. With the 28-point right margin every word must end by
        // 567.28, plus half a point of tolerance.
        EXPECT_LE(w.xMax, 595.28 - 28 + 0.5) << w.text.toStdString();
        seen.append(w.text);
        // Only the words of the long name add their top to the set, so its size counts the
        // distinct lines the name takes over all rows.
        if (name.split(QLatin1Char(' ')).contains(w.text))
            nameTops.insert(w.yMin);
    }
    // Heading words and the words of the names are never cut; the long name does wrap.
    for (const QString& word : (headings.join(QLatin1Char(' ')) + QLatin1Char(' ') + name +
                                QStringLiteral(" Pain Relief / Analgesic"))
                                   .split(QLatin1Char(' ')))
        EXPECT_TRUE(seen.contains(word)) << word.toStdString();
    EXPECT_GT(nameTops.size(), 3); // three rows, each name over more than one line

    // Read as a page, each row's figures keep to one text line.
    const QStringList lines = invoicefixtures::pdfText(path).split(QLatin1Char('\n'));
    for (const QStringList& row : rows) {
        // Finds the text line holding the row's batch number. Every other figure of that row must
        // be on the same line, which would fail if any fitted column wrapped.
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&row](const QString& l) { return l.contains(row.at(0)); });
        ASSERT_NE(line, lines.end()) << row.at(0).toStdString();
        for (const QString& figure : row)
            EXPECT_TRUE(line->contains(figure)) << line->toStdString() << " lacks " << figure.toStdString();
    }
}

// A cell of sixty 9s is wider than the page itself, in three columns. The layout must still give
// one page, and no word may pass the right margin.
TEST(PdfLayoutTest, FiguresWiderThanThePageStillLayOutWithinIt) {
    const QString wide = QStringLiteral("9").repeated(60);
    const QStringList headings{QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("A"),
                               QStringLiteral("B"), QStringLiteral("C")};
    PdfPageTemplate page;
    page.margins = QMarginsF(28, 28, 28, 28);
    const auto layout = PdfLayout::layout(
        fonts(), page, stockTable(headings, {{QStringLiteral("x"), QStringLiteral("y"), wide, wide, wide}}));
    EXPECT_EQ(layout->pageCount(), 1);
    QTemporaryDir dir;
    for (const invoicefixtures::PdfWord& w : invoicefixtures::pdfWords(writePdf(dir, layout->toPdf({}))))
        EXPECT_LE(w.xMax, 595.28 - 28 + 0.5) << w.text.toStdString();
}

TEST(PdfLayoutTest, CentredCellsSitInTheMiddleOfTheirRowAndTheFooterCountsPages) {
    // Without centring, the one-line cell shares its top with 'top'. With centring it moves level
    // with 'middle', the second of the three lines beside it.
    for (const bool centred : {false, true}) {
        SCOPED_TRACE(centred);
        auto t = std::make_unique<PdfTable>(QList<PdfTableColumn>{{1, PdfAlign::Left}, {1, PdfAlign::Right}},
                                            QMarginsF(3, 3, 3, 3), PdfTableRules{});
        if (centred)
            t->centreCellsVertically();
        std::vector<PdfBlockPtr> row;
        row.push_back(text(QStringLiteral("top\nmiddle\nbottom")));
        row.push_back(text(QStringLiteral("single")));
        t->addRow(std::move(row));
        PdfPageTemplate page;
        page.margins = QMarginsF(28, 28, 28, 28);
        // The footer puts these words on one side and a page text on the other. The tops of 'Left'
        // and 'Page' must match, so both sit on one line, and 'of' shows the count was written.
        page.footer = PdfPageFooter(QStringLiteral("Left words"), style);
        const auto layout = PdfLayout::layout(fonts(), page, std::move(t));
        QMap<QString, double> top;
        for (const auto& [w, y] : wordTops(layout->toPdf({})))
            top[w] = y;
        EXPECT_NEAR(top.value(QStringLiteral("single")),
                    centred ? top.value(QStringLiteral("middle")) : top.value(QStringLiteral("top")), 0.5);
        EXPECT_NEAR(top.value(QStringLiteral("Left")), top.value(QStringLiteral("Page")), 0.5);
        EXPECT_TRUE(top.contains(QStringLiteral("of")));
    }
    // pageOf builds the footer's page text from a page number and a count.
    EXPECT_EQ(PdfPageFooter::pageOf(2, 15), QStringLiteral("Page 2 of 15"));
}

// The page contents of a PDF: its streams that draw text, inflated (Qt's writer compresses them).
QList<QByteArray> pageContents(const QByteArray& pdf) {
    QList<QByteArray> contents;
    static const QByteArray kStart = "stream\n";
    static const QByteArray kEnd = "\nendstream";
    // Walks each 'stream\n' marker and takes the bytes back to the nearest 'obj' before it as the
    // stream's dictionary.
    for (qsizetype at = pdf.indexOf(kStart); at >= 0; at = pdf.indexOf(kStart, at)) {
        const QByteArray dictionary = pdf.mid(pdf.lastIndexOf("obj", at), at - pdf.lastIndexOf("obj", at));
        at += kStart.size();
        const qsizetype end = pdf.indexOf(kEnd, at);
        // A stream with no end marker stops the walk.
        if (end < 0)
            break;
        // Only Flate-compressed streams whose dictionary has no /Subtype are inflated; the others
        // are passed over.
        if (dictionary.contains("/FlateDecode") && !dictionary.contains("/Subtype")) {
            const QByteArray zipped = pdf.mid(at, end - at);
            // qUncompress wants the size first; a guess it outgrows is enough.
            const quint32 guess = quint32(zipped.size()) * 8;
            // These four bytes are the big-endian length that qUncompress reads before the zlib
            // data. For example, 1,000 zipped bytes give a guess of 8,000.
            const char size[4] = {char(guess >> 24), char(guess >> 16), char(guess >> 8), char(guess)};
            const QByteArray inflated = qUncompress(QByteArray(size, 4) + zipped);
            // Only streams that show text with Tj are kept, so a single page of text yields a
            // single entry.
            if (inflated.contains(" Tj"))
                contents.append(inflated);
        }
        // The walk resumes after endstream, so the next search never starts inside this stream's
        // bytes.
        at = end + kEnd.size();
    }
    return contents;
}

// Text goes into a PDF in 64ths of a point, at whole positions: the writer writes each glyph's step from
// the one before with nine decimals unless it is whole, so a page of text is shorter and compresses
// faster. Every step is whole, and each face is set at 64 times its size (scaled back by the matrix).
TEST(PdfLayoutTest, TextIsPlacedAtWholeSixtyFourthsOfAPoint) {
    PdfPageTemplate page;
    // Margins and a size that put the text at no whole point.
    page.margins = QMarginsF(28.3, 28.7, 28, 28);
    const PdfTextStyle small{7.5, Qt::black, false, 0};
    const QString line = QStringLiteral("Paracetamol 650 mg Tablet");
    // The bold 7.5-point style adds a second face size, and the rupee sign adds a glyph outside
    // Latin-1.
    const QString price = QStringLiteral("\u20B91,234.50 incl. GST");
    auto content = std::make_unique<PdfColumn>();
    content->add(text(line)).add(std::make_unique<PdfText>(price, small.withBold()));
    const QList<QByteArray> contents =
        pageContents(PdfLayout::layout(fonts(), page, std::move(content))->toPdf({}));
    // Both lines fit on one page, so exactly one text-drawing stream is expected.
    ASSERT_EQ(contents.size(), 1);
    const QString drawn = QString::fromLatin1(contents.at(0));

    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    // Each Td moves the text position by its two operands. Both must be whole numbers, which, with
    // faces set at 64 times their size, means whole 64ths of a point.
    static const QRegularExpression stepOp(QStringLiteral("(\\S+) (\\S+) Td"));
    int steps = 0;
    for (const QRegularExpressionMatch& m : stepOp.globalMatch(drawn)) {
        ++steps;
        EXPECT_TRUE(whole.match(m.captured(1)).hasMatch() && whole.match(m.captured(2)).hasMatch())
            << m.captured(0).toStdString();
    }
    // One Td is expected per glyph drawn. Spaces draw none, so they are removed from both strings
    // before counting.
    EXPECT_EQ(steps, QString(line + price).remove(QLatin1Char(' ')).size()) << "a step for each glyph drawn";
    static const QRegularExpression sizeOp(QStringLiteral("/F[0-9]+ (\\S+) Tf"));
    QSet<QString> sizes;
    for (const QRegularExpressionMatch& m : sizeOp.globalMatch(drawn))
        sizes.insert(m.captured(1));
    // The 9-point and 7.5-point faces must show as 576 and 480, which is 64 times each size.
    EXPECT_EQ(sizes, (QSet<QString>{QString::number(9 * 64), QString::number(7.5 * 64)}));
}

} // namespace
