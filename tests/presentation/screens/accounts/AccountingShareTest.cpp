/*
 * Checks AccountingShare, which writes credit notes, ledgers and text files into a folder inside a
 * temporary directory and hands them to a share sheet or a printer reached through PlatformSeams.
 * The fixture fills the seams with fakes that record each ShareRequest and PrintJob and can be
 * told to fail, and the tests read those records alongside the files on disk. A separate test with
 * no fixture lays out a note, paints it through DesktopDocumentPrinter onto a PDF printer set to
 * Letter paper, and checks the page size, page count and title reported by the pdfinfo tool.
 */
#include "presentation/screens/accounts/AccountingShare.h"

#include "AccountsFixtures.h"
#include "presentation/platform/DesktopDocumentPrinter.h"
#include "services/accounts/AccountingPdf.h"
#include "services/pdf/PdfDocument.h"
#include "support/AwaitTask.h"
#include "support/PlatformFakes.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace accountsfixtures;

namespace {

// Returns an empty array when the file cannot be opened, so a following startsWith check fails
// instead of throwing.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Credit note CN/7 of ₹118.00, its number built at run time.
ReturnNote creditNote7() {
    Json json = noteJson();
    json["note_no"] = "CN/" + std::to_string(7);
    // 11800 paise is ₹118.00, the amount the share text is expected to show.
    json["total_paise"] = 11800;
    return note(json);
}

class AccountingShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared fakes go into the seams. Each share() call builds a new AccountingShare over
        // those same seams and the same folder, which does not exist yet and has to be created on
        // first use.
        ASSERT_TRUE(m_dir.isValid());
        m_seams.printer = m_printer;
        m_seams.share = m_share;
    }

    AccountingShare share() { return AccountingShare(m_seams, folder()); }
    QString folder() const { return m_dir.filePath(QStringLiteral("private/accounts")); }

    QTemporaryDir m_dir;
    PlatformSeams m_seams;
    std::shared_ptr<FakeDocumentPrinter> m_printer = std::make_shared<FakeDocumentPrinter>();
    std::shared_ptr<FakeShareSheet> m_share = std::make_shared<FakeShareSheet>();
};

TEST_F(AccountingShareTest, ANoteSharedTwiceReplacesItsOneFileInAPrivateFolder) {
    AccountingShare s = share();
    testsupport::awaitTask(s.shareNote(creditNote7()));
    // The slash in the note number becomes a hyphen in the file name.
    const QString path = QDir(folder()).filePath(QStringLiteral("Credit-note-CN-7.pdf"));
    const QByteArray first = fileBytes(path);
    EXPECT_TRUE(first.startsWith("%PDF"));
    testsupport::awaitTask(s.shareNote(creditNote7()));

    ASSERT_EQ(m_share->requests.size(), 2);
    for (const ShareRequest& r : std::as_const(m_share->requests)) {
        EXPECT_EQ(r.files, QStringList{path});
        EXPECT_EQ(r.mimeType, QStringLiteral("application/pdf"));
        EXPECT_EQ(r.subject, QStringLiteral("Credit note CN/7"));
        EXPECT_EQ(r.text, QStringLiteral("Credit note CN/7: ₹118.00"));
    }
    // The second share overwrote the file rather than adding a new one, so the folder holds
    // exactly one file.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("Credit-note-CN-7.pdf")});
    EXPECT_TRUE(fileBytes(path).startsWith("%PDF"));
    const QFileDevice::Permissions all = QFileInfo(folder()).permissions();
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masking with every owner, group and other bit and comparing to the owner bits requires full
    // owner access and no access at all for group or others.
    EXPECT_EQ(all & (owner | others), owner);
}

TEST_F(AccountingShareTest, ALedgerIsSharedWithItsPartyAndBalanceInWords) {
    Json json = ledgerJson(3);
    json["closing_paise"] = 0;
    AccountingShare s = share();
    testsupport::awaitTask(s.shareLedger(ledger(json)));
    json["closing_paise"] = -250000;
    testsupport::awaitTask(s.shareLedger(ledger(json)));
    ASSERT_EQ(m_share->requests.size(), 2);
    const ShareRequest& settled = m_share->requests[0];
    EXPECT_EQ(settled.files, QStringList{QDir(folder()).filePath(QStringLiteral("Ledger-A-B-Pharma.pdf"))});
    EXPECT_EQ(settled.mimeType, QStringLiteral("application/pdf"));
    EXPECT_EQ(settled.subject, QStringLiteral("Statement of account - A & B Pharma"));
    // A closing balance of zero is described as Settled.
    EXPECT_EQ(settled.text, QStringLiteral("A & B Pharma: balance Settled"));
    // A closing balance of -250000 paise reads as ₹2,500.00 to pay, grouped with a comma. In the
    // file name above, the party name's spaces and ampersand became single hyphens.
    EXPECT_EQ(m_share->requests[1].text, QStringLiteral("A & B Pharma: balance ₹2,500.00 to pay"));
}

