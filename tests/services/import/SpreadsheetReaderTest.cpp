/*
 * Tests SpreadsheetReader and its background worker. They check which byte patterns are refused
 * and with what sentence, and how text files are decoded: by a UTF-16 mark, or as UTF-8 with
 * Windows-1252 for the bytes that are not UTF-8. They also check how the delimiter is chosen, how
 * quotes and line breaks split records, and how readSpreadsheetInBackground turns tables, refusals
 * and exceptions into an answer. Each case table runs in a loop under SCOPED_TRACE, so a failing
 * expectation names its case.
 */
#include "services/import/SpreadsheetReader.h"

#include "services/import/ImportFileException.h"
#include "services/import/SpreadsheetReadWorker.h"

#include "CellPrinters.h"
#include "support/AwaitTask.h"
#include "support/LogCapture.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Returns the sentence of the ImportFileException that read throws, or an empty string when the
// bytes are read as tables. Any other exception escapes and fails the test, so an empty expected
// sentence means "read without refusal".
QString refusalOf(const QByteArray& bytes) {
    try {
        (void)SpreadsheetReader::read(bytes, "stock.csv");
    } catch (const ImportFileException& e) {
        return e.message();
    }
    return {};
}

// Literals are decoded as UTF-8 here, so parseCsv gets text directly and decodeText plays no part
// in the delimiter and quote cases.
QList<QStringList> csv(const char* utf8) {
    return SpreadsheetReader::parseCsv(QString::fromUtf8(utf8));
}

// Builds UTF-16 bytes by hand, so the reader meets exactly the bytes under test. QString iterates
// code units, so a character outside the Basic Multilingual Plane becomes its surrogate pair, four
// bytes in all. For example, 'A' little-endian gives 41 00, and big-endian gives 00 41.
QByteArray utf16(const QString& text, bool littleEndian, bool mark) {
    QByteArray bytes;
    // The mark is FF FE for little-endian and FE FF for big-endian; without one, the reader must
    // treat the bytes as not text.
    if (mark)
        bytes += littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1}
                              : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

} // namespace

TEST(SpreadsheetReaderTest, RefusesFilesItCannotImport) {
    const QString oldExcel =
        "This is an old Excel file (.xls) or a password-protected one. Open it in Excel and "
        "save it as .xlsx or CSV, then import that.";
    const QString web =
        "This file is a web page (HTML) saved with a spreadsheet name. Open it in Excel and save it "
        "as .xlsx or CSV, then import that.";
    const QString notCsv = "This file is not a CSV or Excel (.xlsx) file.";
    // A file at the limit passes the size check and goes on to be told by its content.
    const QByteArray atLimit = "PK\x03\x04" + QByteArray(SpreadsheetReader::maximumBytes - 4, '\0');
    // The at-limit file is exactly maximumBytes long, so it reaches the workbook reader and fails
    // there. The case one byte over it gets the size sentence instead. "table row" and "single P"
    // carry no recognised start and are read as text.
    const struct {
        const char* what;
        QByteArray bytes;
        QString sentence;
    } cases[] = {
        {"empty", {}, "The file is empty."},
        {"at the size limit", atLimit, "This Excel file could not be opened. It may be damaged."},
        {"one byte over", atLimit + "a", "The file is too large (over 25 MB). Split it into smaller files."},
        {"old Excel", QByteArray::fromHex("D0CF11E0A1B11AE1000000"), oldExcel},
        {"PDF", "%PDF-1.7\n",
         "PDF files can't be imported. Export the stock list from your software as Excel or CSV."},
        {"HTML doctype", "  <!DOCTYPE HTML><html>", web},
        {"HTML table", "<TABLE border=1><tr><td>a</td></tr>", web},
        {"HTML after a mark", "\xEF\xBB\xBF\n<html lang=en>", web},
        {"table row", "<tr><td>a</td></tr>", {}},
        {"UTF-16 without mark", utf16("name,qty\n", true, false), notCsv},
        {"binary", QByteArray::fromHex("89504E470D0A1A0A0000000D49484452"), notCsv},
        {"single P", "P", {}},
        // Only "PK" and one of the ZIP signatures' next two bytes make a workbook; a text that starts
        // with the letters is text.
        {"text starting with PK", "PK,name\n1,2\n", {}},
        {"a header starting with PKG", "PKG,Item name,Qty\n10x10,Dolo,5\n", {}},
        {"an empty archive's mark", QByteArray("PK\x05\x06") + QByteArray(18, '\0'),
         "This Excel file could not be opened. It may be damaged."},
        {"a spanned archive's mark", QByteArray("PK\x07\x08") + QByteArray(30, '\0'),
         "This Excel file could not be opened. It may be damaged."},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside this iteration.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf(c.bytes), c.sentence);
    }
}

