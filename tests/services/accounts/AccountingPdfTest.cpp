/*
 * Renders ledgers and return notes to PDF through AccountingPdf and checks the result with
 * command-line PDF tools: page count and size, document title, the embedded subset faces, the
 * order of the extracted text, rows that keep their figures whole, and page numbering. Each
 * fixture test writes the rendered bytes into its own temporary folder through write(), then reads
 * them back with pdfText, pdfinfo or pdffonts. The fonts are loaded once and shared by every
 * render. The JSON comes from the accounts fixtures, and each test edits it before parsing it into
 * a Ledger or ReturnNote.
 */
#include "services/accounts/AccountingPdf.h"

#include "../invoice/InvoiceFixtures.h"
#include "AccountsFixtures.h"
#include "core/Fmt.h"
#include "domain/BalanceText.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace accountsfixtures;
using invoicefixtures::expectInOrder;
using invoicefixtures::pdfText;
using invoicefixtures::run;

namespace {

// Blocks on the asynchronous font load the first time any test asks for it; the function-local
// static then hands the same fonts to every later render in the test binary, so the load runs
// once.
const InvoiceFonts& pdfFonts() {
    static const InvoiceFonts loaded = testsupport::awaitTask(InvoiceFonts::load());
    return loaded;
}

// Owns the temporary folder that holds one test's PDFs; the folder and everything in it are
// removed when the fixture is destroyed after the test.
class AccountingPdfTest : public ::testing::Test {
protected:
    // Saves the bytes as <name>.pdf in the temporary folder and returns that path for the readers
    // below. A failed open is recorded as a test failure but does not stop the test, and the write
    // that follows then writes nothing.
    QString write(const QByteArray& bytes, const QString& name) {
        const QString path = m_dir.filePath(name + QStringLiteral(".pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // When this variable is set, a copy also goes into the folder it names, which outlives the
        // temporary one; QFile::copy does not replace a file that is already there under that
        // name.
        if (qEnvironmentVariableIsSet("QUILLORA_SHOTS"))
            QFile::copy(path, qEnvironmentVariable("QUILLORA_SHOTS") + u'/' + name + QStringLiteral(".pdf"));
        return path;
    }
    // Waits for the asynchronous render with the shared fonts, then saves it under `name`; notePdf
    // below does the same for return notes.
    QString ledgerPdf(const Ledger& ledger, const QString& name) {
        return write(testsupport::awaitTask(AccountingPdf::ledger(ledger, pdfFonts())), name);
    }
    QString notePdf(const ReturnNote& note, const QString& name) {
        return write(testsupport::awaitTask(AccountingPdf::note(note, pdfFonts())), name);
    }

    // text is the page text as extracted by pdfText; the multi-page tests split it on form feeds
    // to get one string per page. info is the pdfinfo report, which the tests match line by line.
    static QString text(const QString& path) { return pdfText(path); }
    static QString info(const QString& path) { return run(QStringLiteral("pdfinfo"), {path}); }

    // The words of the first line holding all of `needles`, split at runs of blanks.
    static QStringList lineWith(const QString& text, const QStringList& needles) {
        // A line matches only when it contains every needle as a substring. Example: with the
        // needle "Total", the line "Total   0.00   0.00   ₹2,500.00 Cr" gives {"Total", "0.00",
        // "0.00", "₹2,500.00", "Cr"}. When no line matches, the result is an empty list, so an
        // expected-list comparison fails instead of crashing.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            bool all = true;
            for (const QString& needle : needles)
                all = all && line.contains(needle);
            if (all)
                return line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        }
        return {};
    }

    // One folder per test, because gtest builds a new fixture for each TEST_F.
    QTemporaryDir m_dir;
};

// In safe(), as the table shows, each run of characters other than ASCII letters and digits
// becomes a single '-', while a '-' in the input is kept and ends the run. So "A - B" gives
// "A---B", "Śrī 🙂 Sai" gives "-r-Sai", and leading dots and slashes collapse to one '-'. The
// result is cut to 150 characters, and an empty name stays empty.
TEST(AccountingPdfNamesTest, SafeNamesAmountsAndFileNames) {
    const struct {
        QString text;
        QString safe;
    } names[] = {
        {QStringLiteral("A & B Pharma"), QStringLiteral("A-B-Pharma")},
        {QStringLiteral("Care's / Cure"), QStringLiteral("Care-s-Cure")},
        {QStringLiteral("A - B"), QStringLiteral("A---B")},
        {QStringLiteral("  X"), QStringLiteral("-X")},
        {QStringLiteral("X. "), QStringLiteral("X-")},
        {QStringLiteral("CN/24-25/0007"), QStringLiteral("CN-24-25-0007")},
        {QStringLiteral("Śrī 🙂 Sai"), QStringLiteral("-r-Sai")},
        {QStringLiteral("../etc/passwd"), QStringLiteral("-etc-passwd")},
        {QString(), QString()},
        {QString(400, QLatin1Char('a')), QString(150, QLatin1Char('a'))},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(AccountingPdf::safe(c.text), c.safe);
    }
    const struct {
        qint64 paise;
        const char* text;
    } amounts[] = {{12345678, "1,23,456.78"}, {-5, "-0.05"}, {0, "0.00"}, {100, "1.00"}};
    for (const auto& c : amounts)
        EXPECT_EQ(AccountingPdf::amt(c.paise), QString::fromUtf8(c.text));

    // The note's kind chooses the prefix, "Credit-note-" for a credit note and "Debit-note-" for a
    // purchase return, and the number passes through safe(), so "DN 7" becomes "DN-7".
    EXPECT_EQ(AccountingPdf::ledgerFileName(ledger(ledgerJson(0))), QStringLiteral("Ledger-A-B-Pharma.pdf"));
    Json json = noteJson();
    EXPECT_EQ(AccountingPdf::noteFileName(note(json)), QStringLiteral("Credit-note-CN-24-25-0007.pdf"));
    json["kind"] = "purchase_return";
    json["note_no"] = "DN 7";
    EXPECT_EQ(AccountingPdf::noteFileName(note(json)), QStringLiteral("Debit-note-DN-7.pdf"));
}

// With no entries and no from or to keys, the period prints as "All entries". A negative balance
// of -250000 paise shows as "₹2,500.00 Cr" and, in the summary, as "₹2,500.00 to pay". The test
// also checks for a single A4 page and exactly two embedded faces.
TEST_F(AccountingPdfTest, LedgerWithoutEntriesIsOnePageInTheTwoEmbeddedSubsetFaces) {
    Json json = ledgerJson(0);
    json.erase("from");
    json.erase("to");
    json["opening_paise"] = -250000;
    json["closing_paise"] = -250000;
    const QString path = ledgerPdf(ledger(json), QStringLiteral("ledger-empty"));

    const QString meta = info(path);
    EXPECT_TRUE(meta.contains(QRegularExpression("Pages:\\s+1\\n"))) << meta.toStdString();
    EXPECT_TRUE(meta.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)")))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains(QRegularExpression("Title:\\s+Ledger A & B Pharma\\n")));
    EXPECT_TRUE(meta.contains(QRegularExpression("Creator:\\s+Quillora\\n")));

    const QString fontList = run(QStringLiteral("pdffonts"), {path});
    // pdffonts prints two heading lines above its table, so mid(2) keeps only the font rows;
    // exactly two rows means no other font got into the file.
    const QStringList rows = fontList.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(rows.size(), 2) << fontList.toStdString();
    QStringList faces;
    for (const QString& row : rows) {
        EXPECT_TRUE(row.contains(QRegularExpression("CID TrueType\\s+Identity-H\\s+yes")))
            << row.toStdString();
        // The first space-separated field of each row is taken as the face name, and sorting makes
        // the check independent of the order pdffonts lists them in.
        faces << row.section(QLatin1Char(' '), 0, 0);
    }
    faces.sort();
    EXPECT_EQ(faces,
              (QStringList{QStringLiteral("GoogleSansFlex-Bold"), QStringLiteral("GoogleSansFlex-Regular")}));
    // Subsets: each embedded face is named with a six-letter subset tag.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so the compressed binary streams can be searched as
    // text without any decoding error. Exactly two /FontName entries, each behind a six-capital
    // tag and '+', shows that both faces are subsets.
    const QString bytes = QString::fromLatin1(file.readAll());
    EXPECT_EQ(bytes.count(QStringLiteral("/FontName /")), 2);
    for (const char* face : {"Regular", "Bold"})
        EXPECT_TRUE(bytes.contains(QRegularExpression(
            QStringLiteral("/FontName /[A-Z]{6}\\+GoogleSansFlex-") + QString::fromLatin1(face))));

    // The expected order interleaves the left and right blocks line by line, because the extracted
    // text reads across each line of the page. Moving any block to another line changes this
    // sequence.
    const QString t = text(path);
    expectInOrder(t, {"Sri Sai Medical & General Stores LLP",
                      "STATEMENT OF ACCOUNT",
                      "12, MG Road, Jayanagar, Bengaluru 560041",
                      "All entries",
                      "Phone: 080 2345 6789",
                      "GSTIN: 29ABCDE1234F1Z5",
                      "State: 29 - Karnataka",
                      "A & B Pharma",
                      "Closing balance",
                      "Phone: 98450 12345",
                      "₹2,500.00 Cr",
                      "GSTIN: 29AAACR5055K1Z3",
                      "₹2,500.00 to pay",
                      "4th Cross, Malleshwaram, Bengaluru",
                      "Date",
                      "Particulars",
                      "Ref. no.",
                      "Debit",
                      "Credit",
                      "Balance",
                      "Opening balance",
                      "₹2,500.00 Cr",
                      "Total",
                      "0.00",
                      "0.00",
                      "₹2,500.00 Cr",
                      "Debit = owed to us, Credit = paid / owed by us. Computer-generated statement.",
                      "Page 1 of 1"});
    // These checks pin the figures to the same printed line as their labels. With no entries, both
    // totals print as 0.00 while the balance column carries the closing balance.
    EXPECT_EQ(lineWith(t, {"Opening balance"}), (QStringList{"Opening", "balance", "₹2,500.00", "Cr"}));
    EXPECT_EQ(lineWith(t, {"Total"}), (QStringList{"Total", "0.00", "0.00", "₹2,500.00", "Cr"}));
}

// With only a start, the period reads "… to today", and the opening row becomes "Balance brought
// forward" dated that day, showing 1250000 paise as "₹12,500.00 Dr" (a positive balance is Dr).
// With only an end, the period reads "Start to …" and the row is a plain "Opening balance".
TEST_F(AccountingPdfTest, PeriodAndOpeningRowFollowFromAndTo) {
    // The period's ends are instants: their local day is printed (19:00 UTC is the next day in India).
    Ledger onlyFrom = ledger(ledgerJson(0));
    onlyFrom.from = QDateTime(QDate(2026, 3, 31), QTime(19, 0), QTimeZone::utc());
    onlyFrom.to.reset();
    const QString fromText = text(ledgerPdf(onlyFrom, QStringLiteral("ledger-from")));
    expectInOrder(fromText, {"STATEMENT OF ACCOUNT", "01 Apr 2026 to today"});
    EXPECT_EQ(lineWith(fromText, {"brought forward"}),
              (QStringList{"01", "Apr", "2026", "Balance", "brought", "forward", "₹12,500.00", "Dr"}));

    Ledger onlyTo = ledger(ledgerJson(0));
    onlyTo.from.reset();
    const QString toText = text(ledgerPdf(onlyTo, QStringLiteral("ledger-to")));
    expectInOrder(toText, {"STATEMENT OF ACCOUNT", "Start to 31 Mar 2026", "Opening balance"});
    EXPECT_FALSE(toText.contains(QStringLiteral("brought forward")));
}

// The 120 generated rows fill at least three pages. Every page repeats the column headings, the
// footer line and "Page p of n", and the page count that pdfinfo reports matches the form-feed
// split. The seller has an empty legal name and no gstin, so its plain name heads the page and no
// shop GSTIN is printed.
TEST_F(AccountingPdfTest, LongLedgerRepeatsTheTitleRowAndNumbersEveryPage) {
    Json json = ledgerJson(120);
    // A row without debit or credit, one back at zero, and a shop known only by its name.
    json["entries"][1]["credit_paise"] = 0;
    json["entries"][1]["description"] = "Note without amount";
    // Row 2 is a return crediting 23600 paise under number 24-25/1002. A zero balance prints as
    // "₹0.00" with neither Dr nor Cr.
    json["entries"][2]["balance_paise"] = 0;
    json["entries"][2]["description"] = "Back to zero";
    json["seller"] = {{"legal_name", ""}, {"name", "Janata Medical Store"}};
    const Ledger l = ledger(json);
    const QString path = ledgerPdf(l, QStringLiteral("ledger-long"));
    const QString all = text(path);
    const QStringList pages = all.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(info(path).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages.size()))));
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(lineWith(pages.at(p), {"Particulars"}),
                  (QStringList{"Date", "Particulars", "Ref.", "no.", "Debit", "Credit", "Balance"}));
        expectInOrder(pages.at(p), {"Particulars", "Computer-generated statement.",
                                    QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())});
    }
    EXPECT_FALSE(all.contains(QStringLiteral("GSTIN: 29ABCDE")));
    EXPECT_EQ(lineWith(pages.at(0), {"Janata"}).mid(0, 3), (QStringList{"Janata", "Medical", "Store"}));
    EXPECT_EQ(lineWith(all, {"Note without amount"}),
              (QStringList{"01", "Mar", "2026", "Note", "without", "amount", "₹12,680.00", "Dr"}));
    EXPECT_EQ(lineWith(all, {"Back to zero"}),
              (QStringList{"01", "Mar", "2026", "Back", "to", "zero", "24-25/1002", "236.00", "₹0.00"}));
    // Row 0 is a sale: debit 118000 + 0 paise, balance 1250000 + 118000 = 1368000, shown as
    // "₹13,680.00 Dr"; its day offset is 0 * 31 / 120 = 0.
    EXPECT_EQ(lineWith(all, {"24-25/1000"}),
              (QStringList{"01", "Mar", "2026", "Sale", "24-25/1000", "1,180.00", "₹13,680.00", "Dr"}));
    // The Total row appears on the last page, and its figures are the ledger's summed debit and
    // credit and its closing balance, formatted the way the renderer formats them.
    expectInOrder(pages.last(), {"Total", AccountingPdf::amt(l.debitPaise), AccountingPdf::amt(l.creditPaise),
                                 BalanceText::drCr(l.closingPaise)});
}

