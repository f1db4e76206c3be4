#include "services/import/ImportFileException.h"
#include "services/import/SpreadsheetReader.h"
#include "services/import/XlsxReader.h"

#include "CellPrinters.h"
#include "ZipBuilder.h"

#include <gtest/gtest.h>

// Files that stay under the size cap and every inflate cap but would take gigabytes or minutes if
// the reader kept every slot they name: each is read keeping only what it holds, or refused.
namespace {

const QString kTooLarge = QStringLiteral("This file is too large to import. Split it into smaller files.");

// The tables read, or the sentence the file is refused with.
struct Answer {
    QList<SheetTable> sheets;
    QString refusal;
};

Answer readOf(const QByteArray& bytes, const SheetLimits& kept = {}, const XlsxLimits& xlsx = {}) {
    try {
        if (bytes.startsWith("PK"))
            return {XlsxReader::read(bytes, xlsx, kept), {}};
        return {SpreadsheetReader::read(bytes, QStringLiteral("stock.csv"), kept), {}};
    } catch (const ImportFileException& e) {
        return {{}, e.message()};
    }
}

// A workbook whose sheets each have a part of their own, or all name the first one.
QByteArray workbookOf(const QList<QByteArray>& parts, int sheets, bool onePart) {
    QByteArray workbook = R"(<workbook xmlns:r="r"><sheets>)";
    QByteArray rels = "<Relationships>";
    for (int s = 1; s <= sheets; ++s) {
        const QByteArray n = QByteArray::number(s);
        workbook += R"(<sheet name="Sheet )" + n + R"(" r:id="rId)" + n + R"("/>)";
        rels += R"(<Relationship Id="rId)" + n + R"(" Type="x/worksheet" Target="worksheets/sheet)" +
                QByteArray::number(onePart ? 1 : s) + R"(.xml"/>)";
    }
    QList<std::pair<QString, QByteArray>> entries{{"xl/workbook.xml", workbook + "</sheets></workbook>"},
                                                  {"xl/_rels/workbook.xml.rels", rels + "</Relationships>"}};
    for (qsizetype p = 0; p < parts.size(); ++p)
        entries.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(p + 1), parts.at(p)});
    return zipOf(entries);
}

// The least memory the file reads within.
qint64 leastMemoryToRead(const QByteArray& bytes) {
    qint64 refused = -1;
    qint64 read = 1 << 20;
    while (read - refused > 1) {
        SheetLimits kept;
        kept.memory = (refused + read) / 2;
        (readOf(bytes, kept).refusal.isEmpty() ? read : refused) = kept.memory;
    }
    return read;
}

qsizetype storedCells(const QList<SheetRow>& rows) {
    qsizetype cells = 0;
    for (const SheetRow& row : rows)
        cells += row.storedCount();
    return cells;
}

} // namespace

