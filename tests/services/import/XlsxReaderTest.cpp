#include "services/import/XlsxReader.h"

#include "services/import/ImportFileException.h"
#include "services/import/SpreadsheetReader.h"
#include "services/import/XlsxParts.h"

#include "CellPrinters.h"
#include "ZipBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString damaged = QStringLiteral("This Excel file could not be read. It may be damaged.");
const QString tooLarge = QStringLiteral("This file is too large to import. Split it into smaller files.");

QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(QUILLORA_SOURCE_DIR "/tests/services/import/fixtures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

// The sentence XlsxReader::read refuses the bytes with; empty when it reads them.
QString xlsxRefusalOf(const QByteArray& bytes, const XlsxLimits& limits = {}) {
    try {
        (void)XlsxReader::read(bytes, limits);
    } catch (const ImportFileException& e) {
        return e.message();
    }
    return {};
}

QList<QString> namesOf(const QList<SheetTable>& sheets) {
    QList<QString> names;
    for (const SheetTable& s : sheets)
        names.append(s.name);
    return names;
}

CellValue text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const CellValue none{};

// The steps a workbook takes to read whose one cell is 1 January 2024 in the number format whose
// attribute is `codeAttribute` (formatCode="…"), the cell read as that date.
qint64 stepsReadingADateFormattedBy(const QByteArray& codeAttribute) {
    const QByteArray styles = R"(<styleSheet><numFmts><numFmt numFmtId="164" )" + codeAttribute +
                              R"(/></numFmts>)"
                              R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/></cellXfs></styleSheet>)";
    qint64 steps = 0;
    SheetLimits limits;
    limits.stepsTaken = &steps;
    const QList<SheetTable> sheets = XlsxReader::read(
        workbookWithSheet(sheetXml(R"(<row><c s="1"><v>45292</v></c></row>)"), {}, styles), {}, limits);
    EXPECT_EQ(sheets.at(0).rows.at(0).at(0), dateCell(2024, 1, 1));
    return steps;
}

} // namespace

TEST(XlsxReaderTest, ReadsTypedCellsOfAnXlsxWriterWorkbook) {
    const QList<SheetTable> sheets = XlsxReader::read(fixture("xlsxwriter-stock.xlsx"));
    // The chart sheet between the worksheets and the hidden sheet are left out.
    ASSERT_EQ(namesOf(sheets), (QList<QString>{"Stock", "Notes"}));
    const QList<SheetRow> expected{
        {text("Name"), text("Qty"), text("MRP"), text("Expiry"), text("Mfg"), text("In stock"),
         text("Total")},
        {text("Crocin 650"), wholeCell(10), realCell(2.5), dateCell(2027, 3, 15), dateCell(2024, 1, 1, false),
         true, wholeCell(25)},
        {text("  Dolo"), realCell(1e20), none, dateCell(2026, 12, 31), none, false, text("  Dolo!")},
        {},
        {none, none, text("far")},
    };
    EXPECT_EQ(sheets[0].rows, expected);
    EXPECT_EQ(sheets[1].rows, (QList<SheetRow>{{text("second sheet")}}));
}

TEST(XlsxReaderTest, ReadsWorkbooksOfOtherWriters) {
    // LibreOffice stores the results of formulas that openpyxl wrote without them.
    const QList<SheetTable> calc = XlsxReader::read(fixture("libreoffice-formulas.xlsx"));
    ASSERT_EQ(namesOf(calc), QList<QString>{"Formulas"});
    EXPECT_EQ(calc[0].rows,
              (QList<SheetRow>{{text("Qty"), text("Free"), text("Total"), text("Expiry")},
                               {wholeCell(10), wholeCell(2), wholeCell(12), dateCell(2027, 3, 1, false)}}));

    // A hidden first sheet is passed over for the visible one.
    const QList<SheetTable> hiddenFirst = XlsxReader::read(fixture("openpyxl-hidden-first.xlsx"));
    ASSERT_EQ(namesOf(hiddenFirst), QList<QString>{"Visible"});
    EXPECT_EQ(hiddenFirst[0].rows, (QList<SheetRow>{{}, {none, wholeCell(7), dateCell(2027, 3, 15)}}));

    // The 1904 date system: serial 1 is 2 January 1904.
    const QList<SheetTable> dates1904 = XlsxReader::read(fixture("xlsxwriter-1904.xlsx"));
    ASSERT_EQ(dates1904.size(), 1);
    EXPECT_EQ(dates1904[0].rows, (QList<SheetRow>{{dateCell(2027, 3, 15)}, {dateCell(1904, 1, 2)}}));
}