// Every entry and item carries figures of nine or more rupee digits and the same long description.
// The test checks that each row's cells print unbroken, and that the long text wraps onto more
// lines than there are rows.
TEST_F(AccountingPdfTest, CroreFiguresDatesAndBatchNumbersStayWholeAndOnlyTextWraps) {
    const QString longText =
        QStringLiteral("Sale of Amoxycillin and Potassium Clavulanate Dispersible Tablets with credit terms");
    Json ledgerJ = ledgerJson(6);
    for (int i = 0; i < 6; ++i) {
        Json& entry = ledgerJ["entries"][size_t(i)];
        entry["number"] = "INV/2025-26/00012" + std::to_string(i);
        entry["description"] = longText.toStdString();
        entry["debit_paise"] = 9876543210 + i;
        entry["credit_paise"] = 8765432100 + i;
        entry["balance_paise"] = -1234567890 - i;
    }
    const Ledger l = ledger(ledgerJ);
    QList<QStringList> ledgerRows;
    // The expected cells are built from the parsed values, not the JSON, so the date is the local
    // day of the entry's instant, which is the day the renderer prints.
    for (const LedgerEntry& e : l.entries)
        ledgerRows.append({*e.number, AccountingPdf::amt(e.debitPaise), AccountingPdf::amt(e.creditPaise),
                           BalanceText::drCr(e.balancePaise), Fmt::date(e.date.toLocalTime().date())});

    Json noteJ = noteJson(4);
    for (size_t i = 0; i < noteJ["items"].size(); ++i) {
        Json& item = noteJ["items"][i];
        item["name"] = longText.toStdString();
        item["hsn"] = "30049099";
        item["batch_no"] = "BATCH-2025-000" + std::to_string(100 + i);
        item["qty"] = 123456;
        item["rate_paise"] = 1234567890 + qint64(i);
        item["taxable_paise"] = 9876543210 + qint64(i);
        item["total_paise"] = 9999999999 - qint64(i);
    }
    const ReturnNote n = note(noteJ);
    QList<QStringList> noteRows;
    for (const ReturnNoteItem& item : n.items)
        noteRows.append({*item.batchNo, *item.hsn, QString::number(item.qty),
                         AccountingPdf::amt(item.ratePaise), AccountingPdf::amt(item.taxablePaise),
                         AccountingPdf::amt(item.totalPaise)});

    const struct {
        const char* name;
        QString path;
        QList<QStringList> rows;
        QStringList headings;
    } cases[] = {{"ledger",
                  ledgerPdf(l, QStringLiteral("ledger-crores")),
                  ledgerRows,
                  {"Date", "Particulars", "Ref.", "no.", "Debit", "Credit", "Balance"}},
                 {"credit note",
                  notePdf(n, QStringLiteral("note-crores")),
                  noteRows,
                  {"#", "Item", "HSN", "Batch", "Qty", "MRP", "Disc", "GST", "Taxable", "Amount"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<invoicefixtures::PdfWord> words = invoicefixtures::pdfWords(c.path);
        // The row cells are handed over exactly as they should print, so the invoice fixtures can
        // check them against the word positions in the PDF.
        invoicefixtures::expectRowsWhole(words, c.rows);
        // The free text wraps, between its words only.
        QSet<double> textTops;
        QStringList seen;
        for (const invoicefixtures::PdfWord& w : words) {
            seen.append(w.text);
            // Only words of the long text add their top coordinate. More distinct tops than rows
            // means at least one description ran onto a second line. Because every word of the
            // text must still be found whole in seen, a break inside a word would fail the test.
            if (longText.split(QLatin1Char(' ')).contains(w.text))
                textTops.insert(w.yMin);
        }
        for (const QString& word : longText.split(QLatin1Char(' ')) + c.headings)
            EXPECT_TRUE(seen.contains(word)) << word.toStdString();
        EXPECT_GT(textTops.size(), c.rows.size());
    }
}

// Intra-state totals split into CGST and SGST. The per-rate lines add the two halves: 1106 + 1106
// = 2212 gives "₹22.12", and 1544 + 1543 = 3087 gives "₹30.87". The total is 38013 + 2650 + 2649 -
// 12 = 43300 paise.
TEST_F(AccountingPdfTest, RegisteredNotesIntraAndInterState) {
    const QString intra = text(notePdf(note(noteJson()), QStringLiteral("note-intra")));
    expectInOrder(intra, {"Sri Sai Medical & General Stores LLP",
                          "CREDIT NOTE",
                          "No.: CN/24-25/0007",
                          "Date: 25 Mar 2026",
                          "Against invoice: 24-25/0042 (05 Mar 2026)",
                          "CUSTOMER",
                          "PLACE OF SUPPLY",
                          "Anand Kumar",
                          "29 - Karnataka",
                          "GSTIN: 29AAPFU0939F1ZV",
                          "Intra-state (CGST + SGST)",
                          "Dolo 650 Tablet",
                          "Volini Gel 30 g",
                          "GST by rate",
                          "Taxable value",
                          "₹380.13",
                          "18% on ₹122.88: ₹22.12",
                          "CGST",
                          "₹26.50",
                          "12% on ₹257.25: ₹30.87",
                          "SGST",
                          "₹26.49",
                          "Round off",
                          "-₹0.12",
                          "Total",
                          "₹433.00",
                          "Amount in words: Rupees Four Hundred Thirty Three Only",
                          "Reason: Wrong strength dispensed",
                          "Refunded by BANK.",
                          "This is a computer-generated credit note.",
                          "Page 1 of 1"});
    EXPECT_EQ(lineWith(intra, {"Item", "Batch"}),
              (QStringList{"#", "Item", "HSN", "Batch", "Qty", "MRP", "Disc", "GST", "Taxable", "Amount"}));
    // The basis-point fields print as percentages: 1000 becomes "10%" and 1200 becomes "12%". The
    // rate of 3200 paise fills the column headed MRP on a credit note.
    EXPECT_EQ(lineWith(intra, {"Dolo"}), (QStringList{"1", "Dolo", "650", "Tablet", "30049099", "DL2401",
                                                      "10", "32.00", "10%", "12%", "257.25", "288.12"}));
    // The second item has no hsn or batch_no, so each prints as "-", and a zero discount prints
    // "-" rather than "0%".
    EXPECT_EQ(lineWith(intra, {"Volini"}), (QStringList{"2", "Volini", "Gel", "30", "g", "-", "-", "1",
                                                        "145.00", "-", "18%", "122.88", "145.00"}));
    EXPECT_FALSE(intra.contains(QStringLiteral("IGST")));

    // Inter-state notes replace CGST and SGST with a single IGST line. A zero round-off hides its
    // line, place code "27" prints with its state name, and refund mode "credit" prints the
    // account-adjustment sentence instead of a refund line.
    Json json = noteJson();
    json["is_inter_state"] = true;
    json["igst_paise"] = 5299;
    json["cgst_paise"] = 0;
    json["sgst_paise"] = 0;
    json["place_of_supply"] = "27";
    json["round_off_paise"] = 0;
    json["refund_mode"] = "credit";
    const QString inter = text(notePdf(note(json), QStringLiteral("note-inter")));
    expectInOrder(inter, {"27 - Maharashtra", "Inter-state (IGST)", "Taxable value", "IGST", "₹52.99",
                          "Total", "Adjusted against the customer's account."});
    for (const char* absent : {"CGST", "SGST", "Round off", "Refunded by"})
        EXPECT_FALSE(inter.contains(QString::fromUtf8(absent))) << absent;
}

// A seller whose gstin key is missing and one whose gstin is empty give the same note. The GST and
// Taxable columns, the supply-type line and the per-rate summary are dropped, while the round-off
// and total stay.
TEST_F(AccountingPdfTest, UnregisteredShopsAndAnEmptyGstinHaveNoGstParts) {
    Json json = noteJson();
    json["seller"] = shop(false);
    Json emptyGstin = noteJson();
    emptyGstin["seller"]["gstin"] = "";
    for (const auto& [name, data] : {std::pair{QStringLiteral("note-unregistered"), json},
                                     std::pair{QStringLiteral("note-empty-gstin"), emptyGstin}}) {
        SCOPED_TRACE(name.toStdString());
        const QString t = text(notePdf(note(data), name));
        EXPECT_EQ(lineWith(t, {"Item", "Batch"}),
                  (QStringList{"#", "Item", "HSN", "Batch", "Qty", "MRP", "Disc", "Amount"}));
        EXPECT_EQ(lineWith(t, {"Dolo"}), (QStringList{"1", "Dolo", "650", "Tablet", "30049099", "DL2401",
                                                      "10", "32.00", "10%", "288.12"}));
        for (const char* absent : {"GSTIN: 29ABCDE", "Inter-state", "Intra-state", "GST by rate",
                                   "Taxable value", "CGST", "SGST", "IGST"})
            EXPECT_FALSE(t.contains(QString::fromUtf8(absent))) << absent;
        expectInOrder(t, {"Round off", "-₹0.12", "Total", "₹433.00", "Amount in words"});
    }
}

// A purchase return becomes a debit note. It shows a "Supplier invoice" line, a SUPPLIER heading
// and a "Rate" column. With no party, "Walk-in customer" prints, and with no place of supply, "-"
// prints. The JSON still carries refund mode "bank", yet neither refund line appears. Markup in
// the item name and reason prints as literal characters.
TEST_F(AccountingPdfTest, DebitNoteWithoutPartyDateOrRefundAndTextsDrawnPlain) {
    Json json = noteJson();
    json["kind"] = "purchase_return";
    json.erase("bill_invoice_no");
    json["supplier_invoice_no"] = "SUP/991";
    json.erase("bill_date");
    json.erase("party_name");
    json.erase("party_gstin");
    json.erase("place_of_supply");
    json["reason"] = "<b>Expired</b> & damaged";
    json["items"][0]["name"] = "<i>Dolo</i> 650";
    const QString t = text(notePdf(note(json), QStringLiteral("note-debit")));
    // The newline after "SUP/991" shows that no bracketed date follows, since the date was erased.
    expectInOrder(t, {"DEBIT NOTE", "Supplier invoice: SUP/991\n", "SUPPLIER", "PLACE OF SUPPLY",
                      "Walk-in customer", "-", "<i>Dolo</i> 650", "Reason: <b>Expired</b> & damaged",
                      "This is a computer-generated debit note."});
    EXPECT_EQ(lineWith(t, {"Item", "Batch"}),
              (QStringList{"#", "Item", "HSN", "Batch", "Qty", "Rate", "Disc", "GST", "Taxable", "Amount"}));
    EXPECT_FALSE(t.contains(QStringLiteral("Refunded")));
    EXPECT_FALSE(t.contains(QStringLiteral("Adjusted against")));

    // A credit note against a bill without a date; one against nothing has no such line.
    Json noDate = noteJson();
    noDate.erase("bill_date");
    const QString undated = text(notePdf(note(noDate), QStringLiteral("note-undated")));
    // mid(2) drops the two words that share the line ahead of this text. What remains ends at the
    // invoice number, with no bracketed date.
    EXPECT_EQ(lineWith(undated, {"Against invoice"}).mid(2),
              (QStringList{"Against", "invoice:", "24-25/0042"}));
    Json against = noteJson();
    against.erase("bill_invoice_no");
    EXPECT_FALSE(
        text(notePdf(note(against), QStringLiteral("note-unlinked"))).contains(QStringLiteral("invoice:")));
}

// With 45 copies of the first item there are 47 rows, and they fit on exactly two pages. Both
// pages repeat the ten-word item heading and the footer. The tax summary, total, amount in words
// and refund line follow row 47 on page 2 and never appear on page 1.
TEST_F(AccountingPdfTest, NoteOverTwoPagesKeepsItsTotalsAfterTheLastRow) {
    const QString path = notePdf(note(noteJson(45)), QStringLiteral("note-long"));
    const QStringList pages = text(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(lineWith(pages.at(p), {"Item", "Batch"}).size(), 10);
        expectInOrder(pages.at(p),
                      {"computer-generated credit note.", QStringLiteral("Page %1 of 2").arg(p + 1)});
    }
    // "\n47 " anchors the last row's number at the start of a line, so a figure that merely
    // contains 47 cannot match.
    expectInOrder(pages.at(1), {"\n47 ", "Dolo 650 Tablet", "GST by rate", "Total", "Amount in words",
                                "Refunded by BANK."});
    EXPECT_FALSE(pages.at(0).contains(QStringLiteral("Amount in words")));
}

} // namespace
