/*
 * Tests the invoice actions (print, save, share and the chat link) against fake platform seams,
 * and tests the desktop printer's painting and dialog title against a real PDF-writing QPrinter.
 * Each fixture test builds an InvoiceActions from the shared fakes plus a replace-question
 * callback. That callback records each file name it is asked about and answers through an optional
 * predicate, or no when none is given. sampleBill builds the same one-item bill every time, so
 * file names, subjects and share text follow from its invoice number and seller. The desktop tests
 * lay out pages through InvoicePdf with loaded fonts and read the written PDF back with the
 * pdfinfo tool.
 */
#include "presentation/screens/billing/InvoiceActions.h"

#include "presentation/platform/DesktopDocumentPrinter.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/invoice/InvoicePdf.h"
#include "services/pdf/PdfDocument.h"
#include "support/AwaitTask.h"
#include "support/PlatformFakes.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "data/models/Bill.h"

namespace {

// The totals agree with the line: 30 units of a 15-unit pack at 4500 paise a pack is 2 packs, 9000
// paise. The parsed bill is unwrapped with value(), so a JSON the parser rejects stops the test
// here instead of handing on an empty bill.
Bill sampleBill() {
    const Json json = {{"id", "bill-9"},
                       {"invoice_no", "24-25/0042"},
                       {"bill_date", "2026-03-05"},
                       {"created_at", "2026-03-05T14:15:00+05:30"},
                       {"payment_mode", "cash"},
                       {"customer_name", "Ravi"},
                       {"customer_phone", "98450 12345"},
                       {"seller", {{"name", "Sai Medicals"}}},
                       {"subtotal_paise", 9000},
                       {"total_paise", 9000},
                       {"items",
                        {{{"id", 1},
                          {"name", "Dolo 650"},
                          {"batch_id", "b1"},
                          {"unit", "Tablets"},
                          {"pack_size", 15},
                          {"qty_units", 30},
                          {"mrp_paise", 4500},
                          {"total_paise", 9000}}}}};
    // fromJson takes a clock; a fixed one keeps anything it reads from the clock the same on every
    // run.
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    return Bill::fromJson(json, clock).value();
}

// Returns an empty array when the file cannot be opened, so a missing file fails the later
// startsWith("%PDF") and equality checks instead of erroring.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class InvoiceActionsTest : public ::testing::Test {
protected:
    // A temporary directory that could not be made ends the test here. The seams hold the same
    // four fakes the fixture keeps pointers to, so tests read through m_files, m_printer, m_share
    // and m_links what the actions did.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_seams.files = m_files;
        m_seams.printer = m_printer;
        m_seams.share = m_share;
        m_seams.links = m_links;
    }

    // Shared files go under the temporary folder as private/invoices, the folder whose permissions
    // the share test checks. The callback appends each asked name to m_asked and returns
    // replace(name), or false with no predicate, so by default every replace question is declined.
    InvoiceActions actions(std::function<bool(QString)> replace = {}) {
        return InvoiceActions(m_seams, m_dir.filePath(QStringLiteral("private/invoices")),
                              [this, replace](QWidget*, QString name) -> QCoro::Task<bool> {
                                  m_asked << name;
                                  co_return replace ? replace(name) : false;
                              });
    }

    QTemporaryDir m_dir;
    PlatformSeams m_seams;
    std::shared_ptr<FakeFilePicker> m_files = std::make_shared<FakeFilePicker>();
    std::shared_ptr<FakeDocumentPrinter> m_printer = std::make_shared<FakeDocumentPrinter>();
    std::shared_ptr<FakeShareSheet> m_share = std::make_shared<FakeShareSheet>();
    std::shared_ptr<FakeLinkOpener> m_links = std::make_shared<FakeLinkOpener>();
    QStringList m_asked;
};