TEST_F(AccountingShareTest, ATextFileIsWrittenAsUtf8AndSharedWithoutText) {
    AccountingShare s = share();
    // Includes a CRLF line break and characters outside ASCII.
    const QString csv = QStringLiteral("GSTR-1 summary,2026-03\r\nŚrī Sai,₹");
    const QString name = QStringLiteral("GSTR-1-") + QString::number(2026) + QStringLiteral("-03.csv");
    testsupport::awaitTask(s.shareText(csv, name, QStringLiteral("text/csv"),
                                       QStringLiteral("GSTR-1-2026-03 (for review by your CA)")));
    ASSERT_EQ(m_share->requests.size(), 1);
    const ShareRequest& r = m_share->requests[0];
    const QString path = QDir(folder()).filePath(name);
    EXPECT_EQ(r.files, QStringList{path});
    EXPECT_EQ(r.mimeType, QStringLiteral("text/csv"));
    EXPECT_EQ(r.subject, QStringLiteral("GSTR-1-2026-03 (for review by your CA)"));
    EXPECT_TRUE(r.text.isEmpty());
    // The written bytes equal the plain UTF-8 encoding, with the line break kept as CRLF.
    EXPECT_EQ(fileBytes(path), csv.toUtf8());

    // A name that would leave the folder is refused before anything is written or shared.
    for (const char* bad : {"../GSTR-1.csv", "sub/GSTR-1.csv", "..", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(
            testsupport::awaitTask(s.shareText(csv, QString::fromUtf8(bad), QStringLiteral("text/csv"), {})),
            std::invalid_argument);
    }
    // None of the refused names reached the share sheet, so the count is still the one request
    // from above.
    EXPECT_EQ(m_share->requests.size(), 1);
    // Nothing was written one level above the accounts folder by the parent-directory name.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("private/GSTR-1.csv"))));
}

TEST_F(AccountingShareTest, FailuresReachTheCallerAndAnUnwritableFolderOpensNoShareSheet) {
    // A file stands where the folder belongs, so the folder cannot be made (whoever runs the test).
    QFile blocker(m_dir.filePath(QStringLiteral("private")));
    // The empty file named private is created before the AccountingShare exists, so every write in
    // this first part fails.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AccountingShare s = share();
    EXPECT_THROW(testsupport::awaitTask(s.shareNote(creditNote7())), std::runtime_error);
    EXPECT_THROW(testsupport::awaitTask(s.shareText(QStringLiteral("x"), QStringLiteral("a.csv"), {}, {})),
                 std::runtime_error);
    // Neither failed write opened the share sheet.
    EXPECT_TRUE(m_share->requests.isEmpty());

    // With the blocker removed, writing succeeds, so each following failure comes only from the
    // fake share sheet, the fake printer, or a missing seam.
    QFile::remove(m_dir.filePath(QStringLiteral("private")));
    m_share->fail = true;
    EXPECT_THROW(testsupport::awaitTask(s.shareNote(creditNote7())), std::runtime_error);
    m_printer->fail = true;
    EXPECT_THROW(testsupport::awaitTask(s.printNote(nullptr, creditNote7())), std::runtime_error);
    PlatformSeams none;
    // Seams that hold no printer at all make printing fail with runtime_error.
    AccountingShare bare(none, folder());
    EXPECT_THROW(testsupport::awaitTask(bare.printLedger(nullptr, ledger(ledgerJson(1)))),
                 std::runtime_error);
}

TEST_F(AccountingShareTest, PrintJobsAreNamedAfterTheFileAndLaidOutOnA4) {
    AccountingShare s = share();
    // 150 ledger entries spread over at least three pages, so the check that every page shares one
    // layout covers more than a single page.
    testsupport::awaitTask(s.printLedger(nullptr, ledger(ledgerJson(150))));
    testsupport::awaitTask(s.printNote(nullptr, creditNote7()));
    ASSERT_EQ(m_printer->jobs.size(), 2);
    EXPECT_EQ(m_printer->jobs[0].name, QStringLiteral("Ledger-A-B-Pharma.pdf"));
    EXPECT_EQ(m_printer->jobs[1].name, QStringLiteral("Credit-note-CN-7.pdf"));
    EXPECT_GE(m_printer->jobs[0].pages->pageCount(), 3);
    for (const PrintJob& job : std::as_const(m_printer->jobs)) {
        EXPECT_TRUE(job.pageLayout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
        EXPECT_EQ(job.pageLayout.orientation(), QPageLayout::Portrait);
        // Every job is A4 portrait with 28-point margins on all sides, and each page's full
        // rectangle matches the job's.
        EXPECT_EQ(job.pageLayout.margins(QPageLayout::Point), QMarginsF(28, 28, 28, 28));
        for (int p = 0; p < job.pages->pageCount(); ++p)
            EXPECT_EQ(job.pages->pageLayout(p).fullRect(), job.pageLayout.fullRect());
    }
    // Printing opens no share sheet.
    EXPECT_TRUE(m_share->requests.isEmpty());
}

// A real printer writing a PDF on Letter paper still prints the A4 pages.
TEST(AccountingPrintTest, APrinterOnLetterPaperGetsTheA4Pages) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const InvoiceFonts fonts = testsupport::awaitTask(InvoiceFonts::load());
    const ReturnNote n = creditNote7();
    const auto pages = AccountingPdf::layOutNote(n, fonts);
    // The job is built by hand with the first page's layout, as the share class would pass it to a
    // printer.
    const PrintJob job{AccountingPdf::noteFileName(n), pages->pageLayout(0), pages};
    const QString out = dir.filePath(job.name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    // The printer is set to Letter, but the output must still come out with A4 pages.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    DesktopDocumentPrinter::paint(printer, job);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {out});
    // Needs pdfinfo on the PATH and allows it up to ten seconds.
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // 595 by 842 points is the A4 size, allowing fractional points.
    EXPECT_TRUE(
        text.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
    // The PDF title is taken from the job name.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Title:\\s+Credit-note-CN-7\\.pdf"))))
        << text.toStdString();
    // When this environment variable is set, the printed PDF is copied into the folder it names so
    // it can be viewed.
    if (qEnvironmentVariableIsSet("QUILLORA_SHOTS"))
        QFile::copy(out, qEnvironmentVariable("QUILLORA_SHOTS") + QStringLiteral("/printed-") + job.name);
}

} // namespace
