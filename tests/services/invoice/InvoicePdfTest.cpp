/*
 * Renders the fixture bills to PDF with fonts shared across the tests and checks the files with
 * the poppler command-line tools. pdfinfo gives the page count, size and metadata; pdffonts lists
 * the embedded faces; pdftotext gives the reading-order text and word boxes; and pdftoppm gives
 * rasterised pages that are sampled for red. Each test writes its files into the fixture's
 * temporary folder through write() and reads them back through these tools. Print jobs from
 * buildForPrint are also checked through their page formats and per-page layouts. A separate test
 * covers the file names made from invoice numbers.
 */
#include "services/invoice/InvoicePdf.h"
#include "InvoiceFixtures.h"
#include "support/AwaitTask.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace invoicefixtures;

namespace {

// The static is loaded on first use and kept for the rest of the run, so the font files are read
// once for every test in this file.
const InvoiceFonts& fonts() {
    static const InvoiceFonts loaded = testsupport::awaitTask(InvoiceFonts::load());
    return loaded;
}

class InvoicePdfTest : public ::testing::Test {
protected:
    // Writes the bill's PDF and returns the file's path.
    QString write(const Json& json, InvoiceLayout layout, const QString& name) {
        // build turns the parsed bill, the shared fonts and the layout into the finished PDF
        // bytes, which are written to disk unchanged.
        const QByteArray bytes = testsupport::awaitTask(InvoicePdf::build(bill(json), fonts(), layout));
        // Each test gets a fresh temporary folder, so names only need to differ within one test. A
        // repeated name inside a test would overwrite the earlier file.
        const QString path = m_dir.filePath(name + QStringLiteral(".pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The page texts in reading order; no-break spaces read as blanks.
    static QString text(const QString& path) { return pdfText(path); }

    // Per page, the pixels in the middle of the page (away from the red cancellation sentence)
    // that are clearly red.
    QList<int> reddishPixels(const QString& path) {
        // pdftoppm writes one prefix-N.png per page; the loop below reads these until one is
        // missing.
        const QString prefix = m_dir.filePath(QStringLiteral("page"));
        (void)run(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), path, prefix});
        QList<int> counts;
        // The first page number with no image ends the loop, so a run that wrote nothing gives an
        // empty list.
        for (int page = 1;; ++page) {
            const QImage image(prefix + QStringLiteral("-%1.png").arg(page));
            if (image.isNull())
                break;
            int count = 0;
            // Only the middle third of the rows is scanned. For a 351-pixel page that is rows 117
            // through 233, which stays clear of the cancellation sentence printed lower down.
            for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // A pixel counts when its red exceeds both green and blue by more than 20. For
                    // example, (200, 150, 150) counts, but (200, 190, 150) does not.
                    count += c.red() > c.green() + 20 && c.red() > c.blue() + 20;
                }
            counts.append(count);
            // Each image is removed after counting, so a later call with the same prefix on a PDF
            // with fewer pages cannot read a stale page.
            QFile::remove(prefix + QStringLiteral("-%1.png").arg(page));
        }
        return counts;
    }

    static QString info(const QString& path) { return run(QStringLiteral("pdfinfo"), {path}); }