TEST(SpreadsheetReaderTest, ReadsTextAsOneTableNamedAfterTheFile) {
    // "P" is too short to be a ZIP signature, so it is read as one text cell. The table name drops
    // the Windows directory and only the last suffix, so "stock.list.xlsx" gives "stock.list".
    const QList<SheetTable> single = SpreadsheetReader::read("P", "C:\\Users\\shop\\stock.list.xlsx");
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].name, "stock.list");
    EXPECT_EQ(single[0].rows, QList<SheetRow>{SheetRow{CellValue(QStringLiteral("P"))}});

    // Empty fields are empty texts, never none.
    const QList<SheetTable> fields = SpreadsheetReader::read("a,,\n", "stock.csv");
    // Each field, empty or not, holds a QString, so two trailing commas give two empty texts, not
    // absent cells.
    EXPECT_EQ(fields[0].rows, (QList<SheetRow>{{QString("a"), QString(""), QString("")}}));

    // baseName strips directories after either slash kind and the last suffix. A name that is only
    // a suffix, such as ".csv", stays whole. A trailing dot is dropped ("a." gives "a"). An empty
    // result falls back to "Sheet 1".
    const struct {
        const char* fileName;
        const char* sheet;
    } names[] = {
        {"C:\\Users\\shop\\stock.list.csv", "stock.list"},
        {"/home/shop/stock.csv", "stock"},
        {".csv", ".csv"},
        {"stock", "stock"},
        {"dir/", "Sheet 1"},
        {"", "Sheet 1"},
        {"a.", "a"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.fileName);
        EXPECT_EQ(SpreadsheetReader::baseName(QString::fromUtf8(n.fileName)), QString::fromUtf8(n.sheet));
    }
}

