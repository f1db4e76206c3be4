/*
 * Tests the GSTR export files built from report JSON. gstr1 and gstr3b render CSV with CRLF line
 * ends and json pretty-prints the report; each returns a GstrFile holding either text or an error.
 * Whole outputs are compared byte for byte with golden files under the source tree. Amounts in
 * paise and rates in basis points are formatted with integer arithmetic, and a value of the wrong
 * JSON kind anywhere fails the whole file with a message naming its path.
 */
#include "domain/GstrCsv.h"

#include "support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

QString goldenPath(const QString& name) {
    // QUILLORA_SOURCE_DIR is glued to the literal at compile time, so the golden files are read
    // from the source tree wherever the test runs.
    return QStringLiteral(QUILLORA_SOURCE_DIR "/tests/domain/gstr/") + name;
}

QByteArray readGolden(const QString& name) {
    QFile file(goldenPath(name));
    // On a failed open the test is marked failed but an empty array is still returned, so the
    // comparison that follows also fails and prints.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

Json report(const QString& name) {
    return Json::parse(readGolden(name).toStdString());
}

// The file's bytes against the golden file. With QUILLORA_WRITE_GOLDEN set the golden file is
// written instead (and the test fails, so a rewrite is never mistaken for a pass).
void expectGolden(const GstrFile& file, const QString& name) {
    // text is only dereferenced after ok() passes; otherwise the error is shown and the test
    // stops.
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    const QByteArray bytes = file.text->toUtf8();
    if (qEnvironmentVariableIsSet("QUILLORA_WRITE_GOLDEN")) {
        QFile out(goldenPath(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        FAIL() << "wrote " << name.toStdString();
    }
    // Bytes are compared as std::string so a failure prints both files as text.
    EXPECT_EQ(bytes.toStdString(), readGolden(name).toStdString()) << name.toStdString();
}

TEST(GstrCsvTest, AmountsAndRatesAreWrittenInIntegerArithmetic) {
    const struct {
        qint64 paise;
        const char* text;
    } amounts[] = {
        {123456, "1234.56"},
        {5, "0.05"},
        {0, "0.00"},
        {-1, "-0.01"},
        {-5, "-0.05"},
        {-99, "-0.99"},
        {-100, "-1.00"},
        {-1230, "-12.30"},
        {100000000000, "1000000000.00"},
        {std::numeric_limits<qint64>::max(), "92233720368547758.07"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758.08"},
    };
    for (const auto& c : amounts) {
        SCOPED_TRACE(c.paise);
        // Negative amounts under one rupee keep their minus sign ("-0.05"), and both qint64 limits
        // print every digit.
        EXPECT_EQ(GstrCsv::rupees(c.paise), QString::fromLatin1(c.text));
    }
    const struct {
        qint64 basisPoints;
        const char* text;
    } rates[] = {
        {1800, "18"}, {0, "0"},       {1250, "12.5"}, {500, "5"},  {25, "0.25"},           {5, "0.05"},
        {10, "0.1"},  {-25, "-0.25"}, {2800, "28"},   {1, "0.01"}, {100000000, "1000000"},
    };
    for (const auto& c : rates) {
        SCOPED_TRACE(c.basisPoints);
        // Basis points become a percentage with trailing zeros dropped: 1250 is "12.5", 1800 is
        // "18", 5 is "0.05".
        EXPECT_EQ(GstrCsv::percent(c.basisPoints), QString::fromLatin1(c.text));
    }
}

TEST(GstrCsvTest, EmptyReportsGiveTheHeadsAndEverySectionHeader) {
    expectGolden(GstrCsv::gstr1(Json::object()), QStringLiteral("gstr1_empty.csv"));
    // An empty object still gives a file with every heading, so an empty month exports without
    // error.
    expectGolden(GstrCsv::gstr3b(Json::object()), QStringLiteral("gstr3b_empty.csv"));
    // A report of nulls reads as an empty one.
    const Json nulls = {{"month", nullptr},    {"gstin", nullptr}, {"b2b", nullptr},
                        {"hsn", nullptr},      {"itc", nullptr},   {"payment", {{"itc_used", nullptr}}},
                        {"documents", nullptr}};
    // A null in any field reads as if the field were absent.
    EXPECT_EQ(GstrCsv::gstr1(nulls).text, GstrCsv::gstr1(Json::object()).text);
    EXPECT_EQ(GstrCsv::gstr3b(nulls).text, GstrCsv::gstr3b(Json::object()).text);
    // An empty GSTIN is no GSTIN.
    EXPECT_TRUE(GstrCsv::gstr1({{"gstin", ""}})
                    .text->startsWith(QStringLiteral("GSTR-1 summary,,GSTIN,not registered\r\n")));
}

TEST(GstrCsvTest, FilledReportsMatchTheirGoldenFiles) {
    // Input JSON and expected output both come from the gstr folder; a change to the format has to
    // be made in the golden CSV too.
    expectGolden(GstrCsv::gstr1(report(QStringLiteral("gstr1_filled.json"))),
                 QStringLiteral("gstr1_filled.csv"));
    expectGolden(GstrCsv::gstr3b(report(QStringLiteral("gstr3b_filled.json"))),
                 QStringLiteral("gstr3b_filled.csv"));
}

TEST(GstrCsvTest, TheJsonFileIsTheReportAsReceivedIndentedByTwo) {
    expectGolden(GstrCsv::json(report(QStringLiteral("gstr1_filled.json"))),
                 QStringLiteral("gstr1_filled.export.json"));
    const Json small = Json::parse(R"({"z": 1, "a": {"b": [1, 2.5]}, "name": "Śrī ₹"})");
    // Keys stay in their received order (z before a), nested values are indented by two, and
    // non-ASCII text is written as is rather than escaped.
    EXPECT_EQ(GstrCsv::json(small).text,
              QStringLiteral("{\n  \"z\": 1,\n  \"a\": {\n    \"b\": [\n      1,\n      2.5\n    ]\n  },\n"
                             "  \"name\": \"Śrī ₹\"\n}"));
}

TEST(GstrCsvTest, AValueOfAnotherKindFailsTheWholeFile) {
    const Json gstr1 = report(QStringLiteral("gstr1_filled.json"));
    const Json gstr3b = report(QStringLiteral("gstr3b_filled.json"));
    const struct {
        bool first;
        Json::json_pointer at;
        Json value;
        // The error names the value by path, with list indexes in brackets and object keys joined
        // by dots, then says what kind it is and what kind was expected.
        const char* error;
    } cases[] = {
        {true, "/b2b/0/invoices/0/rates/1/taxable_paise"_json_pointer, "7500",
         "b2b[0].invoices[0].rates[1].taxable_paise is a text where a number belongs"},
        {true, "/b2b/2/invoices/0/invoice_value_paise"_json_pointer, true,
         "b2b[2].invoices[0].invoice_value_paise is true or false where a number belongs"},
        {true, "/b2cl/0/rates/0/gst_rate_bp"_json_pointer, "12.5",
         "b2cl[0].rates[0].gst_rate_bp is a text where a number belongs"},
        {true, "/hsn"_json_pointer, Json::array(), "hsn is a list where an object belongs"},
        {true, "/b2cs"_json_pointer, Json::object(), "b2cs is an object where a list belongs"},
        {true, "/b2b/0/name"_json_pointer, Json::object({{"first", "Shree"}}),
         "b2b[0].name is an object where a text or a number belongs"},
        {true, "/documents/1/from"_json_pointer, Json::array({1}),
         "documents[1].from is a list where a text or a number belongs"},
        {true, "/cdnr/0/note_value_paise"_json_pointer, 1e30, "cdnr[0].note_value_paise is out of range"},
        {true, "/month"_json_pointer, Json::array(), "month is a list where a text or a number belongs"},
        {false, "/itc/net/igst_paise"_json_pointer, "100",
         "itc.net.igst_paise is a text where a number belongs"},
        {false, "/payment"_json_pointer, "none", "payment is a text where an object belongs"},
        {false, "/inter_state_unregistered/1/taxable_paise"_json_pointer, Json::array(),
         "inter_state_unregistered[1].taxable_paise is a list where a number belongs"},
    };
    // Each case breaks one value inside an otherwise valid report and expects no text at all, only
    // the error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.to_string());
        Json broken = c.first ? gstr1 : gstr3b;
        broken[c.at] = c.value;
        const GstrFile file = c.first ? GstrCsv::gstr1(broken) : GstrCsv::gstr3b(broken);
        EXPECT_FALSE(file.ok());
        EXPECT_EQ(file.error, QString::fromUtf8(c.error));
    }
    // A report that is not an object at all is named "the report" in the message.
    EXPECT_EQ(GstrCsv::gstr1(Json::array()).error,
              QStringLiteral("the report is a list where an object belongs"));
    EXPECT_EQ(GstrCsv::gstr3b("report").error,
              QStringLiteral("the report is a text where an object belongs"));
}

TEST(GstrCsvTest, RealNumbersFromTheServerAreRoundedToWholePaiseAndRatesKeepTheirDecimals) {
    const Json report = {{"b2cs",
                          {{{"type", "OE"},
                            {"gst_rate_bp", 1250.5},
                            {"taxable_paise", 100.5},
                            {"igst_paise", -0.5},
                            {"cgst_paise", 7.0},
                            {"sgst_paise", 0.49}},
                           {{"gst_rate_bp", 0.5}}}}};
    const QString text = *GstrCsv::gstr1(report).text;
    // A fractional paise amount rounds half away from zero (100.5 to 101, -0.5 to -1, 0.49 to 0),
    // while a fractional rate keeps its decimals: 1250.5 basis points prints as 12.505.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nB2CS,OE,,,12.505,1.01,-0.01,0.07,0.00\r\n")))
        << text.toStdString();
    // An entry with only a rate leaves its type column empty and prints every missing amount as
    // 0.00.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nB2CS,,,,0.005,0.00,0.00,0.00,0.00\r\n")))
        << text.toStdString();
}

} // namespace