    // The folder and all the PDFs in it are deleted when the fixture is destroyed after each test.
    QTemporaryDir m_dir;
};

// Each character outside ASCII letters, digits and hyphens becomes exactly one hyphen. So "A / B"
// gives "A---B", and the six characters of the fifth case give six hyphens after "Invoice-". The
// number is cut to 150 characters before the "-80mm" suffix and ".pdf" are added.
TEST(InvoicePdfFileNameTest, KeepsLettersDigitsAndHyphensOneForOne) {
    const struct {
        QString invoiceNo;
        InvoiceLayout layout;
        QString expected;
    } cases[] = {
        {"24-25/0007", InvoiceLayout::a4, "Invoice-24-25-0007.pdf"},
        {"24-25/0007", InvoiceLayout::receipt80, "Invoice-24-25-0007-80mm.pdf"},
        {"A / B", InvoiceLayout::a4, "Invoice-A---B.pdf"},
        {"", InvoiceLayout::a4, "Invoice-.pdf"},
        {QStringLiteral("₹é.\\:*"), InvoiceLayout::a4, "Invoice-------.pdf"},
        {QString(400, QLatin1Char('7')), InvoiceLayout::receipt80,
         "Invoice-" + QString(150, QLatin1Char('7')) + "-80mm.pdf"},
    };
    for (const auto& c : cases) {
        // The trace names the failing case by its invoice number.
        SCOPED_TRACE(c.invoiceNo.toStdString());
        Bill b;
        b.invoiceNo = c.invoiceNo;
        EXPECT_EQ(InvoicePdf::fileName(b, c.layout), c.expected);
    }
}

TEST_F(InvoicePdfTest, GstIntraStateInvoiceHoldsItsPartsInOrderInTwoEmbeddedSubsetFonts) {
    const QString path = write(json(QStringLiteral("gst_intra")), InvoiceLayout::a4, "intra");
    const QString meta = info(path);
    // pdfinfo's page count line must read exactly 1, followed by a newline, so that 10 or 11 pages
    // do not match.
    EXPECT_TRUE(meta.contains(QRegularExpression("Pages:\\s+1\\n"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)")));
    EXPECT_TRUE(meta.contains(QRegularExpression("Title:\\s+Invoice 24-25/0007\\n")));
    EXPECT_TRUE(meta.contains(QRegularExpression("Creator:\\s+Quillora\\n")));

    const QString fontList = run(QStringLiteral("pdffonts"), {path});
    // pdffonts prints two heading lines before one line per font, so mid(2) leaves only the font
    // rows.
    const QStringList rows = fontList.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 2) << fontList.toStdString();
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("GoogleSansFlex-")));
    EXPECT_TRUE(rows.at(1).startsWith(QStringLiteral("GoogleSansFlex-")));
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(QRegularExpression("Identity-H\\s+yes"))) << row.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Subsets: each embedded face is named with a six-letter subset tag.
    EXPECT_EQ(bytes.count("/FontName /"), 2);
    EXPECT_TRUE(QString::fromLatin1(bytes).contains(
        QRegularExpression("/FontName /[A-Z]{6}\\+GoogleSansFlex-Regular")));
    // The XMP metadata escapes the ampersand of the seller name, so the raw bytes hold &amp; in
    // the creator entry.
    EXPECT_TRUE(bytes.contains("<dc:creator><rdf:Seq><rdf:li>Sri Sai Medical &amp; General Stores LLP"));

    // expectInOrder only needs each text after the previous one. The list therefore fixes the
    // reading order of the page's parts without pinning positions, and repeated entries such as
    // "Total" and "75.46" each match a later occurrence.
    expectInOrder(text(path), {"Sri Sai Medical & General Stores LLP",
                               "TAX INVOICE",
                               "Sri Sai Medicals",
                               "Invoice No.: 24-25/0007",
                               "Date: 05 Mar 2026, 03:07 PM",
                               "GSTIN: 29ABCDE1234F1Z5",
                               "Payment: Cash",
                               "State: 29 - Karnataka",
                               "FSSAI Lic. No.: 11224999000123",
                               "BILL TO",
                               "PLACE OF SUPPLY",
                               "Anand Kumar",
                               "29 - Karnataka",
                               "Phone: 98450 12345",
                               "Intra-state supply (CGST + SGST)",
                               "Reverse charge: No",
                               "Taxable",
                               "Amount",
                               "Paracetamol 650 mg Tablet",
                               "25",
                               "48.00",
                               "1 strip + 10 tablets · MRP per strip",
                               "2 strips · MRP per strip",
                               "1 bottle · MRP per bottle",
                               "Dolo 650 Strip",
                               "Total tax",
                               "MRP value",
                               "₹1,367.93",
                               "5% (2.5%+2.5%)",
                               "Discount",
                               "-₹80.34",
                               "18% (9%+9%)",
                               "Taxable value",
                               "CGST",
                               "Total",
                               "1,136.67",
                               "75.46",
                               "75.46",
                               "150.92",
                               "SGST",
                               "Round off",
                               "+₹0.41",
                               "Total",
                               "₹1,288.00",
                               "Amount in words: Rupees One Thousand Two Hundred Eighty Eight Only",
                               "For Sri Sai Medical & General Stores LLP",
                               "Thank you. Get well soon!",
                               "Authorised signatory",
                               "This is a computer-generated invoice.",
                               "Page 1 of 1"});
    // A bill that is not cancelled carries no cancellation sentence anywhere in its text.
    EXPECT_FALSE(text(path).contains(QStringLiteral("cancelled")));
}