TEST(XlsxReaderTest, OddCellsOfAHandMadeSheet) {
    const QByteArray shared =
        R"(<sst><si><t>Para</t><r><t xml:space="preserve"> cetamol</t></r><rPh><t>ぱら</t></rPh></si>)"
        R"(<si/><si><t>   </t></si><si><t>line_x000D_break _x00</t></si><si><t>  tw</t><rPh/><t>o</t></si></sst>)";
    const QByteArray styles =
        R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="mmm\-yy"/><numFmt numFmtId="14" formatCode="0.00"/></numFmts>)"
        R"(<cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>)"
        R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="22"/><xf numFmtId="164"/><xf numFmtId="14"/><xf/></cellXfs></styleSheet>)";
    const QByteArray sheet = sheetXml(
        // Shared strings: rich runs joined, phonetic runs left out, an index past the list, blank
        // and self-closing entries not stored, an escape read, leading blanks kept.
        R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>5</v></c><c t="s"><v>1</v></c><c t="s"><v>2</v></c>)"
        R"(<c t="s"><v> 3 </v></c><c t="s"><v>4</v></c><c t="s"><v>x</v></c></row>)"
        // Inline strings with a phonetic run and CDATA; <c/>, <v/> and a self-closing flag store nothing.
        R"(<row r="3"><c r="B3" t="inlineStr"><is><t>in<![CDATA[<line>]]></t><rPh><t>x</t></rPh></is></c>)"
        R"(<c r="C3"/><c r="D3"><v/></c><c r="E3" t="b"/><c r="F3" t="b"><v>TRUE</v></c><c r="G3" t="e"><v>#N/A</v></c>)"
        R"(<c r="H3" t="str"><v>a_x000D_b</v></c><c r="I3" t="d"><v>2027-03-15T23:30:00-02:00</v></c>)"
        R"(<c r="J3" t="d"><v>2027-03-15</v></c><c r="K3" t="d"><v>soon</v></c></row>)"
        // Numbers and date formats.
        R"(<row r="5"><c r="A5"><v>10</v></c><c><v>1E+20</v></c><c r="C5"><v>2.50</v></c><c><v>-0</v></c>)"
        R"(<c r="E5" s="1"><v>45292.75</v></c><c s="2"><v>45292</v></c><c s="3"><v>45292</v></c>)"
        R"(<c s="1"><v>0.5</v></c><c s="1"><v>60</v></c><c s="9"><v>45292</v></c><c><v>NaN</v></c><c><v>1e400</v></c>)"
        R"(<c><v>12abc</v></c></row>)"
        // Rows without "r" follow the previous one; columns SF and beyond the limit.
        R"(<row r="7"/><row><c r="SF8"><v>1</v></c><c r="SG8"><v>2</v></c><c><v>3</v></c></row>)"
        R"(<row><c r="ZZZZZZZZZZZZZZZZZZZZA9"><v>4</v></c><c><v>5</v></c></row>)"
        R"(<row r="99999999999999999999999"><c><v>6</v></c></row>)"
        R"(<row r="100000"><c><v>7</v></c></row><row r="100001"><c><v>8</v></c></row>)"
        R"(<row r="-5"><c><v>9</v></c></row>)");
    const QList<SheetTable> sheets = XlsxReader::read(workbookWithSheet(sheet, shared, styles));
    ASSERT_EQ(sheets.size(), 1);
    const QList<SheetRow>& rows = sheets[0].rows;
    ASSERT_EQ(rows.size(), 100'000);

    EXPECT_EQ(rows[0],
              (SheetRow{text("Para cetamol"), none, none, none, text("line\rbreak _x00"), text("  two")}));
    EXPECT_EQ(rows[1], SheetRow{});
    EXPECT_EQ(rows[2], (SheetRow{none, text("in<line>"), none, none, none, true, text("#N/A"), text("a\rb"),
                                 dateCell(2027, 3, 16), dateCell(2027, 3, 15), text("soon")}));
    ASSERT_EQ(rows[4].size(), 13);
    EXPECT_EQ(rows[4].mid(0, 10),
              (SheetRow{wholeCell(10), realCell(1e20), realCell(2.5), wholeCell(0), dateCell(2024, 1, 1),
                        dateCell(2024, 1, 1, false), wholeCell(45292), realCell(0.5), dateCell(1900, 2, 28),
                        wholeCell(45292)}));
    // Not-a-number and a value past what a double holds are not numbers: they stay as written.
    EXPECT_EQ(rows[4][10], text("NaN"));
    EXPECT_EQ(rows[4][11], text("1e400"));
    EXPECT_EQ(rows[4][12], text("12abc"));
    EXPECT_EQ(rows[6], SheetRow{});
    // SF (column 499) is the last column kept; SG and the cells after it are dropped.
    ASSERT_EQ(rows[7].size(), 500);
    EXPECT_EQ(rows[7][499], wholeCell(1));
    // Column letters past every limit do not wrap round onto a real column; neither does a
    // row number too long for 64 bits (it counts as the row after row 9).
    EXPECT_EQ(rows[8], SheetRow{});
    EXPECT_EQ(rows[9], SheetRow{wholeCell(6)});
    EXPECT_EQ(rows[99'999], SheetRow{wholeCell(7)});

    // A self-closing cellXfs holds no formats: an xf after it is not a cell format.
    const QByteArray noFormats = R"(<styleSheet><cellXfs/><dxfs><xf numFmtId="14"/></dxfs></styleSheet>)";
    const QList<SheetTable> plain = XlsxReader::read(
        workbookWithSheet(sheetXml(R"(<row><c s="0"><v>45292</v></c></row>)"), {}, noFormats));
    EXPECT_EQ(plain[0].rows, QList<SheetRow>{SheetRow{wholeCell(45292)}});
}

TEST(XlsxReaderTest, NumbersBeyondADoubleAndFlagsWithoutAValue) {
    // A number too large for a double stays as written, wherever its first digit stands; only one
    // too small for it is 0. A flag cell without a value holds nothing, so a row of one has no data.
    const struct {
        const char* cell;
        CellValue value;
    } cells[] = {
        {"<c><v>0.5e400</v></c>", text("0.5e400")},
        {"<c><v>.5e400</v></c>", text(".5e400")},
        {"<c><v>00.9e999</v></c>", text("00.9e999")},
        {"<c><v>-0.05e311</v></c>", text("-0.05e311")},
        {"<c><v>5e399</v></c>", text("5e399")},
        {"<c><v>1e99999999999999999999</v></c>", text("1e99999999999999999999")},
        {"<c><v>1e-400</v></c>", wholeCell(0)},
        {"<c><v>0.5e-400</v></c>", wholeCell(0)},
        {"<c><v>-12.5e-999</v></c>", wholeCell(0)},
        {"<c><v>500e-330</v></c>", wholeCell(0)},
        {"<c><v>0e999999</v></c>", wholeCell(0)},
        {"<c><v>0.05e309</v></c>", realCell(5e307)},
        {R"(<c t="b"><v>0</v></c>)", false},
        {R"(<c t="b"></c>)", none},
        {R"(<c t="b"><v></v></c>)", none},
        {R"(<c t="b"><v> </v></c>)", none},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.cell);
        const QList<SheetTable> sheets =
            XlsxReader::read(workbookWithSheet(sheetXml("<row>" + QByteArray(c.cell) + "</row>")));
        ASSERT_EQ(sheets.size(), 1);
        if (std::holds_alternative<std::monostate>(c.value))
            EXPECT_EQ(sheets[0].rows, QList<SheetRow>{});
        else
            EXPECT_EQ(sheets[0].rows, QList<SheetRow>{SheetRow{c.value}});
    }
}

TEST(XlsxReaderTest, LocatesSheetsAndRefusesPackagesThatAreNotWorkbooks) {
    const QByteArray cell = "<x:worksheet xmlns:x=\"m\"><x:sheetData><x:row><x:c><x:v>1</x:v></x:c></x:row>"
                            "</x:sheetData></x:worksheet>";
    // No relationships at all: the workbook at its usual place, sheets by position; an unprefixed
    // id does not count as a relationship id.
    const QByteArray byPosition = zipOf({
        {"xl/", {}},
        {"xl/workbook.xml",
         R"(<x:workbook xmlns:x="m"><x:workbookPr date1904="TRUE"/><x:sheets>)"
         R"(<x:sheet name="First" id="rId1"/><x:sheet r:id="rId9"/></x:sheets></x:workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Type="t/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", cell},
        {"xl/worksheets/sheet2.xml", cell},
    });
    const QList<SheetTable> sheets = XlsxReader::read(byPosition);
    ASSERT_EQ(namesOf(sheets), (QList<QString>{"First", "Sheet2"}));
    EXPECT_EQ(sheets[0].rows, QList<SheetRow>{SheetRow{wholeCell(1)}});
    EXPECT_EQ(sheets[1].rows, QList<SheetRow>{SheetRow{wholeCell(1)}});
    // A sheet that names a part the file does not hold is damaged, not empty and not another part:
    // a part outside the file is never followed, and an entry whose name the ZIP library would cut
    // cannot be found.
    const auto oneSheetThrough = [&](const QByteArray& rel, const QString& part) {
        return zipOf({
            {"xl/workbook.xml", R"(<workbook><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
            {"xl/_rels/workbook.xml.rels", "<Relationships>" + rel + "</Relationships>"},
            {"xl/worksheets/sheet1.xml", cell},
            {part, cell},
        });
    };
    const QString longName = "xl/worksheets/" + QString(300, u'n') + ".xml";
    // Part names compare without regard to case: a part named in another case than its relationship
    // says is found, and sheets that name one part in two cases share it.
    const QList<SheetTable> otherCase = XlsxReader::read(
        oneSheetThrough(R"(<Relationship Id="rId1" Type="t/worksheet" Target="worksheets/sheet3.xml"/>)",
                        "xl/worksheets/Sheet3.xml"));
    ASSERT_EQ(namesOf(otherCase), QList<QString>{"S"});
    EXPECT_EQ(otherCase[0].rows, QList<SheetRow>{SheetRow{wholeCell(1)}});
    const QList<SheetTable> twoCases = XlsxReader::read(zipOf({
        {"xl/workbook.xml",
         R"(<workbook><sheets><sheet name="A" r:id="rId1"/><sheet name="B" r:id="rId2"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Type="t/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="t/worksheet" Target="Worksheets/SHEET1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", cell},
    }));
    ASSERT_EQ(namesOf(twoCases), (QList<QString>{"A", "B"}));
    EXPECT_EQ(twoCases[1].rows, QList<SheetRow>{SheetRow{wholeCell(1)}});

    // Only hidden sheets: all of them are returned.
    const QByteArray hiddenOnly = zipOf({
        {"xl/workbook.xml",
         R"(<workbook><sheets><sheet name="A" state="hidden"/><sheet name="B" state="veryHidden"/>)"
         R"(</sheets></workbook>)"},
        {"xl/worksheets/sheet1.xml", cell},
        {"xl/worksheets/sheet2.xml", cell},
    });
    EXPECT_EQ(namesOf(XlsxReader::read(hiddenOnly)), (QList<QString>{"A", "B"}));

    const QByteArray document = zipOf({
        {"_rels/.rels",
         R"(<Relationships><Relationship Id="rId1" Type="x/officeDocument" Target="word/document.xml"/>)"
         R"(</Relationships>)"},
        {"word/document.xml", "<w:document xmlns:w=\"w\"><w:body><w:p/></w:body></w:document>"},
    });
    const struct {
        const char* what;
        QByteArray bytes;
        QString sentence;
    } refusals[] = {
        {"word-processing package", document, "This workbook has no sheets."},
        {"only a chart sheet",
         zipOf({{"xl/workbook.xml", R"(<workbook><sheets><sheet name="C" r:id="c"/></sheets></workbook>)"},
                {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="c" Type="t/chartsheet" )"
                                               R"(Target="chartsheets/sheet1.xml"/></Relationships>)"}}),
         "This workbook has no sheets."},
        {"unrelated files", zipOf({{"notes.txt", "hello"}, {"xl/workbook.xml/", {}}}),
         "This file is not an Excel workbook (.xlsx)."},
        {"OpenDocument", fixture("libreoffice.ods"),
         "OpenDocument (.ods) files are not supported. Save the file as Excel (.xlsx) or CSV and import "
         "that."},
        {"not a zip", "PK,name,qty\n", "This Excel file could not be opened. It may be damaged."},
        {"cut short", fixture("xlsxwriter-stock.xlsx").left(3000),
         "This Excel file could not be opened. It may be damaged."},
        {"malformed XML", workbookWithSheet("<worksheet><sheetData><row></sheetData>"), damaged},
        {"unfinished XML", workbookWithSheet("<worksheet><sheetData>"), damaged},
        {"malformed styles", workbookWithSheet(sheetXml({}), {}, "<styleSheet><cellXfs>"), damaged},
        {"an external worksheet",
         oneSheetThrough(R"(<Relationship Id="rId1" TargetMode="External" Type="t/worksheet" )"
                         R"(Target="worksheets/sheet1.xml"/>)",
                         "xl/worksheets/sheet2.xml"),
         damaged},
        {"a part named by 300 characters",
         oneSheetThrough(R"(<Relationship Id="rId1" Type="t/worksheet" Target=")" +
                             longName.mid(3).toLatin1() + R"("/>)",
                         longName),
         damaged},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(xlsxRefusalOf(r.bytes), r.sentence);
    }
}