TEST(SpreadsheetReaderTest, DecodesTheEncodingsOfTextFiles) {
    // é, ₹ and 😀 take two, three and four UTF-8 bytes, so each sequence length is exercised in
    // every encoding.
    const QString text = QString::fromUtf8("Café,₹,😀");
    // An odd trailing byte after UTF-16 is dropped. The five bytes Windows-1252 leaves undefined
    // keep their own values, as Latin-1 would. Every malformed UTF-8 sequence (surrogate,
    // overlong, past U+10FFFF, lead F5 to F7, or cut short) is read byte by byte as Windows-1252.
    // For example, ED A0 80 gives í, a no-break space and €.
    const struct {
        const char* what;
        QByteArray bytes;
        QString decoded;
    } cases[] = {
        {"UTF-8", text.toUtf8(), text},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), text},
        // After the mark as without it, only the bytes that are not UTF-8 are read as Windows-1252.
        {"UTF-8 mark, then a stray Windows-1252 quote",
         "\xEF\xBB\xBF"
         "Dr. Rao\x92s ₹",
         QString::fromUtf8("Dr. Rao’s ₹")},
        {"UTF-16 LE with an odd last byte", utf16(text, true, true) + "x", text},
        {"UTF-16 BE", utf16(text, false, true), text},
        {"Windows-1252", "Caf\xE9 \x96", QString::fromUtf8("Café –")},
        {"Windows-1252 quote", "Dr. Rao\x92s Laboratories", QString::fromUtf8("Dr. Rao’s Laboratories")},
        {"Windows-1252 from 80 to 9F",
         "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97"
         "\x98\x99\x9A\x9B\x9C\x9E\x9F",
         QString::fromUtf8("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ")},
        {"bytes Windows-1252 leaves undefined", "\x81\x8D\x8F\x90\x9D",
         QString::fromLatin1("\x81\x8D\x8F\x90\x9D")},
        {"encoded surrogate is not UTF-8", "\xED\xA0\x80", QString::fromUtf8("í\u00A0€")},
        // Only the bytes that are not UTF-8 are read as Windows-1252.
        {"UTF-8 with a stray Windows-1252 quote", "₹ 12.50, राम, Dr. Rao\x92s",
         QString::fromUtf8("₹ 12.50, राम, Dr. Rao’s")},
        {"a stray byte after a four-byte character", "😀\x96", QString::fromUtf8("😀–")},
        {"a sequence cut short", "\xE2\x82x ₹", QString::fromUtf8("â‚x ₹")},
        {"an overlong form is not UTF-8", "\xC0\xAF é", QString::fromUtf8("À¯ é")},
        {"overlong three-byte forms are not UTF-8", "\xE0\x80\x80 \xE0\x9F\xBF",
         QString::fromUtf8("à€€ àŸ¿")},
        {"overlong four-byte forms are not UTF-8", "\xF0\x80\x80\x80 \xF0\x8F\xBF\xBF",
         QString::fromUtf8("ð€€€ ð\u008F¿¿")},
        {"a code past the last is not UTF-8", "\xF4\x90\x80\x80", QString::fromUtf8("ô\u0090€€")},
        {"lead bytes F5 to F7 begin no UTF-8", "\xF5\x80\x80\x80 \xF6\x90\x80\x80 \xF7\xBF\xBF\xBF",
         QString::fromUtf8("õ€€€ ö\u0090€€ ÷¿¿¿")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SpreadsheetReader::decodeText(c.bytes), c.decoded);
    }
    // The single byte E9 starts no valid UTF-8 sequence, so the whole file falls back to
    // Windows-1252 and reads as é.
    const QList<SheetTable> latin = SpreadsheetReader::read("\xE9", "x.csv");
    EXPECT_EQ(latin[0].rows, QList<SheetRow>{SheetRow{CellValue(QString::fromUtf8("é"))}});

    // A UTF-8 list with one stray byte on one line keeps its rupee signs and Devanagari names.
    const QList<SheetTable> mixed =
        SpreadsheetReader::read("Item name,MRP\nक्रोसिन,₹ 12.50\nDr. Rao\x92s Dolo,₹ 30\n", "x.csv");
    // One stray 92 byte must not turn the whole file to Windows-1252; the valid UTF-8 rows before
    // and around it keep their characters.
    EXPECT_EQ(mixed[0].rows,
              (QList<SheetRow>{{QString("Item name"), QString("MRP")},
                               {QString::fromUtf8("क्रोसिन"), QString::fromUtf8("₹ 12.50")},
                               {QString::fromUtf8("Dr. Rao’s Dolo"), QString::fromUtf8("₹ 30")}}));
}