TEST_F(InvoicePdfTest, InterStateAndSellerWithoutGstinChangeColumnsAndTaxLines) {
    const QString inter = text(write(json(QStringLiteral("gst_inter")), InvoiceLayout::a4, "inter"));
    expectInOrder(inter,
                  {"Payment: UPI", "Shree Ganesh Clinic", "27 - Maharashtra", "Inter-state supply (IGST)",
                   "GSTIN: 27AAPFU0939F1ZV", "GST", "Taxable", "IGST", "Total tax", "5%", "18%", "Total"});
    // An inter-state supply prints one IGST column, so no CGST heading and no split rate such as
    // 2.5%+2.5% appear.
    EXPECT_FALSE(inter.contains(QStringLiteral("CGST")));
    EXPECT_FALSE(inter.contains(QStringLiteral("(2.5%+2.5%)")));

    const QString plain = text(write(json(QStringLiteral("no_gstin")), InvoiceLayout::a4, "plain"));
    // The date is followed directly by a newline, so no time of day is printed for this bill. A
    // missing customer phone reads as "-".
    expectInOrder(plain, {"Janata Medical Store", "INVOICE", "Date: 05 Mar 2026\n", "Walk-in customer", "-",
                          "Exp", "Qty", "MRP", "Disc", "Amount", "Band-Aid Washproof 10s", "MRP value",
                          "Round off", "-₹0.41", "Total", "₹278.00"});
    // Without a seller GSTIN the heading is a plain INVOICE, and none of the tax columns or supply
    // lines are printed.
    for (const char* absent :
         {"TAX INVOICE", "Reverse charge", "Taxable", "CGST", "IGST", "Rate", "Intra-state"})
        EXPECT_FALSE(plain.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(InvoicePdfTest, CancelledBillsStampEveryPageAndSayWhy) {
    // Only the three cancellation fields are copied onto the thirteen-fold bill, so it stays three
    // pages long but is now cancelled.
    Json long3 = repeated(QStringLiteral("gst_intra"), 13);
    const Json cancelledJson = cancelled(QStringLiteral("gst_intra"), QStringLiteral("Wrong patient"));
    for (const char* key : {"status", "cancelled_at", "cancel_reason"})
        long3[key] = cancelledJson[key];
    const QString stamped = write(long3, InvoiceLayout::a4, "cancelled");
    const QString reason = text(stamped);
    // The reason is printed after the amount in words, ending with a full stop. Without a reason,
    // the sentence ends right after "cancelled".
    expectInOrder(reason, {"Amount in words", "This bill was cancelled: Wrong patient."});
    const QString plain =
        text(write(cancelled(QStringLiteral("no_gstin"), std::nullopt), InvoiceLayout::a4, "plain"));
    EXPECT_TRUE(plain.contains(QStringLiteral("This bill was cancelled.")));
    const QString receipt = text(write(cancelled(QStringLiteral("gst_intra"), std::nullopt),
                                       InvoiceLayout::receipt80, "cancelled-80mm"));
    EXPECT_TRUE(receipt.contains(QStringLiteral("TAX INVOICE (CANCELLED)")));

    // The translucent red stamp shows on every page, and only on cancelled bills.
    const QString fine = write(repeated(QStringLiteral("gst_intra"), 13), InvoiceLayout::a4, "fine");
    // The same three-page bill, not cancelled, shows no red at all in the middle band of any page.
    EXPECT_EQ(reddishPixels(fine), (QList<int>{0, 0, 0}));
    // Each stamped page must show more than 500 reddish pixels in that band; this holds for every
    // page, not just the first.
    for (const int pixels : reddishPixels(stamped))
        EXPECT_GT(pixels, 500);
}

TEST_F(InvoicePdfTest, LongBillRunsOverThreePagesWithContinuedHeadersAndRepeatedHeading) {
    const Json data = repeated(QStringLiteral("gst_intra"), 13);
    const QString path = write(data, InvoiceLayout::a4, "long");
    EXPECT_TRUE(info(path).contains(QRegularExpression("Pages:\\s+3\\n")));
    const QString all = text(path);
    // pdftotext ends each page with a form feed, so splitting on it gives one text per page.
    // SkipEmptyParts drops the empty piece after the last feed.
    const QStringList pages = all.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        // Pages after the first repeat the invoice number with "(continued)" and the table heading
        // before the next item rows.
        if (p > 0)
            expectInOrder(pages.at(p),
                          {"24-25/0007 (continued)", "#", "Item", "HSN", "Amount", "Paracetamol"});
        else
            EXPECT_FALSE(pages.at(p).contains(QStringLiteral("(continued)")));
        expectInOrder(pages.at(p),
                      {"This is a computer-generated invoice.", QStringLiteral("Page %1 of 3").arg(p + 1)});
    }
    // "\n1 " and "\n65 " match row numbers at the start of a line. Thirteen copies of the
    // fixture's five items give 65 rows, and the totals follow the last one.
    expectInOrder(all, {"\n1 ", "\n65 ", "Total", "₹16,739.00",
                        "Rupees Sixteen Thousand Seven Hundred Thirty Nine Only"});
}

TEST_F(InvoicePdfTest, PartPaidCreditBillEndsItsTotalsWithPaidAndBalanceDue) {
    const QString a4 = text(write(json(QStringLiteral("credit_part_paid")), InvoiceLayout::a4, "credit"));
    // For a part-paid bill, the totals end with Paid and Balance due lines before the amount in
    // words; 378.00 less 200.00 gives the 178.00 due.
    expectInOrder(a4, {"Payment: Part paid", "Total", "₹378.00", "Paid", "₹200.00", "Balance due", "₹178.00",
                       "Amount in words"});
    const QString receipt =
        text(write(json(QStringLiteral("credit_part_paid")), InvoiceLayout::receipt80, "credit-80mm"));
    expectInOrder(receipt, {"Meena Rao, 99000 11223", "Paid", "₹200.00", "Balance due", "₹178.00"});
    // The receipt prints Paid and Balance due lines, but no "Paid by" line, when the bill is only
    // part paid.
    EXPECT_FALSE(receipt.contains(QStringLiteral("Paid by")));
}

TEST_F(InvoicePdfTest, ReceiptIsOnePageAsTallAsItsContent) {
    const QString path = write(json(QStringLiteral("gst_intra")), InvoiceLayout::receipt80, "receipt");
    const QString meta = info(path);
    EXPECT_TRUE(meta.contains(QRegularExpression("Pages:\\s+1\\n")));
    // 80 mm is 226.77 points, which pdfinfo rounds to 227. The height is matched by any number
    // because it follows the content.
    EXPECT_TRUE(meta.contains(QRegularExpression("Page size:\\s+227 x \\d+ pts"))) << meta.toStdString();
    expectInOrder(text(path), {"Sri Sai Medical & General Stores LLP",
                               "Ph: 080-2667 1234",
                               "GSTIN: 29ABCDE1234F1Z5",
                               "D.L. No.:",
                               "TAX INVOICE",
                               "Bill No.",
                               "24-25/0007",
                               "Date",
                               "05 Mar 2026, 03:07 PM",
                               "Customer",
                               "Anand Kumar, 98450 12345",
                               "Place of supply",
                               "29 - Karnataka",
                               "Item",
                               "Qty",
                               "Amount",
                               "Paracetamol 650 mg Tablet",
                               "25",
                               "48.00",
                               "1 strip + 10 tablets",
                               "B: PCM2407",
                               "Exp 06/27",
                               "MRP 32.00/strip",
                               "Disc 10%",
                               "GST 5%",
                               "HSN 30049099",
                               "MRP 115.00/bottle",
                               "Dolo 650 Strip",
                               "MRP 30.80 ",
                               "MRP value",
                               "Total",
                               "₹1,288.00",
                               "GST",
                               "Taxable",
                               "CGST",
                               "SGST",
                               "Total tax",
                               "5%",
                               "18%",
                               "Total",
                               "Rupees One Thousand Two Hundred Eighty Eight Only",
                               "Paid by: Cash",
                               "Thank you. Get well soon!"});

    const QString plain = text(write(json(QStringLiteral("no_gstin")), InvoiceLayout::receipt80, "plain"));
    // A missing expiry date prints as "Exp -", and the line ends after the MRP because there is no
    // GST or HSN part.
    expectInOrder(plain, {"INVOICE", "Bill No.", "JMS/118", "Date", "05 Mar 2026\n", "Item",
                          "B: PCM2407 · Exp 06/27", "Band-Aid", "Exp - · MRP 19.99\n"});
    for (const char* absent : {"Customer", "Place of supply", "GST ", "HSN", "Taxable"})
        EXPECT_FALSE(plain.contains(QString::fromUtf8(absent))) << absent;
}

TEST_F(InvoicePdfTest, ReceiptOverThePageLimitContinuesOnMoreRollPagesAndPrintsTheFirstFormat) {
    const Bill hundred = bill(repeated(QStringLiteral("gst_intra"), 20));
    const InvoicePrintJob small =
        testsupport::awaitTask(InvoicePdf::buildForPrint(hundred, fonts(), InvoiceLayout::receipt80));
    ASSERT_EQ(small.pages->pageCount(), 1);
    // Twenty copies, or 100 items, still fit on one roll page, taller than 2000 points but below
    // the 14400-point limit.
    const double height = small.pageFormat.fullRect(QPageLayout::Point).height();
    EXPECT_GT(height, 2000);
    EXPECT_LT(height, 14400);
    EXPECT_NEAR(small.pageFormat.fullRect(QPageLayout::Point).width(), 226.77, 0.01);
    // The width is the 80 mm roll, and the bottom margin of 22.68 points is 8 mm.
    EXPECT_NEAR(small.pageFormat.margins().bottom(), 22.68, 0.01);

    // Five hundred items exceed the page limit and continue onto a second roll page.
    const Bill huge = bill(repeated(QStringLiteral("gst_intra"), 100));
    const InvoicePrintJob job =
        testsupport::awaitTask(InvoicePdf::buildForPrint(huge, fonts(), InvoiceLayout::receipt80));
    ASSERT_EQ(job.pages->pageCount(), 2);
    EXPECT_EQ(job.pageFormat.fullRect(QPageLayout::Point),
              job.pages->pageLayout(0).fullRect(QPageLayout::Point));
    for (int p = 0; p < 2; ++p)
        EXPECT_LE(job.pages->pageLayout(p).fullRect(QPageLayout::Point).height(), 14400);
    const QString path = m_dir.filePath(QStringLiteral("huge.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(job.bytes);
    file.close();
    EXPECT_TRUE(info(path).contains(QRegularExpression("Pages:\\s+2\\n")));
    // The break falls between two item blocks: page 1 ends with a detail line (its last part is
    // the HSN code) and page 2 starts with an item's name.
    const QStringList pages = text(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    const QStringList firstLines = pages.at(0).trimmed().split(QLatin1Char('\n'));
    // The receipt prints the item HSN codes (such as 30049099) in the detail line, so a page
    // ending in a detail line ends with one of these code starts.
    EXPECT_TRUE(firstLines.last().contains(QStringLiteral("3004")) ||
                firstLines.last().contains(QStringLiteral("2106")))
        << firstLines.last().toStdString();
    // The first word of page 2 must be the first word of one of the fixture's item names.
    const QString secondStart = pages.at(1).trimmed().section(QLatin1Char(' '), 0, 0);
    EXPECT_TRUE(
        (QStringList{"Paracetamol", "Azithromycin", "Benadryl", "Whey", "Dolo"}.contains(secondStart)))
        << secondStart.toStdString();
}

TEST_F(InvoicePdfTest, NinePointTextIsNinePointsAndServerTextsArePlain) {
    Json data = json(QStringLiteral("gst_intra"));
    // Markup and entities in a text from the server must print literally rather than being read as
    // rich text.
    data["customer_name"] = "<b>Anand</b> &amp; Co";
    const QString path = write(data, InvoiceLayout::a4, "sizes");
    EXPECT_TRUE(text(path).contains(QStringLiteral("<b>Anand</b> &amp; Co")));

    const QString boxes =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // The pattern captures yMin and yMax of the first word "Reverse" in the -bbox XHTML output;
    // that word is part of a nine-point line.
    const QRegularExpression word("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Reverse</word>");
    const QRegularExpressionMatch match = word.match(boxes);
    ASSERT_TRUE(match.hasMatch()) << boxes.left(500).toStdString();
    QRawFont face = fonts().regular;
    // With its pixel size set to 9, the raw font reports ascent and descent for 9-unit text,
    // matching 9 pt in PDF points.
    face.setPixelSize(9);
    // poppler's word box spans the face's ascent and descent at the text's size.
    EXPECT_NEAR(match.captured(2).toDouble() - match.captured(1).toDouble(), face.ascent() + face.descent(),
                0.05);
}

} // namespace