TEST(XlsxReaderTest, InflatedBytesAreCappedWhileStreaming) {
    // 2 MiB of rows squeezed into a few kilobytes; the archive declares their true size, which the
    // reader never consults. A file past a cap is too large, not damaged.
    QByteArray rows;
    rows.reserve(2 << 20);
    while (rows.size() < (2 << 20))
        rows += "<row><c><v>1</v></c></row>";
    const QByteArray bomb = workbookWithSheet(sheetXml(rows));
    ASSERT_LT(bomb.size(), 50'000);

    XlsxLimits small;
    small.worksheetBytes = 1 << 20;
    EXPECT_EQ(xlsxRefusalOf(bomb, small), tooLarge);

    XlsxLimits total;
    total.totalBytes = 1 << 20;
    EXPECT_EQ(xlsxRefusalOf(bomb, total), tooLarge);

    QByteArray strings = "<sst>";
    for (int i = 0; i < 100; ++i)
        strings += "<si><t>name</t></si>";
    strings += "</sst>";
    XlsxLimits fewStrings;
    fewStrings.sharedStringCount = 99;
    EXPECT_EQ(xlsxRefusalOf(workbookWithSheet(sheetXml({}), strings), fewStrings), tooLarge);
    XlsxLimits shortStrings;
    shortStrings.sharedStringLength = 3;
    EXPECT_EQ(xlsxRefusalOf(workbookWithSheet(sheetXml({}), strings), shortStrings), tooLarge);
    XlsxLimits smallStrings;
    smallStrings.sharedStringsBytes = strings.size() - 1;
    EXPECT_EQ(xlsxRefusalOf(workbookWithSheet(sheetXml({}), strings), smallStrings), tooLarge);
    XlsxLimits smallStyles;
    smallStyles.otherPartBytes = 1'000;
    EXPECT_EQ(xlsxRefusalOf(workbookWithSheet(sheetXml({}), {}, "<styleSheet>" + strings + "</styleSheet>"),
                            smallStyles),
              tooLarge);

    // Entities that expand past the limit (a "billion laughs") fail instead of filling memory.
    QByteArray laughs = "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 1; i < 6; ++i) {
        laughs += QByteArray("<!ENTITY ") + names[i] + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += QByteArray("&") + names[i - 1] + ";";
        laughs += "\">";
    }
    laughs += "]><worksheet><sheetData><row><c "
              "t=\"inlineStr\"><is><t>&f;</t></is></c></row></sheetData></worksheet>";
    EXPECT_EQ(xlsxRefusalOf(workbookWithSheet(laughs)), damaged);
}

