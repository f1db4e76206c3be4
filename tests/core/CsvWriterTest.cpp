/*
 * Checks the CSV writer at two levels: how a single value is escaped, and how chained cell calls
 * build rows. quoted() wraps a value in double quotes, doubling any inner quote, only when it
 * holds a comma, a quote, CR, LF, or a space at either end. guarded() does the same and also puts
 * an apostrophe before a value that starts with =, +, -, @, tab or CR. Rows are joined by CRLF
 * with no terminator after the last row, so the text ends in CRLF only when the last row is empty.
 */
#include "core/CsvWriter.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvWriterTest, QuotesOnlyWhereTheRulesNeedIt) {
    // Each case gives the raw value, what quoted() must return, and what guarded() must return.
    struct Case {
        QString in;
        QString quoted;
        QString guarded;
    };
    // When both rules apply, the apostrophe goes inside the quotes: "=a,b" is guarded to '=a,b and
    // then quoted because of the comma. A number such as -5 is guarded like any other text.
    const Case cases[] = {
        {QStringLiteral("Paracetamol 500"), QStringLiteral("Paracetamol 500"),
         QStringLiteral("Paracetamol 500")},
        {QStringLiteral("Cipla, Ltd"), QStringLiteral("\"Cipla, Ltd\""), QStringLiteral("\"Cipla, Ltd\"")},
        {QStringLiteral("5\" tube"), QStringLiteral("\"5\"\" tube\""), QStringLiteral("\"5\"\" tube\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\""), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("cr\rhere"), QStringLiteral("\"cr\rhere\""), QStringLiteral("\"cr\rhere\"")},
        {QStringLiteral(" lead"), QStringLiteral("\" lead\""), QStringLiteral("\" lead\"")},
        {QStringLiteral("trail "), QStringLiteral("\"trail \""), QStringLiteral("\"trail \"")},
        // Only the space counts as a blank at the ends.
        {QStringLiteral("tab\t"), QStringLiteral("tab\t"), QStringLiteral("tab\t")},
        {QStringLiteral("=SUM(A1)"), QStringLiteral("=SUM(A1)"), QStringLiteral("'=SUM(A1)")},
        {QStringLiteral("+91"), QStringLiteral("+91"), QStringLiteral("'+91")},
        {QStringLiteral("-5"), QStringLiteral("-5"), QStringLiteral("'-5")},
        {QStringLiteral("@cmd"), QStringLiteral("@cmd"), QStringLiteral("'@cmd")},
        {QStringLiteral("\tx"), QStringLiteral("\tx"), QStringLiteral("'\tx")},
        {QStringLiteral("\rx"), QStringLiteral("\"\rx\""), QStringLiteral("\"'\rx\"")},
        {QStringLiteral("=a,b"), QStringLiteral("\"=a,b\""), QStringLiteral("\"'=a,b\"")},
        {QString(), QString(), QString()},
        {QStringLiteral("₹ 1,000"), QStringLiteral("\"₹ 1,000\""), QStringLiteral("\"₹ 1,000\"")},
    };
    for (const Case& c : cases) {
        // Names the failing input in the test output, since every case runs in this one loop.
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(CsvWriter::quoted(c.in), c.quoted);
        EXPECT_EQ(CsvWriter::guarded(c.in), c.guarded);
    }
}

TEST(CsvWriterTest, RowsAreJoinedByCrLfWithNothingAfterTheLast) {
    CsvWriter out;
    out.cell(QStringLiteral("Title")).cell(QStringLiteral("Sub")).endRow();
    out.endRow(); // an empty row is an empty line
    // text() guards its value ("=x" becomes '=x), integer() writes -42 unguarded even though it
    // starts with a minus, and empty() adds a field with nothing in it.
    out.text(QStringLiteral("=x")).integer(-42).empty().cell(QStringLiteral("12.50")).endRow();
    out.integer(7); // an open row counts as ended
    // The last row, "7", was never ended yet still appears. No CRLF follows it, and toUtf8() gives
    // the same characters as bytes.
    EXPECT_EQ(out.toString(), QStringLiteral("Title,Sub\r\n\r\n'=x,-42,,12.50\r\n7"));
    EXPECT_EQ(out.toUtf8(), QByteArray("Title,Sub\r\n\r\n'=x,-42,,12.50\r\n7"));

    CsvWriter blankFirst;
    // The rows are "", "a" and "": a blank first row gives a leading CRLF, and the trailing CRLF
    // comes from the empty last row.
    blankFirst.endRow().cell(QStringLiteral("a")).endRow().endRow();
    EXPECT_EQ(blankFirst.toString(), QStringLiteral("\r\na\r\n"));
    // A writer with no rows gives an empty string, not a single empty line.
    EXPECT_EQ(CsvWriter().toString(), QString());
}

} // namespace