// The same bill printed twice: the A4 job is named after the invoice number with its slash turned
// into a dash, and the 80 mm receipt adds "-80mm". Each job carries the layout the document was
// built with: A4 with 28-point margins, or a receipt 80 mm wide and over 60 mm tall.
TEST_F(InvoiceActionsTest, PrintNamesTheJobAndKeepsTheDocumentsPageFormat) {
    InvoiceActions a = actions();
    QCoro::waitFor(a.printPdf(nullptr, sampleBill(), InvoiceLayout::a4));
    QCoro::waitFor(a.printPdf(nullptr, sampleBill(), InvoiceLayout::receipt80));
    ASSERT_EQ(m_printer->jobs.size(), 2);
    EXPECT_EQ(m_printer->jobs[0].name, QStringLiteral("Invoice-24-25-0042.pdf"));
    EXPECT_EQ(m_printer->jobs[1].name, QStringLiteral("Invoice-24-25-0042-80mm.pdf"));
    EXPECT_TRUE(m_printer->jobs[0].pageLayout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    EXPECT_EQ(m_printer->jobs[0].pageLayout.margins(QPageLayout::Point), QMarginsF(28, 28, 28, 28));
    const QSizeF receipt = m_printer->jobs[1].pageLayout.fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(receipt.width(), 80.0, 0.1);
    EXPECT_GT(receipt.height(), 60.0);
    // For both jobs, the first laid-out page's full rect must equal the job's page layout, so the
    // printer is handed the same format the pages were drawn for.
    for (const PrintJob& job : m_printer->jobs)
        EXPECT_EQ(job.pages->pageLayout(0).fullRect(), job.pageLayout.fullRect());
}

// The picker answers in order: a path without an extension, one ending in upper-case ".PDF", then
// a cancel. The first comes back with ".pdf" appended; the second is kept as chosen, since ".PDF"
// already counts as the PDF extension.
TEST_F(InvoiceActionsTest, SavePathsAndTheReplaceQuestion) {
    const QString plain = m_dir.filePath(QStringLiteral("bill"));
    const QString upper = m_dir.filePath(QStringLiteral("bill.PDF"));
    m_files->answers = {plain, upper, std::nullopt};
    InvoiceActions a = actions();
    EXPECT_EQ(QCoro::waitFor(a.savePdf(nullptr, sampleBill(), InvoiceLayout::a4)),
              plain + QStringLiteral(".pdf"));
    EXPECT_TRUE(readAll(plain + QStringLiteral(".pdf")).startsWith("%PDF"));
    // The dialog is told what it saves: a PDF under the invoice's name.
    EXPECT_EQ(m_files->lastTitle, QStringLiteral("Save PDF"));
    // The suggested name is the same one the print job used for A4.
    EXPECT_EQ(m_files->lastSuggestedName, QStringLiteral("Invoice-24-25-0042.pdf"));
    ASSERT_EQ(m_files->lastTypes.size(), 1);
    EXPECT_EQ(m_files->lastTypes.first().nameFilter(), QStringLiteral("PDF files (*.pdf)"));
    EXPECT_EQ(m_files->lastTypes.first().mimeTypes, QStringList{QStringLiteral("application/pdf")});
    // The second answer is written under exactly the chosen path, with no second extension added.
    EXPECT_EQ(QCoro::waitFor(a.savePdf(nullptr, sampleBill(), InvoiceLayout::a4)), upper);
    EXPECT_TRUE(QFileInfo::exists(upper));
    // Cancelled dialog: nothing written, no question.
    EXPECT_EQ(QCoro::waitFor(a.savePdf(nullptr, sampleBill(), InvoiceLayout::a4)), std::nullopt);
    // None of the three saves asked about replacing: the first two targets did not exist yet, and
    // the cancel returned before any check.
    EXPECT_TRUE(m_asked.isEmpty());

    // ".pdf" appended onto an existing file's name: asked first; Cancel writes nothing.
    QFile old(plain + QStringLiteral(".pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("mine");
    old.close();
    // The picker gives the bare path again; with ".pdf" appended the target now exists, so the
    // question is asked with the file name alone. The default callback answers no, the save
    // returns nullopt and the old four bytes stay.
    m_files->answers = {plain};
    EXPECT_EQ(QCoro::waitFor(a.savePdf(nullptr, sampleBill(), InvoiceLayout::a4)), std::nullopt);
    EXPECT_EQ(m_asked, QStringList{QStringLiteral("bill.pdf")});
    EXPECT_EQ(readAll(plain + QStringLiteral(".pdf")), QByteArray("mine"));

    // A second action set whose callback always answers yes: the same bare path now overwrites the
    // existing file, here in the receipt layout, and the file is a PDF again.
    InvoiceActions replacing = actions([](QString) { return true; });
    m_files->answers = {plain};
    EXPECT_EQ(QCoro::waitFor(replacing.savePdf(nullptr, sampleBill(), InvoiceLayout::receipt80)),
              plain + QStringLiteral(".pdf"));
    EXPECT_TRUE(readAll(plain + QStringLiteral(".pdf")).startsWith("%PDF"));
}

// Sharing the same bill twice leaves one file in the private folder, so the second share writes
// over the first under the same name. The request carries that path, the PDF MIME type, "Invoice"
// plus the invoice number as the subject, and text that starts with the seller's name between
// asterisks.
TEST_F(InvoiceActionsTest, ShareWritesIntoAPrivateFolderAndHandsOnTypeTextAndSubject) {
    InvoiceActions a = actions();
    QCoro::waitFor(a.sharePdf(nullptr, sampleBill(), InvoiceLayout::a4));
    QCoro::waitFor(a.sharePdf(nullptr, sampleBill(), InvoiceLayout::a4));
    ASSERT_EQ(m_share->requests.size(), 2);
    const ShareRequest& r = m_share->requests[0];
    const QString path = m_dir.filePath(QStringLiteral("private/invoices/Invoice-24-25-0042.pdf"));
    EXPECT_EQ(r.files, QStringList{path});
    EXPECT_EQ(r.mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(r.subject, QStringLiteral("Invoice 24-25/0042"));
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("*Sai Medicals*\nInvoice 24-25/0042\n")));
    EXPECT_TRUE(readAll(path).startsWith("%PDF"));
    // The folder must give its owner read, write and execute, and give group and others none of
    // the six bits.
    const QFileDevice::Permissions folder =
        QFileInfo(m_dir.filePath(QStringLiteral("private/invoices"))).permissions();
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(folder & owner, owner);
    EXPECT_EQ(folder & others, QFileDevice::Permissions());
    EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("private/invoices"))).entryList(QDir::Files).size(), 1);
}