// When counts tie, comma is tried before semicolon, so "a,b;c" splits on the comma. A first line
// "sep=" plus one non-quote character and a line break fixes the delimiter and is dropped. Any
// other sep line stays as data, split by the delimiter found in the rest. Lines with the same
// count outweigh one busy line.
TEST(SpreadsheetReaderTest, FindsTheDelimiter) {
    const struct {
        const char* what;
        const char* text;
        QList<QStringList> rows;
    } cases[] = {
        {"semicolons", "a;b;c\n1;2,5;3\n", {{"a", "b", "c"}, {"1", "2,5", "3"}}},
        {"tabs", "name\tqty\nx, y\t3\n", {{"name", "qty"}, {"x, y", "3"}}},
        {"bars win a tie over nothing", "a|b\n", {{"a", "b"}}},
        {"earlier candidate wins a tie", "a,b;c\n", {{"a", "b;c"}}},
        {"sep line", "sep=|\r\na|b,c\n", {{"a", "b,c"}}},
        {"sep line with a tab", "sep=\t\na\tb\n", {{"a", "b"}}},
        {"sep line of a quote is data", "sep=\"\na;b\n", {{"sep=\""}, {"a", "b"}}},
        {"sep line of two characters is data", "sep=;;\na,b\n", {{"sep=", "", ""}, {"a,b"}}},
        {"sep line without a line break is data", "sep=;", {{"sep=", ""}}},
        {"no candidate", "one\ntwo\n", {{"one"}, {"two"}}},
        {"consistent counts beat a busy line",
         "a,b,c,d,e,f\nx;y\nx;y\nx;y\n",
         {{"a,b,c,d,e,f"}, {"x", "y"}, {"x", "y"}, {"x", "y"}}},
        {"a candidate only after line ten still counts",
         "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nx;y\n",
         {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}, {"10"}, {"x", "y"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(csv(c.text), c.rows);
    }
}

// A quoted field ends at a quote not doubled and followed by a delimiter or line end. Otherwise
// the quote is kept as text, as in "a"b". A quote never closed makes its field be re-read unquoted
// to its line end, so a,"b,c gives a, "b and c. Empty text gives no rows; a final line break adds
// none.
TEST(SpreadsheetReaderTest, ReadsQuotesAndLineBreaks) {
    const struct {
        const char* what;
        const char* text;
        QList<QStringList> rows;
    } cases[] = {
        {"doubled quote", "x,\"a\"\"b\",y", {{"x", "a\"b", "y"}}},
        {"line break inside quotes", "\"a\nb\",c\r\nd,e", {{"a\nb", "c"}, {"d", "e"}}},
        {"empty line kept, last break adds no row", "a,b\r\n\r\n", {{"a", "b"}, {""}}},
        {"CR alone ends a record", "a\rb\r", {{"a"}, {"b"}}},
        {"spaces kept", " a , b ", {{" a ", " b "}}},
        {"quote inside an unquoted field", "5\" pipe,2", {{"5\" pipe", "2"}}},
        {"lone quote inside a quoted field", "\"a\"b\",c", {{"a\"b", "c"}}},
        {"empty quoted field", "\"\",x", {{"", "x"}}},
        {"empty text", "", {}},
        {"unclosed quote re-read up to its line end", "a,\"b,c\nd,e\n", {{"a", "\"b", "c"}, {"d", "e"}}},
        {"unclosed quote on many lines",
         "\"a,b\n\"c,d\n\"\",e\n\"f\"\"\n",
         {{"\"a", "b"}, {"\"c", "d"}, {"", "e"}, {"\"f\"\""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(csv(c.text), c.rows);
    }
}

TEST(SpreadsheetReadWorkerTest, AnswersPlainDataFromAnotherThread) {
    // awaitTask blocks until the coroutine finishes, so the answer can be checked right away.
    const SpreadsheetReadAnswer read =
        testsupport::awaitTask(readSpreadsheetInBackground({"a;b\n", "stock.csv", {}}));
    EXPECT_EQ(read.error, QString());
    ASSERT_EQ(read.sheets.size(), 1);
    EXPECT_EQ(read.sheets[0].rows, (QList<SheetRow>{{QString("a"), QString("b")}}));

    const SpreadsheetReadAnswer refused =
        testsupport::awaitTask(readSpreadsheetInBackground({{}, "stock.csv", {}}));
    // A refusal becomes the answer's error, with no sheets, rather than an exception.
    EXPECT_EQ(refused.error, "The file is empty.");
    EXPECT_TRUE(refused.sheets.isEmpty());

    // Captures log output, so the message of the thrown exception can be checked after the read.
    testsupport::LogCapture log;
    const auto failing = [](const QByteArray&, const QString&) -> QList<SheetTable> {
        throw std::runtime_error("out of luck");
    };
    const SpreadsheetReadAnswer failed =
        testsupport::awaitTask(readSpreadsheetInBackground({"x", "stock.csv", {}}, failing));
    // Any exception other than a refusal gives this general sentence, and its what() text is
    // logged.
    EXPECT_EQ(failed.error, "This file could not be read.");
    EXPECT_TRUE(failed.sheets.isEmpty());
    EXPECT_TRUE(log.joined().contains("out of luck"));
    const auto throwsAnything = [](const QByteArray&, const QString&) -> QList<SheetTable> {
        throw 42;
    };
    // readSpreadsheetFile is the direct, synchronous form. It turns even a thrown non-exception
    // value, here an int, into the same general sentence.
    EXPECT_EQ(readSpreadsheetFile({"x", "stock.csv", {}}, throwsAnything).error,
              "This file could not be read.");
}