TEST(SpreadsheetLimitsTest, OneCellInTheLastColumnKeepsOneCell) {
    QByteArray rows;
    for (int r = 1; r <= 1'000; ++r)
        rows += QStringLiteral(R"(<row r="%1"><c r="SF%1"><v>%1</v></c></row>)").arg(r).toLatin1();
    const Answer read = readOf(workbookWithSheet(sheetXml(rows)));
    ASSERT_EQ(read.refusal, QString());
    const QList<SheetRow>& kept = read.sheets.at(0).rows;
    ASSERT_EQ(kept.size(), 1'000);
    EXPECT_EQ(storedCells(kept), 1'000);
    for (int r : {0, 499, 999}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(kept[r].size(), 500);
        EXPECT_EQ(kept[r].at(499), wholeCell(r + 1));
        EXPECT_EQ(kept[r].at(0), CellValue{});
    }
}

TEST(SpreadsheetLimitsTest, SheetsNamingOnePartShareItsRows) {
    const QByteArray part = sheetXml(R"(<row r="3"><c r="SF3"><v>1</v></c></row>)");
    const Answer read = readOf(workbookOf({part}, 20, true));
    ASSERT_EQ(read.sheets.size(), 20);
    EXPECT_EQ(read.sheets[19].name, "Sheet 20");
    for (const SheetTable& sheet : read.sheets) {
        EXPECT_EQ(sheet.rows.size(), 3);
        EXPECT_TRUE(sheet.rows.isSharedWith(read.sheets[0].rows));
    }
    // Twenty parts of their own are twenty sheets' worth of rows, and all count.
    SheetLimits kept;
    kept.cells = 20 * 4 - 1;
    EXPECT_EQ(readOf(workbookOf(QList<QByteArray>(20, part), 20, false), kept).refusal, kTooLarge);
    kept.cells = 20 * 4;
    EXPECT_EQ(readOf(workbookOf(QList<QByteArray>(20, part), 20, false), kept).refusal, QString());
}

TEST(SpreadsheetLimitsTest, RelationshipsTakeTheirWorkAndThoseUsedTheirMemory) {
    // The package's and the workbook's relationships, each part holding `unused` the reader has no use
    // for before the one it uses; the sheet's id named first for a part the file lacks, then again,
    // through `folders` steps of "./".
    const auto workbookOf = [](int unused, int folders) {
        QByteArray others;
        for (int k = 0; k < unused; ++k)
            others += R"(<Relationship Id="x)" + QByteArray::number(k) +
                      R"(" Type="t/worksheet" Target="sheets/s)" + QByteArray::number(k) + R"(.xml"/>)";
        return zipOf({
            {"_rels/.rels", "<Relationships>" + others +
                                R"(<Relationship Id="b" Type="t/officeDocument" Target="book/book.xml"/>)"
                                "</Relationships>"},
            {"book/book.xml",
             R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="s"/></sheets></workbook>)"},
            {"book/_rels/book.xml.rels",
             R"(<Relationships><Relationship Id="s" Type="t/worksheet" Target="sheets/gone.xml"/>)" + others +
                 R"(<Relationship Id="s" Type="t/worksheet" Target=")" + QByteArray("./").repeated(folders) +
                 R"(sheets/stock.xml"/></Relationships>)"},
            {"book/sheets/stock.xml", sheetXml(R"(<row><c><v>7</v></c></row>)")},
        });
    };
    const QByteArray few = workbookOf(0, 0);
    const QByteArray many = workbookOf(5'000, 0);
    const QByteArray longTarget = workbookOf(0, 5'000);
    qint64 fewSteps = 0;
    qint64 manySteps = 0;
    qint64 longSteps = 0;
    for (const auto& [bytes, steps] :
         {std::pair{&few, &fewSteps}, std::pair{&many, &manySteps}, std::pair{&longTarget, &longSteps}}) {
        SheetLimits kept;
        kept.stepsTaken = steps;
        const Answer read = readOf(*bytes, kept);
        ASSERT_EQ(read.refusal, QString());
        ASSERT_EQ(read.sheets.size(), 1);
        EXPECT_EQ(read.sheets[0].rows, QList<SheetRow>{SheetRow{wholeCell(7)}});
    }
    // Each relationship is seen, in both parts: its tag, its three attributes and the reader's look.
    EXPECT_GE(manySteps - fewSteps,
              2 * 5'000 * (2 * SheetLimits::stepsPerTag + 3 * SheetLimits::stepsPerAttribute + 1));
    // Only what the reader uses is kept, and that takes its memory.
    const qint64 least = leastMemoryToRead(few);
    EXPECT_EQ(leastMemoryToRead(many), least);
    // Two bytes for each of the 10,000 characters more.
    EXPECT_GE(leastMemoryToRead(longTarget) - least, 2 * 10'000);
}

TEST(SpreadsheetLimitsTest, TheSheetListTakesItsMemory) {
    // A hundred sheets naming one part, each name a thousand characters long.
    const auto sheets = [](int count, qsizetype nameLength) {
        QByteArray list;
        for (int s = 0; s < count; ++s)
            list += R"(<sheet name=")" + QByteArray(nameLength - 4, 'n') + QByteArray::number(1'000 + s) +
                    R"(" r:id="rId1"/>)";
        return zipOf(
            {{"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets>)" + list + "</sheets></workbook>"},
             {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" )"
                                            R"(Target="worksheets/sheet1.xml"/></Relationships>)"},
             {"xl/worksheets/sheet1.xml", sheetXml(R"(<row><c><v>1</v></c></row>)")}});
    };
    const qint64 one = leastMemoryToRead(sheets(1, 1'000));
    EXPECT_GE(leastMemoryToRead(sheets(100, 1'000)) - one, 99 * SheetLimits::textBytes(1'000));
}

TEST(SpreadsheetLimitsTest, NestingDeeperThanTheCapIsTooLarge) {
    const auto nested = [](int levels) {
        return QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels);
    };
    const QByteArray cell = R"(<sheetData><row><c><v>1</v></c></row></sheetData>)";
    // The worksheet element is the first level; 63 more make the 64 allowed.
    EXPECT_EQ(readOf(workbookWithSheet("<worksheet>" + nested(63) + cell + "</worksheet>")).refusal,
              QString());
    EXPECT_EQ(readOf(workbookWithSheet("<worksheet>" + nested(64) + cell + "</worksheet>")).refusal,
              kTooLarge);
    // Millions of elements never closed stop at the cap, in every part.
    const QByteArray open = QByteArray("<a>").repeated(10'000);
    EXPECT_EQ(readOf(workbookWithSheet("<worksheet><sheetData>" + open)).refusal, kTooLarge);
    EXPECT_EQ(readOf(workbookWithSheet(sheetXml({}), "<sst>" + open)).refusal, kTooLarge);
    EXPECT_EQ(readOf(workbookWithSheet(sheetXml({}), {}, "<styleSheet>" + open)).refusal, kTooLarge);
}

TEST(SpreadsheetLimitsTest, APieceOfXmlLongerThanTheCapIsTooLarge) {
    // A piece is noticed once it outgrows the cap by more than the last chunk fed (64 KiB).
    XlsxLimits xlsx;
    xlsx.pieceCharacters = 100'000;
    const QByteArray run(200'000, 'x');
    const struct {
        const char* what;
        QByteArray sheet;
        QString answer;
    } cases[] = {
        {"a cell's text", sheetXml(R"(<row><c t="inlineStr"><is><t>)" + run + "</t></is></c></row>"),
         kTooLarge},
        {"text between elements", sheetXml(run), kTooLarge},
        {"an attribute", sheetXml(R"(<row spans=")" + run + R"("/>)"), kTooLarge},
        {"a comment", sheetXml("<!--" + run + "-->"), kTooLarge},
        {"a text below the cap",
         sheetXml(R"(<row><c t="inlineStr"><is><t>)" + run.left(50'000) + "</t></is></c></row>"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readOf(workbookWithSheet(c.sheet), {}, xlsx).refusal, c.answer);
    }
}

TEST(SpreadsheetLimitsTest, CsvKeepsTheRowsAndColumnsASheetHolds) {
    const Answer breaks = readOf(QByteArray(100'100, '\n'));
    ASSERT_EQ(breaks.sheets.size(), 1);
    const QList<SheetRow>& empty = breaks.sheets[0].rows;
    EXPECT_EQ(empty.size(), 100'000);
    EXPECT_EQ(empty.constLast(), SheetRow{textCell("")});

    // Fields right of column SF are passed over, quoted ones with line breaks included.
    const Answer wide = readOf(QByteArray("a,").repeated(600) + "\"x\ny\",b\nnext");
    ASSERT_EQ(wide.sheets.size(), 1);
    const QList<SheetRow>& rows = wide.sheets[0].rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].size(), 500);
    EXPECT_EQ(rows[0].storedCount(), 500);
    EXPECT_EQ(rows[0].at(499), textCell("a"));
    EXPECT_EQ(rows[1], SheetRow{textCell("next")});

    const Answer oneRow = readOf(QByteArray("a,").repeated(10'000));
    ASSERT_EQ(oneRow.sheets.size(), 1);
    EXPECT_EQ(oneRow.sheets[0].rows.size(), 1);
    EXPECT_EQ(oneRow.sheets[0].rows[0].storedCount(), 500);
}

TEST(SpreadsheetLimitsTest, CellsAndRowsPastTheBudgetAreRefused) {
    SheetLimits kept;
    kept.cells = 10;
    const QByteArray twoByThree = R"(<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>)";
    const struct {
        const char* what;
        QByteArray bytes;
        QString answer;
    } cases[] = {
        // Two rows of three cells: 6 cells and 2 rows.
        {"a sheet within", workbookWithSheet(sheetXml(twoByThree.repeated(2))), {}},
        {"a sheet past it", workbookWithSheet(sheetXml(twoByThree.repeated(3))), kTooLarge},
        {"two sheets together",
         workbookOf({sheetXml(twoByThree), sheetXml(twoByThree + twoByThree)}, 2, false), kTooLarge},
        // The empty rows before a late one take their slots.
        {"a cell in row 20", workbookWithSheet(sheetXml(R"(<row r="20"><c><v>1</v></c></row>)")), kTooLarge},
        {"delimited text within", "a,b,c\na,b,c\n", {}},
        {"delimited text past it", "a,b,c\na,b,c\na,b,c\n", kTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readOf(c.bytes, kept).refusal, c.answer);
    }
}

TEST(SpreadsheetLimitsTest, TextPastTheBudgetIsRefused) {
    SheetLimits kept;
    kept.characters = 20;
    const auto inlineCells = [](int cells) {
        QByteArray row = "<row>";
        for (int c = 0; c < cells; ++c)
            row += R"(<c t="inlineStr"><is><t>12345678</t></is></c>)";
        return sheetXml(row + "</row>");
    };
    QByteArray sameString;
    for (int c = 0; c < 8; ++c)
        sameString += R"(<c t="s"><v>0</v></c>)";
    const struct {
        const char* what;
        QByteArray bytes;
        QString answer;
    } cases[] = {
        {"two inline texts", workbookWithSheet(inlineCells(2)), {}},
        {"three inline texts", workbookWithSheet(inlineCells(3)), kTooLarge},
        // A shared string is counted once, however many cells name it.
        {"one shared string in eight cells",
         workbookWithSheet(sheetXml("<row>" + sameString + "</row>"),
                           "<sst><si><t>fifteen letters</t></si></sst>"),
         {}},
        {"two long shared strings",
         workbookWithSheet(sheetXml({}),
                           "<sst><si><t>twelve chars</t></si><si><t>twelve chars</t></si></sst>"),
         kTooLarge},
        {"delimited text", "12345678,12345678\n12345678\n", kTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readOf(c.bytes, kept).refusal, c.answer);
    }
}

TEST(SpreadsheetLimitsTest, KeptTextIsChargedTheMemoryItTakes) {
    // Room for one row of three cells of twelve characters each, and no more, beside what the
    // workbook's list of sheets and the relationships it uses take. A text is charged the block it
    // holds, whatever its characters took in the file: three bytes each in Hindi, one in ASCII.
    const qint64 workbookItself = leastMemoryToRead(workbookWithSheet(sheetXml({})));
    EXPECT_GT(workbookItself, 0);
    const qint64 oneRow =
        SheetLimits::bytesPerRow + 3 * (SheetLimits::bytesPerCell + SheetLimits::textBytes(12));
    const QByteArray hindi = "दवादवादवादवा";
    const QByteArray ascii = "Paracetamol5";
    const auto row = [](const QByteArray& cell, int cells) {
        return sheetXml("<row>" + cell.repeated(cells) + "</row>");
    };
    const auto inlineText = [](const QByteArray& text) {
        return R"(<c t="inlineStr"><is><t>)" + text + "</t></is></c>";
    };
    const struct {
        const char* what;
        QByteArray bytes;
        QString answer;
    } cases[] = {
        {"three Hindi inline texts", workbookWithSheet(row(inlineText(hindi), 3)), {}},
        {"three ASCII inline texts", workbookWithSheet(row(inlineText(ascii), 3)), {}},
        {"four Hindi inline texts", workbookWithSheet(row(inlineText(hindi), 4)), kTooLarge},
        // Trimmed, with nothing kept of the room the blanks took.
        {"three Hindi texts in number cells",
         workbookWithSheet(row("<c><v>  " + hindi + "  </v></c>", 3)),
         {}},
        {"three Hindi formula texts",
         workbookWithSheet(row(R"(<c t="str"><v>)" + hindi + "</v></c>", 3)),
         {}},
        {"three Hindi error texts", workbookWithSheet(row(R"(<c t="e"><v> )" + hindi + " </v></c>", 3)), {}},
        // A shared string is charged once, with the list that holds it, however many cells name it.
        {"one shared string in three cells",
         workbookWithSheet(row(R"(<c t="s"><v>0</v></c>)", 3), "<sst><si><t>" + hindi + "</t></si></sst>"),
         {}},
        {"shared strings no cell names",
         workbookWithSheet(sheetXml({}), "<sst>" + ("<si><t>" + hindi + "</t></si>").repeated(8) + "</sst>"),
         kTooLarge},
        {"three delimited Hindi fields", hindi + ',' + hindi + ",\"" + hindi + "\"\n", {}},
        {"four delimited Hindi fields", (hindi + ',').repeated(3) + hindi + "\n", kTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SheetLimits kept;
        kept.memory = oneRow + (c.bytes.startsWith("PK") ? workbookItself : 0);
        EXPECT_EQ(readOf(c.bytes, kept).refusal, c.answer);
    }
}

TEST(SpreadsheetLimitsTest, AHundredThousandRowsOfHindiTextsInFortyTwoColumnsFitTheCaps) {
    // A thousand rows within a hundredth of the caps: a hundred thousand fit the whole of them.
    QByteArray cell;
    for (int k = 0; k < 12; ++k)
        cell += QString(QChar(char16_t(0x0915 + k))).toUtf8();
    const QByteArray row = "<row>" + ("<c><v>" + cell + "</v></c>").repeated(42) + "</row>";
    SheetLimits kept;
    kept.characters = SheetLimits::defaultCharacters / 100;
    kept.memory = SheetLimits::defaultMemory / 100;
    const Answer read = readOf(workbookWithSheet(sheetXml(row.repeated(1'000))), kept);
    ASSERT_EQ(read.refusal, QString());
    EXPECT_EQ(read.sheets.at(0).rows.size(), 1'000);
}

TEST(SpreadsheetLimitsTest, AHundredThousandRowsOfTwelveLetterInlineTextsInFortyFiveColumnsFitTheCaps) {
    // A thousand rows of the costliest cells a list has, within a hundredth of every cap, the
    // worksheet's bytes included: a hundred thousand fit the whole of them.
    SheetLimits kept;
    kept.cells = SheetLimits::defaultCells / 100;
    kept.characters = SheetLimits::defaultCharacters / 100;
    kept.memory = SheetLimits::defaultMemory / 100;
    kept.steps = SheetLimits().steps / 100;
    XlsxLimits xlsx;
    xlsx.worksheetBytes /= 100;
    for (const bool styled : {false, true}) {
        SCOPED_TRACE(styled ? "with a style" : "without a style");
        const Answer read = readOf(streamedLetterList(999, 45, styled), kept, xlsx);
        ASSERT_EQ(read.refusal, QString());
        ASSERT_EQ(read.sheets.at(0).rows.size(), 1'000);
        EXPECT_EQ(storedCells(read.sheets.at(0).rows), 45'000);
    }
}

TEST(SpreadsheetLimitsTest, KeptTextsHoldNoRoomPastTheirCharacters) {
    // Twelve characters of three bytes each.
    const QByteArray utf8 = "दवादवादवादवा";
    const QByteArray cells = "<c><v>  " + utf8 + "  </v></c>" + R"(<c t="str"><v>)" + utf8 + "</v></c>" +
                             R"(<c t="e"><v> )" + utf8 + " </v></c>" + R"(<c t="d"><v> )" + utf8 +
                             " </v></c>" + R"(<c t="inlineStr"><is><t>)" + utf8 + "</t></is></c>" +
                             R"(<c t="inlineStr"><is><t>)" + utf8.left(33) + "_x0906_</t></is></c>" +
                             R"(<c><v></v><is><t>)" + utf8 + "</t></is></c>" + R"(<c t="s"><v>0</v></c>)";
    const QByteArray quotedAndNot =
        utf8 + ",\"" + utf8 + "\",\"" + utf8.left(15) + "\"\"" + utf8.mid(18) + "\"\n";
    const struct {
        const char* what;
        QByteArray bytes;
        qsizetype texts;
    } cases[] = {
        {"a workbook's cells of every kind",
         workbookWithSheet(sheetXml("<row>" + cells + "</row>"), "<sst><si><t>" + utf8 + "</t></si></sst>"),
         8},
        {"delimited fields, quoted or not", quotedAndNot, 3},
        {"a delimited text that is one field", utf8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer read = readOf(c.bytes);
        ASSERT_EQ(read.refusal, QString());
        const SheetRow& row = read.sheets.at(0).rows.at(0);
        ASSERT_EQ(row.storedCount(), c.texts);
        for (qsizetype k = 0; k < row.storedCount(); ++k) {
            SCOPED_TRACE(k);
            const QString& text = std::get<QString>(row.storedCell(k));
            EXPECT_EQ(text.size(), 12);
            EXPECT_EQ(text.capacity(), text.size());
        }
    }
}

TEST(SpreadsheetLimitsTest, APlaceGivenAgainKeepsTheLastCellGiven) {
    // A row of B1, then A1 ten thousand times: two cells, within a cap of one row and two cells.
    QByteArray repeated = R"(<row r="1"><c r="B1"><v>2</v></c>)";
    for (int k = 1; k <= 10'000; ++k)
        repeated += R"(<c r="A1"><v>)" + QByteArray::number(k) + "</v></c>";
    SheetLimits kept;
    kept.cells = 3;
    const Answer oneRow = readOf(workbookWithSheet(sheetXml(repeated + "</row>")), kept);
    ASSERT_EQ(oneRow.refusal, QString());
    EXPECT_EQ(oneRow.sheets.at(0).rows, (QList<SheetRow>{{wholeCell(10'000), wholeCell(2)}}));

    // Places given again out of order, and again after the cells left the row and came back, more
    // often than a row has columns.
    QByteArray back =
        R"(<row r="1"><c r="C1"><v>3</v></c><c r="A1"><v>1</v></c><c r="C1"><v>5</v></c></row>)";
    for (int k = 1; k <= 1'500; ++k)
        back += R"(<row r="2"><c r="B2"><v>)" + QByteArray::number(k) +
                R"(</v></c></row><row r="1"><c r="A1"><v>)" + QByteArray::number(k) + "</v></c></row>";
    const Answer twoRows = readOf(workbookWithSheet(sheetXml(back)));
    ASSERT_EQ(twoRows.refusal, QString());
    EXPECT_EQ(twoRows.sheets.at(0).rows, (QList<SheetRow>{{wholeCell(1'500), CellValue{}, wholeCell(5)},
                                                          {CellValue{}, wholeCell(1'500)}}));
}

TEST(SpreadsheetLimitsTest, RowsPastTheLastKeptAreLeftUnread) {
    // 2 MiB of rows past row 100,000 that the worksheet cap of 1 MiB would refuse if they were
    // inflated, ending in XML that would be damaged if it were parsed.
    QByteArray past;
    past.reserve(2 << 20);
    for (int r = 100'002; past.size() < (2 << 20); ++r)
        past += QStringLiteral(R"(<row r="%1"><c><v>1</v></c></row>)").arg(r).toLatin1();
    past += "<row></sheetData>";
    XlsxLimits xlsx;
    xlsx.worksheetBytes = 1 << 20;
    const QByteArray lastKept = R"(<row r="100000"><c><v>7</v></c></row>)";
    const QByteArray firstPast = R"(<row r="100001"><c><v>8</v></c></row>)";
    const auto sheetOf = [](const QByteArray& rows) {
        return workbookWithSheet(R"(<worksheet><sheetData>)" + rows);
    };

    // Rows in order: reading stops at the first one past the rows kept.
    const Answer ordered =
        readOf(sheetOf(R"(<row r="1"><c><v>1</v></c></row>)" + lastKept + firstPast + past), {}, xlsx);
    ASSERT_EQ(ordered.refusal, QString());
    const QList<SheetRow>& rows = ordered.sheets.at(0).rows;
    ASSERT_EQ(rows.size(), 100'000);
    EXPECT_EQ(storedCells(rows), 2);
    EXPECT_EQ(rows.constLast(), SheetRow{wholeCell(7)});

    // Rows out of order before it: the part is read to its end, so a later row below the last one
    // kept is not lost (and the inflate cap is met before the damaged XML).
    const QByteArray disordered = R"(<row r="3"><c><v>3</v></c></row><row r="2"><c><v>2</v></c></row>)";
    const QByteArray lateRow = R"(<row r="4"><c><v>4</v></c></row>)";
    const Answer late = readOf(workbookWithSheet(sheetXml(disordered + firstPast + lateRow)), {}, xlsx);
    ASSERT_EQ(late.refusal, QString());
    EXPECT_EQ(late.sheets.at(0).rows, (QList<SheetRow>{{}, {wholeCell(2)}, {wholeCell(3)}, {wholeCell(4)}}));
    EXPECT_EQ(readOf(sheetOf(disordered + firstPast + past), {}, xlsx).refusal, kTooLarge);
}

TEST(SpreadsheetLimitsTest, CellsNamingOneSharedStringShareItsText) {
    QByteArray cells;
    for (int c = 0; c < 3; ++c)
        cells += R"(<c t="s"><v>1</v></c>)";
    const Answer read =
        readOf(workbookWithSheet(sheetXml("<row>" + cells + "</row><row>" + cells + "</row>"),
                                 "<sst><si><t>first</t></si><si><t>Paracetamol</t></si></sst>"));
    ASSERT_EQ(read.refusal, QString());
    const QList<SheetRow>& rows = read.sheets.at(0).rows;
    ASSERT_EQ(rows.size(), 2);
    const QString& text = std::get<QString>(rows[0][0]);
    EXPECT_EQ(text, "Paracetamol");
    for (const SheetRow& row : rows) {
        for (const CellValue& cell : row)
            EXPECT_TRUE(std::get<QString>(cell).isSharedWith(text));
    }
}