// A bill with a phone opens a link through the seam and returns true. With the seam failing the
// call returns false instead of throwing, and a bill with no phone also returns false; the final
// count shows only two of the three calls reached the seam.
TEST_F(InvoiceActionsTest, WhatsAppOpensOnlyThroughTheSeamAndNeverThrows) {
    InvoiceActions a = actions();
    EXPECT_TRUE(QCoro::waitFor(a.openWhatsApp(sampleBill())));
    ASSERT_EQ(m_links->opened.size(), 1);
    EXPECT_EQ(m_links->opened[0].host(), QStringLiteral("wa.me"));
    m_links->fail = true;
    EXPECT_FALSE(QCoro::waitFor(a.openWhatsApp(sampleBill())));
    Bill noPhone = sampleBill();
    noPhone.customerPhone.reset();
    EXPECT_FALSE(QCoro::waitFor(a.openWhatsApp(noPhone)));
    EXPECT_EQ(m_links->opened.size(), 2);
}

// The desktop printer paints the laid-out pages; a PDF-writing QPrinter stands in for the device.
TEST(DesktopDocumentPrinterTest, PaintsEachLayoutAtItsOwnPageSize) {
    // For each layout, pages are built with the loaded fonts and painted into a Letter-sized PDF
    // printer. pdfinfo must then report the job layout's page size within one point, not Letter,
    // exactly one page, and the job name as the title.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const InvoiceFonts fonts = QCoro::waitFor(InvoiceFonts::load());
    for (const InvoiceLayout layout : {InvoiceLayout::a4, InvoiceLayout::receipt80}) {
        SCOPED_TRACE(toString(layout).toStdString());
        const InvoicePrintJob built = QCoro::waitFor(InvoicePdf::buildForPrint(sampleBill(), fonts, layout));
        const PrintJob job{InvoicePdf::fileName(sampleBill(), layout), built.pageFormat, built.pages};
        const QString out = dir.filePath(job.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPageSize(QPageSize(QPageSize::Letter)); // the dialog's paper must not matter
        DesktopDocumentPrinter::paint(printer, job);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {out});
        // pdfinfo must finish within ten seconds; a missing tool or a hang fails here.
        ASSERT_TRUE(info.waitForFinished(10000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(text);
        ASSERT_TRUE(size.hasMatch()) << text.toStdString();
        const QSizeF expected = job.pageLayout.fullRect(QPageLayout::Point).size();
        EXPECT_NEAR(size.captured(1).toDouble(), expected.width(), 1.0);
        EXPECT_NEAR(size.captured(2).toDouble(), expected.height(), 1.0);
        // 595.3 points is A4's 210 mm width, and 226.8 is 80 mm at 72 points an inch (80 / 25.4 ×
        // 72 ≈ 226.8).
        EXPECT_NEAR(expected.width(), layout == InvoiceLayout::a4 ? 595.3 : 226.8, 0.5);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(text).hasMatch())
            << text.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Title:\\s+") + QRegularExpression::escape(job.name))
                        .match(text)
                        .hasMatch());
        // With the environment variable set, each written PDF is also copied into the folder it
        // names, to be looked at by hand.
        if (qEnvironmentVariableIsSet("QUILLORA_SHOTS"))
            QFile::copy(out, qEnvironmentVariable("QUILLORA_SHOTS") + u'/' + job.name);
    }
}

// The print dialog names the document as it is, also a name with "[*]" in it (Qt reads "[*]" in a
// window's title as the unsaved-changes mark).
TEST(DesktopDocumentPrinterTest, TheDialogNamesTheDocumentAsItIs) {
    // The name holds "[*]" to check that the dialog title shows it literally rather than as a
    // change mark.
    const InvoiceFonts fonts = QCoro::waitFor(InvoiceFonts::load());
    const InvoicePrintJob built =
        QCoro::waitFor(InvoicePdf::buildForPrint(sampleBill(), fonts, InvoiceLayout::a4));
    PrintJob job{QStringLiteral("Shree [*] Pharma ") + QString::number(42) + QStringLiteral(".pdf"),
                 built.pageFormat, built.pages};
    const QString title = QStringLiteral("Print ") + job.name;
    QWidget window;
    window.show();
    DesktopDocumentPrinter printer;
    // print shows the dialog before it first suspends, so the dialog can be looked up at once,
    // before any event processing.
    QCoro::Task<> printing = printer.print(&window, std::move(job));
    QDialog* dialog = nullptr;
    // The dialog is found as the visible top-level QDialog; if several are visible, the last one
    // listed wins.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            dialog = d;
    }
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->title(), title);
    // Rejecting the dialog lets the print task end, and awaitTask waits for that, so no pending
    // print outlives the test.
    dialog->reject();
    testsupport::awaitTask(std::move(printing));
}

} // namespace