TEST(XlsxPartsTest, FormatCodesReferencesSerialsAndPaths) {
    const struct {
        const char* code;
        XlsxDateKind kind;
    } codes[] = {
        {"dd/mm/yyyy", XlsxDateKind::day},
        {"mmmm yyyy", XlsxDateKind::month},
        {"yyyy", XlsxDateKind::day},
        {"h:mm", XlsxDateKind::none},
        {"mm:ss", XlsxDateKind::none},
        {"[$-409]mmm-yy;@\"day\"", XlsxDateKind::month},
        {"0.00\"d\"", XlsxDateKind::none},
        {"[Red]0;\\d", XlsxDateKind::none},
        {"General", XlsxDateKind::none},
        {"MMM-YY", XlsxDateKind::month},
        // Quoted literals go first, then escapes, then brackets, each from what the one before left.
        {"\\\"d\"yy", XlsxDateKind::day},
        {"\\[d]", XlsxDateKind::day},
        {"\"dd", XlsxDateKind::day},
        {"[dd", XlsxDateKind::day},
        {"\"d\"\"m\"yyyy;dd", XlsxDateKind::day},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(XlsxParts::kindOfCode(c.code), c.kind);
    }

    const struct {
        const char* reference;
        std::optional<qint64> column;
    } references[] = {{"A1", 0},    {"Z9", 25},           {"AA3", 26},       {"sf1", 499},
                      {"SG1", 500}, {"1A", std::nullopt}, {"", std::nullopt}};
    for (const auto& r : references) {
        SCOPED_TRACE(r.reference);
        EXPECT_EQ(XlsxParts::columnOf(QString::fromLatin1(r.reference)), r.column);
    }
    EXPECT_GE(*XlsxParts::columnOf(QString(40, QLatin1Char('Z'))), XlsxParts::maxColumns);

    const struct {
        bool date1904;
        double serial;
        std::optional<QDate> date;
    } serials[] = {
        {false, 1, QDate(1900, 1, 1)},
        {false, 59, QDate(1900, 2, 28)},
        {false, 60, QDate(1900, 2, 28)},
        {false, 61, QDate(1900, 3, 1)},
        {false, 45292.99, QDate(2024, 1, 1)},
        {true, 1, QDate(1904, 1, 2)},
        {false, 2'958'465, QDate(9999, 12, 31)},
        {false, 2'958'466, std::nullopt},
        {false, 0.5, std::nullopt},
        {false, std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& s : serials) {
        SCOPED_TRACE(s.serial);
        EXPECT_EQ(XlsxParts::fromSerial(s.date1904, s.serial), s.date);
    }

    // Targets resolve inside the package; nothing climbs above its root.
    EXPECT_EQ(XlsxParts::resolve("xl", "worksheets/sheet1.xml"), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(XlsxParts::resolve("xl", "/xl/styles.xml"), "xl/styles.xml");
    EXPECT_EQ(XlsxParts::resolve("xl/sub", "../../../etc/./passwd"), "etc/passwd");
    EXPECT_EQ(XlsxParts::resolve("", "xl//workbook.xml"), "xl/workbook.xml");
    EXPECT_EQ(XlsxParts::join("", "styles.xml"), "styles.xml");
    EXPECT_EQ(XlsxParts::unescape("a_x000d_b_x0041_ _x12_"), "a\rbA _x12_");
}

TEST(SpreadsheetReaderXlsxTest, WorkbooksAreToldByContentNotByName) {
    const QList<SheetTable> sheets =
        SpreadsheetReader::read(fixture("openpyxl-hidden-first.xlsx"), "stock.csv");
    EXPECT_EQ(namesOf(sheets), QList<QString>{"Visible"});
    try {
        (void)SpreadsheetReader::read(fixture("libreoffice-old.xls"), "stock.xlsx");
        ADD_FAILURE() << "an old Excel file was read";
    } catch (const ImportFileException& e) {
        EXPECT_EQ(e.message(),
                  "This is an old Excel file (.xls) or a password-protected one. Open it in Excel "
                  "and save it as .xlsx or CSV, then import that.");
    }
}

TEST(SpreadsheetReaderXlsxTest, APickedFileIsReadFromItsPath) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const auto refusalOf = [](const QString& path) {
        try {
            (void)SpreadsheetReader::readFile(path, QStringLiteral("stock.xlsx"));
        } catch (const ImportFileException& e) {
            return e.message();
        }
        return QString();
    };

    // A workbook, told by its content, reads as its bytes do; so does delimited text.
    const QByteArray workbook = fixture("xlsxwriter-stock.xlsx");
    EXPECT_EQ(SpreadsheetReader::readFile(write(QStringLiteral("stock.csv"), workbook), "stock.csv"),
              XlsxReader::read(workbook));
    const QByteArray text = "Name;Qty\nDolo;5\n";
    EXPECT_EQ(SpreadsheetReader::readFile(write(QStringLiteral("list.csv"), text), "list.csv"),
              SpreadsheetReader::read(text, "list.csv"));

    // Refusals keep their sentences; a damaged workbook is told apart as before.
    EXPECT_EQ(refusalOf(folder.filePath(QStringLiteral("gone.xlsx"))), "This file could not be opened.");
    EXPECT_EQ(refusalOf(write(QStringLiteral("empty.xlsx"), {})), "The file is empty.");
    EXPECT_EQ(refusalOf(write(QStringLiteral("cut.xlsx"), workbook.left(3000))),
              "This Excel file could not be opened. It may be damaged.");
    const QString large = write(QStringLiteral("large.xlsx"), "PK");
    {
        QFile file(large);
        ASSERT_TRUE(file.resize(SpreadsheetReader::maximumBytes + 1));
    }
    EXPECT_EQ(refusalOf(large), "The file is too large (over 25 MB). Split it into smaller files.");
}

// A number format's code is read by its bytes, and charged as it is read: a code of a million more
// quotes costs their inflating, parsing and a pass over them, in proportion, and a budget that runs
// out in the middle of a code ends its reading within a check.
TEST(XlsxPartsTest, FormatCodesAreReadInWorkCountedByTheirBytes) {
    const auto quotes = [](qsizetype count) {
        return QByteArray(count, '"') + "dd/mm/yyyy";
    };
    const auto read = [&](qsizetype count) {
        return stepsReadingADateFormattedBy("formatCode='" + quotes(count) + "'");
    };
    const qint64 fewer = read(1'000'000);
    const qint64 more = read(2'000'000);
    EXPECT_GE(more - fewer, 2 * 1'000'000 / SheetLimits::bytesPerStep);
    EXPECT_LE(more - fewer, 5 * 1'000'000 / SheetLimits::bytesPerStep);

    const QByteArray code = quotes(3'000'000);
    {
        SheetBudget budget;
        EXPECT_EQ(XlsxParts::kindOfCode(std::string_view(code.constData(), size_t(code.size())), &budget),
                  XlsxDateKind::day);
        EXPECT_GE(budget.steps(), code.size() / SheetLimits::bytesPerStep);
    }
    SheetLimits few;
    few.steps = 10'000;
    SheetBudget budget(few);
    EXPECT_THROW(
        (void)XlsxParts::kindOfCode(std::string_view(code.constData(), size_t(code.size())), &budget),
        ImportFileException);
    EXPECT_LE(budget.steps(), few.steps + SheetBudget::stepsPerCheck);
}

// However a code's brackets, quotes and escapes lie, each of its passes looks at each byte once: a code
// twice as long takes twice the steps, and its kind is what the removals leave.
TEST(XlsxPartsTest, FormatCodesAreReadInWorkLinearInTheirLengthWhateverTheirBrackets) {
    const auto repeated = [](const char* piece, qsizetype times) {
        return QByteArray(piece).repeated(times);
    };
    const struct {
        const char* what;
        std::function<QByteArray(qsizetype)> code;
        XlsxDateKind kind;
    } cases[] = {
        {"brackets never closed", [&](qsizetype n) { return repeated("[", n) + "mmm yyyy"; },
         XlsxDateKind::month},
        {"brackets never closed after a closed one",
         [&](qsizetype n) { return "[h]" + repeated("[", n) + "mm:ss"; }, XlsxDateKind::none},
        {"brackets nested",
         [&](qsizetype n) { return repeated("[", n) + "d" + repeated("]", n) + "mm yyyy"; },
         XlsxDateKind::month},
        {"a close far away", [&](qsizetype n) { return "[" + repeated("d", n) + "]mmm yyyy"; },
         XlsxDateKind::month},
        {"closed brackets one after another", [&](qsizetype n) { return repeated("[d]", n) + "yyyy"; },
         XlsxDateKind::day},
        {"quotes among brackets", [&](qsizetype n) { return repeated(R"([Red]"d")", n) + "mm yyyy"; },
         XlsxDateKind::month},
        {"a quote never closed before brackets", [&](qsizetype n) { return "\"" + repeated("[", n) + "d"; },
         XlsxDateKind::day},
        {"brackets inside quotes", [&](qsizetype n) { return "\"" + repeated("[", n) + "d\"yyyy"; },
         XlsxDateKind::day},
        {"escaped brackets", [&](qsizetype n) { return repeated("\\[", n) + "d]"; }, XlsxDateKind::day},
        // Quotes go before backslashes: each pair leaves the backslash before it.
        {"quotes after backslashes", [&](qsizetype n) { return repeated(R"(\"\")", n) + "mm yy"; },
         XlsxDateKind::month},
    };
    const auto stepsOf = [](const QByteArray& code, XlsxDateKind kind) {
        // Four looks a byte at most: three removals and the look for the letters. The budget is charged
        // each byte the passes look at as they look at it, so a pass that looks again is stopped at
        // once, however long it would go on.
        SheetLimits fourLooks;
        fourLooks.steps = 4 * code.size() / SheetLimits::bytesPerStep + 1;
        SheetBudget budget(fourLooks);
        XlsxDateKind read = XlsxDateKind::none;
        EXPECT_NO_THROW(
            read = XlsxParts::kindOfCode(std::string_view(code.constData(), size_t(code.size())), &budget));
        EXPECT_EQ(read, kind);
        EXPECT_GE(budget.steps(), code.size() / SheetLimits::bytesPerStep);
        return budget.steps();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XlsxParts::kindOfCode(c.code(3).toStdString()), c.kind);
        const qint64 single = stepsOf(c.code(500'000), c.kind);
        const qint64 twice = stepsOf(c.code(1'000'000), c.kind);
        EXPECT_NEAR(double(twice), 2.0 * double(single), 0.01 * double(twice));
    }

    // Read from a workbook's styles, two million brackets never closed are read as their bytes are.
    const auto read = [](qsizetype brackets) {
        return stepsReadingADateFormattedBy(R"(formatCode=")" + QByteArray(brackets, '[') + R"(dd/mm/yyyy")");
    };
    const qint64 fewer = read(1'000'000);
    const qint64 more = read(2'000'000);
    EXPECT_LE(more - fewer, 8 * 1'000'000 / SheetLimits::bytesPerStep);
}
