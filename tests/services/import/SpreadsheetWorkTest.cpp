#include "services/import/ImportFileException.h"
#include "services/import/SheetBudget.h"
#include "services/import/SpreadsheetReadWorker.h"
#include "services/import/SpreadsheetReader.h"
#include "services/import/XlsxParts.h"
#include "services/import/XlsxReader.h"

#include "CellPrinters.h"
#include "StoppingDevice.h"
#include "ZipBuilder.h"

#include <QBuffer>
#include <QByteArrayList>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stop_token>

// Files small enough to pass every cap of memory that would still keep a reader busy for minutes if
// it did work for what it does not keep, or again for what it keeps once. Each is read or refused the
// same from its file and from its bytes, and the work is counted by the steps the reader reports,
// never timed.
namespace {

const QString kPastTheSteps = SheetBudget::tooLargeSentence();
const QString kDamagedWorkbook = QStringLiteral("This Excel file could not be read. It may be damaged.");
const QString kNotOpened = QStringLiteral("This Excel file could not be opened. It may be damaged.");

// The tables read or the sentence the file was refused with, and the steps the read took.
struct ReadOutcome {
    QList<SheetTable> sheets;
    QString refusal;
    bool stopped = false;
    qint64 steps = -1;

    friend bool operator==(const ReadOutcome&, const ReadOutcome&) = default;
};

void PrintTo(const ReadOutcome& answer, std::ostream* os) {
    *os << "{" << answer.sheets.size() << " sheets, refusal \"" << answer.refusal.toStdString() << "\", "
        << (answer.stopped ? "stopped, " : "") << answer.steps << " steps}";
}

template <class Read> ReadOutcome outcomeOf(SheetLimits limits, Read read) {
    ReadOutcome answer;
    limits.stepsTaken = &answer.steps;
    try {
        answer.sheets = read(limits);
    } catch (const ImportFileException& refusal) {
        answer.refusal = refusal.message();
    } catch (const WorkStopped&) {
        answer.stopped = true;
    }
    return answer;
}

ReadOutcome outcomeOfBytes(const QByteArray& bytes, const SheetLimits& limits = {}) {
    return outcomeOf(limits,
                     [&](const SheetLimits& l) { return SpreadsheetReader::read(bytes, "stock", l); });
}

// As the wizard reads a picked file: from its path.
ReadOutcome outcomeOfFile(const QByteArray& bytes, const SheetLimits& limits = {}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stock"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    return outcomeOf(limits,
                     [&](const SheetLimits& l) { return SpreadsheetReader::readFile(path, "stock", l); });
}

// As the wizard has a picked file read: the read, the rows with data and the first sheet's guesses,
// from the file's path or from its bytes.
ReadOutcome outcomeOfWorker(const QByteArray& bytes, const SheetLimits& limits = {}, bool fromPath = false) {
    QTemporaryDir dir;
    SpreadsheetReadRequest request{bytes, QStringLiteral("stock"), {}, limits};
    if (fromPath) {
        request.path = dir.filePath(QStringLiteral("stock"));
        QFile file(request.path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ReadOutcome outcome;
    request.limits.stepsTaken = &outcome.steps;
    const SpreadsheetReadAnswer answer = readSpreadsheetFile(request);
    outcome.sheets = answer.sheets;
    outcome.refusal = answer.error;
    outcome.stopped = answer.stopped;
    return outcome;
}

QByteArray repeatedRows(const QByteArray& row, int rows) {
    return sheetXml(row.repeated(rows));
}

QByteArray sharedStringPart(const QString& text) {
    return R"(<sst><si><t xml:space="preserve">)" + text.toUtf8() + "</t></si></sst>";
}

QByteArray cellsNamingTheFirstString(int rows) {
    return repeatedRows(R"(<row><c t="s"><v>0</v></c></row>)", rows);
}

// How a writer puts a list's values into its cells: as Excel does; every value an inline string, as a
// library that writes no shared strings does; the texts as rich text of two runs, the first bold; or all
// columns but the two of texts in every eight as shared formulas with their results, as a spreadsheet
// program writes a list it computes.
enum class ListShape { excel, inlineStrings, richText, sharedFormulas };

struct ListParts {
    QByteArray sheet;
    QByteArray sharedStrings;
    QByteArray styles;
};

// A product list of `rows` rows under a header, `columns` wide, as Excel writes one: rows with r, spans
// and x14ac:dyDescent, cells with r, s and t, texts in shared strings (batch numbers of their own, a few
// makers), numbers inline, dates and prices as numbers with a style, empty cells that keep their style
// and a column of shared formulas; or the same values in another shape.
ListParts productListParts(int rows, int columns, ListShape shape = ListShape::excel) {
    QByteArrayList strings;
    QHash<QByteArray, int> indexes;
    const auto shared = [&](const QByteArray& text) {
        if (!indexes.contains(text)) {
            indexes.insert(text, int(strings.size()));
            strings.append(text);
        }
        return QByteArray::number(indexes.value(text));
    };
    const auto columnName = [](int column) {
        QByteArray name;
        for (int c = column + 1; c > 0; c = (c - 1) / 26)
            name.prepend(char('A' + (c - 1) % 26));
        return name;
    };
    const auto reference = [&](int column, int row) {
        return columnName(column) + QByteArray::number(row);
    };
    const QByteArray rowTail =
        R"(" spans="1:)" + QByteArray::number(columns) + R"(" x14ac:dyDescent="0.25">)";
    QByteArray data = R"(<row r="1)" + rowTail;
    for (int c = 0; c < columns; ++c)
        data += R"(<c r=")" + reference(c, 1) + R"(" s="4" t="s"><v>)" +
                shared("Column " + QByteArray::number(c)) + "</v></c>";
    data += "</row>";
    for (int r = 2; r <= rows + 1; ++r) {
        data += R"(<row r=")" + QByteArray::number(r) + rowTail;
        for (int c = 0; c < columns; ++c) {
            // The value, and the rest of its cell's tags as Excel writes it.
            QByteArray value;
            QByteArray excel;
            switch (c % 8) {
            case 0:
                value = "B" + QByteArray::number(r * 31 + c, 36).toUpper();
                break;
            case 1:
                value = "Maker " + QByteArray::number((r + c) % 7);
                break;
            case 2:
                value = QByteArray::number(r % 500);
                excel = R"("><v>)" + value + "</v></c>";
                break;
            case 3:
                value = QByteArray::number(45'292 + r % 900);
                excel = R"(" s="1"><v>)" + value + "</v></c>";
                break;
            case 4:
                value = QByteArray::number((r * 37 % 99'999) / 100.0, 'f', 2);
                excel = R"(" s="2"><v>)" + value + "</v></c>";
                break;
            case 5:
                value = "0";
                excel = R"(" s="3"/>)";
                break;
            case 6:
                value = QByteArray::number(r % 500 * 2);
                excel = (r == 2 ? R"(" s="2"><f t="shared" ref="G2:G9" si="0">C2*E2</f>)"
                                : QByteArray(R"(" s="2"><f t="shared" si="0"/>)")) +
                        "<v>" + value + "</v></c>";
                break;
            default:
                value = QByteArray::number(30'049'000 + r % 99);
                excel = R"(" s="3"><v>)" + value + "</v></c>";
            }
            const bool text = c % 8 < 2;
            if (text)
                excel = R"(" s="4" t="s"><v>)" + shared(value) + "</v></c>";
            data += R"(<c r=")" + reference(c, r);
            switch (shape) {
            case ListShape::excel:
                data += excel;
                break;
            case ListShape::inlineStrings:
                data += R"(" t="inlineStr"><is><t>)" + value + "</t></is></c>";
                break;
            case ListShape::richText:
                data += text ? R"(" t="inlineStr"><is><r><rPr><b/></rPr><t>)" + value.left(1) +
                                   R"(</t></r><r><t xml:space="preserve">)" + value.mid(1) +
                                   "</t></r></is></c>"
                             : excel;
                break;
            case ListShape::sharedFormulas: {
                const QByteArray column = columnName(c);
                const QByteArray formula = r == 2
                                               ? R"(<f t="shared" ref=")" + column + "2:" + column +
                                                     QByteArray::number(rows + 1) + R"(" si=")" +
                                                     QByteArray::number(c) + R"(">)" + column + "1*2</f>"
                                               : R"(<f t="shared" si=")" + QByteArray::number(c) + R"("/>)";
                data += text ? excel : R"(" s="2">)" + formula + "<v>" + value + "</v></c>";
                break;
            }
            }
        }
        data += "</row>";
    }
    QByteArray sst =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" uniqueCount=")" +
        QByteArray::number(strings.size()) + R"(">)";
    for (const QByteArray& text : strings)
        sst += "<si><t>" + text + "</t></si>";
    return {
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac"><dimension ref="A1:)" +
            reference(columns - 1, rows + 1) +
            R"("/><sheetFormatPr defaultRowHeight="15" x14ac:dyDescent="0.25"/><sheetData>)" + data +
            R"(</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)",
        sst + "</sst>",
        R"(<styleSheet><numFmts count="1"><numFmt numFmtId="164" formatCode="dd\-mm\-yyyy"/></numFmts>)"
        R"(<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="2"/>)"
        R"(<xf numFmtId="1"/><xf numFmtId="49"/></cellXfs></styleSheet>)"};
}

QByteArray workbookOf(const ListParts& parts) {
    return workbookWithSheet(parts.sheet, parts.sharedStrings, parts.styles);
}

QByteArray excelProductList(int rows, int columns) {
    return workbookOf(productListParts(rows, columns));
}

quint32 littleEndian32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | uchar(bytes.at(at + k));
    return value;
}

quint16 littleEndian16(const QByteArray& bytes, qsizetype at) {
    return quint16(uchar(bytes.at(at)) | uchar(bytes.at(at + 1)) << 8);
}

// The package with the extra field of its directory's last entry said to run far past the end of
// the file: nothing is missing, but the directory's records run past where it says it ends.
QByteArray directoryPastTheEnd(QByteArray zip) {
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    const quint16 entries = littleEndian16(zip, end + 10);
    qsizetype entry = littleEndian32(zip, end + 16);
    for (int e = 1; e < entries; ++e)
        entry += 46 + littleEndian16(zip, entry + 28) + littleEndian16(zip, entry + 30) +
                 littleEndian16(zip, entry + 32);
    zip[entry + 30] = char(0xFF);
    zip[entry + 31] = char(0xEF);
    return zip;
}

// A read of the workbook from a device that asks for a stop once `stopAfter` of its bytes were read.
ReadOutcome outcomeStoppedAfter(const QByteArray& workbook, qint64 stopAfter) {
    std::stop_source stop;
    StoppingDevice device(workbook, stopAfter, stop);
    SheetLimits limits;
    limits.stop = stop.get_token();
    return outcomeOf(limits, [&](const SheetLimits& l) { return XlsxReader::read(device, {}, l); });
}

} // namespace

TEST(SpreadsheetWorkTest, CraftedFilesGiveOneAnswerFromTheirFileAndTheirBytes) {
    // Smaller caps, so that each file meets them at a few kilobytes.
    SheetLimits small;
    small.steps = 50'000;
    const QString blanks(20'000, u' ');
    const QByteArray deep =
        "<si>" + QByteArray("<r>").repeated(58) + "<t>x</t>" + QByteArray("</r>").repeated(58) + "</si>";
    const QByteArray oneRow = sheetXml(R"(<row><c t="inlineStr"><is><t>Dolo</t></is></c></row>)");
    const QString wideText = QStringLiteral("\uFEFF") + QString::fromUtf8(oneRow);
    const QByteArray inUtf16(reinterpret_cast<const char*>(wideText.utf16()), wideText.size() * 2);
    // Each value a ">", which does not end the tag.
    QByteArray manyAttributes = "<x";
    for (int a = 0; a < 1'000; ++a)
        manyAttributes += " a" + QByteArray::number(a) + R"(=">")";
    manyAttributes += "/>";
    const struct {
        const char* what;
        QByteArray bytes;
        // The rows of the one sheet read, or the refusal.
        qsizetype rows;
        QString refusal;
    } cases[] = {
        {"a blank-led shared string named by 1,000 cells",
         workbookWithSheet(cellsNamingTheFirstString(1'000), sharedStringPart(blanks + "Paracetamol")),
         1'000,
         {}},
        {"a blank shared string named by 1,000 cells",
         workbookWithSheet(cellsNamingTheFirstString(1'000), sharedStringPart(blanks)),
         0,
         {}},
        {"5,000 cells of blanks",
         workbookWithSheet(repeatedRows(R"(<row><c t="inlineStr"><is><t>  </t></is></c></row>)", 5'000)), 0,
         kPastTheSteps},
        {"5,000 cells of an empty string",
         workbookWithSheet(repeatedRows(R"(<row><c t="s"><v>0</v></c></row>)", 5'000), "<sst><si/></sst>"), 0,
         kPastTheSteps},
        {"cells right of the columns kept",
         workbookWithSheet(repeatedRows(R"(<row><c r="SG1"><v>1</v></c></row>)", 5'000)), 0, kPastTheSteps},
        {"comments only", workbookWithSheet(sheetXml(QByteArray("<!---->").repeated(25'000))), 0,
         kPastTheSteps},
        {"processing instructions only", workbookWithSheet(sheetXml(QByteArray("<?x?>").repeated(25'000))), 0,
         kPastTheSteps},
        {"elements the reader skips", workbookWithSheet(sheetXml(QByteArray("<x/>").repeated(25'000))), 0,
         kPastTheSteps},
        {"shared strings nested 60 deep",
         workbookWithSheet(cellsNamingTheFirstString(3), "<sst>" + deep.repeated(20) + "</sst>"),
         3,
         {}},
        {"shared strings nested 60 deep past the steps",
         workbookWithSheet(cellsNamingTheFirstString(3), "<sst>" + deep.repeated(300) + "</sst>"), 0,
         kPastTheSteps},
        {"a directory past the end of the file",
         directoryPastTheEnd(workbookWithSheet(cellsNamingTheFirstString(2), sharedStringPart("Dolo"))), 0,
         kNotOpened},
        // Each reference and each attribute costs the parser what its events are charged, however many
        // a tag or a run holds.
        {"references in a text run",
         workbookWithSheet(sheetXml("<x>" + QByteArray("&amp;&#65;").repeated(10'000) + "</x>")),
         0,
         {}},
        {"tags of a thousand attributes", workbookWithSheet(sheetXml(manyAttributes.repeated(3))), 0, {}},
        {"elements of long names",
         workbookWithSheet(sheetXml(("<" + QByteArray(2'000, 'x') + "/>").repeated(200))), 0, kPastTheSteps},
        // Its entities could make a part of a few kilobytes expand to gigabytes of text.
        {"a document type declaring an entity",
         workbookWithSheet(R"(<!DOCTYPE worksheet [<!ENTITY e "Paracetamol">]>)" +
                           sheetXml(R"(<row><c t="inlineStr"><is><t>&e;</t></is></c></row>)")),
         0, kDamagedWorkbook},
        // The markup is counted by its bytes: only a part whose characters below 128 are single bytes
        // is read.
        {"a part in UTF-16", workbookWithSheet(inUtf16), 0, kDamagedWorkbook},
        {"a part declared in UTF-7", workbookWithSheet(R"(<?xml version="1.0" encoding="UTF-7"?>)" + oneRow),
         0, kDamagedWorkbook},
        {"a part declared in ISO-8859-1",
         workbookWithSheet(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" + oneRow),
         1,
         {}},
        {"delimited text of empty fields", (QByteArray(",").repeated(99) + "\n").repeated(600), 0,
         kPastTheSteps},
        {"delimited text of blank fields", QByteArray(" , , , \n").repeated(9'000), 0, kPastTheSteps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadOutcome bytes = outcomeOfBytes(c.bytes, small);
        EXPECT_EQ(outcomeOfFile(c.bytes, small), bytes);
        EXPECT_EQ(bytes.refusal, c.refusal);
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(bytes.sheets.size(), 1);
            EXPECT_EQ(bytes.sheets[0].rows.size(), c.rows);
            EXPECT_LE(bytes.steps, small.steps);
        } else if (c.refusal == kPastTheSteps) {
            // Refused at the step that passed the cap; no step takes more than one inflated chunk.
            EXPECT_GT(bytes.steps, small.steps);
            EXPECT_LE(bytes.steps, small.steps + 64 * 1024 / SheetLimits::bytesPerStep);
        }
    }
}

TEST(SpreadsheetWorkTest, AProductListOfAHundredThousandRowsAsExcelWritesItIsWithinTheSteps) {
    // The steps of 500 rows more, times 198: a list of the most rows a sheet keeps, as wide as one
    // within the cell cap, reads with room to spare, its rows counted and its columns guessed.
    for (const int columns : {10, 30, 40, 45}) {
        SCOPED_TRACE(columns);
        const ReadOutcome shorter = outcomeOfWorker(excelProductList(500, columns));
        const ReadOutcome longer = outcomeOfWorker(excelProductList(1'000, columns));
        ASSERT_EQ(longer.refusal, QString());
        const QList<SheetRow>& rows = longer.sheets.at(0).rows;
        ASSERT_EQ(rows.size(), 1'001);
        EXPECT_EQ(rows[1].at(0), textCell("B1Q"));
        EXPECT_EQ(rows[1].at(3), dateCell(2024, 1, 3));
        EXPECT_EQ(rows[1].at(5), CellValue());

        const qint64 perRow = (longer.steps - shorter.steps) / 500;
        const qint64 hundredThousand = shorter.steps + perRow * 99'500;
        // The widest, 45 columns of this heavier shape (a formula and an empty formatted cell in every
        // eight), is near the cell cap and reads; narrower ones have a tenth or more to spare.
        EXPECT_LE(hundredThousand, SheetLimits().steps * (columns < 45 ? 90 : 100) / 100)
            << perRow << " steps a row, " << perRow / columns << " a cell";
    }
}

TEST(SpreadsheetWorkTest, TheWidestListReadsWhateverShapeItsWriterGaveIt) {
    // The steps and the worksheet's bytes of 500 rows more, times 198: a list of the most rows a sheet
    // keeps and 45 columns, as writers other than Excel write it, fits a worksheet's inflate cap (it is
    // a valid file) and reads within the steps, its rows counted and its columns guessed.
    const struct {
        const char* what;
        ListShape shape;
        CellValue number;
    } shapes[] = {
        {"every value an inline string", ListShape::inlineStrings, textCell("2")},
        {"the texts as rich text", ListShape::richText, wholeCell(2)},
        {"33 columns of shared formulas with their results", ListShape::sharedFormulas, wholeCell(2)},
    };
    for (const auto& c : shapes) {
        SCOPED_TRACE(c.what);
        const ListParts shorterParts = productListParts(500, 45, c.shape);
        const ListParts longerParts = productListParts(1'000, 45, c.shape);
        const ReadOutcome shorter = outcomeOfWorker(workbookOf(shorterParts));
        const ReadOutcome longer = outcomeOfWorker(workbookOf(longerParts));
        ASSERT_EQ(longer.refusal, QString());
        const QList<SheetRow>& rows = longer.sheets.at(0).rows;
        ASSERT_EQ(rows.size(), 1'001);
        EXPECT_EQ(rows[1].at(0), textCell("B1Q"));
        EXPECT_EQ(rows[1].at(1), textCell("Maker 3"));
        EXPECT_EQ(rows[1].at(2), c.number);

        const qint64 bytesPerRow = (longerParts.sheet.size() - shorterParts.sheet.size()) / 500;
        EXPECT_LE(shorterParts.sheet.size() + bytesPerRow * 99'500, XlsxLimits().worksheetBytes);
        const qint64 perRow = (longer.steps - shorter.steps) / 500;
        EXPECT_LE(shorter.steps + perRow * 99'500, SheetLimits().steps * 95 / 100)
            << perRow << " steps a row, " << perRow / 45 << " a cell";
    }
}

TEST(SpreadsheetWorkTest, TheWidestListOfTwelveLetterTextsReadsWithRoomToSpare) {
    // 100,000 rows of 45 columns with a text of a dozen letters in every cell, each an inline string as
    // a library that streams its rows writes it, with a style or without: its worksheet (270 or 300 MB)
    // fits a worksheet's inflate cap, and its steps, those of 500 rows more times 198 and of the bytes
    // its longer row numbers add, leave a twentieth of the cap to spare. Its rows are counted and its
    // columns guessed on the way, as the wizard has them.
    for (const bool styled : {false, true}) {
        SCOPED_TRACE(styled ? "with a style" : "without a style");
        qint64 listBytes = streamedLetterSheetFrame();
        for (qint64 first = 1; first <= 100'000; first *= 10)
            listBytes += streamedLetterRow(int(first), 45, styled).size() *
                         (std::min<qint64>(first * 10, 100'001) - first);
        EXPECT_LE(listBytes, XlsxLimits().worksheetBytes);
        EXPECT_GE(listBytes, styled ? 300'000'000 : 270'000'000);

        const QByteArray shorterSheet = streamedLetterSheet(500, 45, styled);
        const QByteArray longerSheet = streamedLetterSheet(1'000, 45, styled);
        const ReadOutcome shorter = outcomeOfWorker(streamedLetterList(500, 45, styled));
        const ReadOutcome longer = outcomeOfWorker(streamedLetterList(1'000, 45, styled));
        ASSERT_EQ(longer.refusal, QString());
        const QList<SheetRow>& rows = longer.sheets.at(0).rows;
        ASSERT_EQ(rows.size(), 1'001);
        EXPECT_EQ(rows[1].at(0), textCell(twelveLetters(2, 0).constData()));
        EXPECT_EQ(rows[1'000].at(44), textCell(twelveLetters(1'001, 44).constData()));

        const qint64 perRow = (longer.steps - shorter.steps) / 500;
        const qint64 bytesPerRow = (longerSheet.size() - shorterSheet.size()) / 500;
        const qint64 steps =
            shorter.steps + perRow * 99'500 +
            (listBytes - shorterSheet.size() - bytesPerRow * 99'500) / SheetLimits::bytesPerStep;
        EXPECT_LE(steps, SheetLimits().steps * 95 / 100)
            << perRow << " steps a row, " << perRow / 45 << " a cell";
    }
}

TEST(SpreadsheetWorkTest, ACellNamingALongSharedStringCostsWhatOneNamingAShortOneDoes) {
    const auto read = [](int cells, qsizetype blanks) {
        const ReadOutcome answer = outcomeOfBytes(workbookWithSheet(
            cellsNamingTheFirstString(cells), sharedStringPart(QString(blanks, u' ') + "Dolo 650")));
        EXPECT_EQ(answer.refusal, QString());
        return answer;
    };
    // A string 100,000 characters longer costs its reading and its making once, in all (its
    // characters once as inflated bytes, once as text handed to the reader and once as made), whatever
    // the number of cells that name it.
    const qint64 longer = 3 * 100'000 / SheetLimits::bytesPerStep;
    for (const int cells : {10, 10'000}) {
        SCOPED_TRACE(cells);
        const ReadOutcome shortText = read(cells, 10);
        const ReadOutcome longText = read(cells, 100'010);
        EXPECT_NEAR(double(longText.steps - shortText.steps), double(longer), 100.0);

        // Every cell holds the one string made, blanks and all.
        const QList<SheetRow>& rows = longText.sheets.at(0).rows;
        ASSERT_EQ(rows.size(), cells);
        const QString& text = std::get<QString>(rows.first().at(0));
        EXPECT_EQ(text.size(), 100'018);
        for (const SheetRow& row : rows)
            EXPECT_TRUE(std::get<QString>(row.at(0)).isSharedWith(text));
    }
}

TEST(SpreadsheetWorkTest, ARequestedStopEndsTheReadAtItsNextCheck) {
    // 15,000 cells of pseudo-random numbers, so the compressed part is read piece by piece.
    QByteArray rows;
    quint32 seed = 7;
    for (int r = 1; r <= 5'000; ++r) {
        rows += "<row>";
        for (int c = 0; c < 3; ++c) {
            seed = seed * 1'103'515'245u + 12'345u;
            rows += "<c><v>" + QByteArray::number(seed) + "</v></c>";
        }
        rows += "</row>";
    }
    const QByteArray workbook = workbookWithSheet(sheetXml(rows));
    const ReadOutcome whole = outcomeOfBytes(workbook);
    ASSERT_EQ(whole.refusal, QString());
    ASSERT_EQ(whole.sheets.at(0).rows.size(), 5'000);

    // Asked to stop once a tenth of the file was read: what follows is at most a check's worth of
    // steps and what one inflated piece of XML holds.
    const ReadOutcome stopped = outcomeStoppedAfter(workbook, workbook.size() / 10);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_LT(stopped.steps, whole.steps / 4);

    // A stop asked before the read starts ends it before any work, from the file and from the bytes.
    std::stop_source before;
    before.request_stop();
    SheetLimits limits;
    limits.stop = before.get_token();
    for (const QByteArray& bytes : {workbook, QByteArray("a,b\n1,2\n")}) {
        const ReadOutcome fromItsBytes = outcomeOfBytes(bytes, limits);
        EXPECT_TRUE(fromItsBytes.stopped);
        EXPECT_EQ(fromItsBytes.steps, 0);
        EXPECT_EQ(outcomeOfFile(bytes, limits), fromItsBytes);
    }
}

TEST(SpreadsheetWorkTest, RowsWithDataAreCountedReadingALongSharedTextOnce) {
    const QString blankLed = QString(100'000, u' ') + "Dolo";
    const QString blank(100'000, u' ');
    QList<SheetRow> rows;
    for (int r = 0; r < 1'000; ++r)
        rows.append(SheetRow{r % 2 ? blankLed : blank});
    rows.append(SheetRow{CellValue{}, QStringLiteral("  "), qint64(0)});
    rows.append(SheetRow{CellValue{}, QStringLiteral("  ")});
    BlankTextCheck check;
    int withData = 0;
    for (const SheetRow& row : rows)
        withData += check.rowHasData(row) ? 1 : 0;
    EXPECT_EQ(withData, 501);
    EXPECT_EQ(SheetTable::dataRowCount(rows), 501);
    // Each long text was read to its first other character once (and the two short ones).
    EXPECT_EQ(check.charactersRead(), 100'001 + 100'000 + 2 + 2);
}

namespace {

QByteArray columnLetters(int column) {
    QByteArray name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(char('A' + (column - 1) % 26));
    return name;
}

// `rows` rows of `columns` numbers, each row's cells written from column A on, from the last column
// back, the sheet written column by column, or row by row with a row tag for each cell.
QByteArray cellsIn(int order, int rows, int columns) {
    QByteArray data;
    const auto cell = [](int r, int c) {
        return R"(<c r=")" + columnLetters(c) + QByteArray::number(r) + R"("><v>)" + QByteArray::number(c) +
               "</v></c>";
    };
    const auto ownRowTag = [&](int r, int c) {
        return R"(<row r=")" + QByteArray::number(r) + R"(">)" + cell(r, c) + "</row>";
    };
    if (order == 2) {
        for (int c = 0; c < columns; ++c) {
            for (int r = 1; r <= rows; ++r)
                data += ownRowTag(r, c);
        }
    } else if (order == 3) {
        for (int r = 1; r <= rows; ++r) {
            for (int c = 0; c < columns; ++c)
                data += ownRowTag(r, c);
        }
    } else {
        for (int r = 1; r <= rows; ++r) {
            data += R"(<row r=")" + QByteArray::number(r) + R"(">)";
            for (int k = 0; k < columns; ++k)
                data += cell(r, order == 0 ? k : columns - 1 - k);
            data += "</row>";
        }
    }
    return workbookWithSheet(sheetXml(data));
}

// A workbook whose `sheets` sheets all name one part through one relationship.
QByteArray sheetsNamingOnePart(int sheets, const QByteArray& part) {
    return zipOf(
        {{"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets>)" +
                                 QByteArray(R"(<sheet name="S" r:id="rId1"/>)").repeated(sheets) +
                                 "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
          R"(</Relationships>)"},
         {"xl/worksheets/sheet1.xml", part}});
}

// One sheet through `relationship`, its part stored as `partName`.
QByteArray oneSheetThrough(const QByteArray& relationship, const QString& partName) {
    return zipOf({{"xl/workbook.xml",
                   R"(<workbook xmlns:r="r"><sheets><sheet name="S" r:id="rId1"/></sheets></workbook>)"},
                  {"xl/_rels/workbook.xml.rels", "<Relationships>" + relationship + "</Relationships>"},
                  {"xl/worksheets/sheet1.xml", sheetXml(R"(<row><c><v>1</v></c></row>)")},
                  {partName, sheetXml(R"(<row><c><v>2</v></c></row>)")}});
}

} // namespace

TEST(SpreadsheetWorkTest, FilesOfNewKindsGiveOneAnswerAndCostWhatTheyHold) {
    const QByteArray thousandRows = cellsNamingTheFirstString(1'000);
    const QByteArray escapes = QByteArray("_x0041_").repeated(10'000);
    const QString longPart = "xl/worksheets/" + QString(300, u'n') + ".xml";
    const struct {
        const char* what;
        QByteArray bytes;
        // Sheets read and the first cell of the first, or the refusal.
        qsizetype sheets;
        CellValue first;
        QString refusal;
    } cases[] = {
        {"a part named by as many sheets as a workbook may list",
         sheetsNamingOnePart(int(SheetLimits::maxSheets), thousandRows),
         SheetLimits::maxSheets,
         CellValue(),
         {}},
        {"a workbook listing a sheet more",
         sheetsNamingOnePart(int(SheetLimits::maxSheets) + 1, thousandRows), 0, CellValue(),
         SheetBudget::tooLargeSentence()},
        {"ten cells of 10,000 escapes",
         workbookWithSheet(
             repeatedRows(R"(<row><c t="inlineStr"><is><t>)" + escapes + "</t></is></c></row>", 10)),
         1,
         QString(10'000, u'A'),
         {}},
        {"a run of micro signs in ISO-8859-1",
         workbookWithSheet(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" +
                           sheetXml(R"(<row><c t="inlineStr"><is><t>)" + QByteArray(1'000, '\xB5') +
                                    "</t></is></c></row>")),
         1,
         QString(1'000, QChar(0xB5)),
         {}},
        {"a CSV whose header starts with PKG",
         "PKG,Item name,Qty\n10x10,Dolo,5\n",
         1,
         QStringLiteral("PKG"),
         {}},
        {"NaN and Infinity",
         workbookWithSheet(sheetXml(R"(<row><c><v>NaN</v></c><c><v>-Infinity</v></c></row>)")),
         1,
         QStringLiteral("NaN"),
         {}},
        {"a sheet part named by 300 characters",
         oneSheetThrough(R"(<Relationship Id="rId1" Type="x/worksheet" Target=")" +
                             longPart.mid(3).toLatin1() + R"("/>)",
                         longPart),
         0, CellValue(), kDamagedWorkbook},
        {"an external sheet relationship",
         oneSheetThrough(R"(<Relationship Id="rId1" Type="x/worksheet" TargetMode="External" )"
                         R"(Target="worksheets/sheet1.xml"/>)",
                         QStringLiteral("xl/worksheets/sheet2.xml")),
         0, CellValue(), kDamagedWorkbook},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadOutcome bytes = outcomeOfWorker(c.bytes);
        EXPECT_EQ(outcomeOfWorker(c.bytes, {}, true), bytes);
        EXPECT_EQ(bytes.refusal, c.refusal);
        ASSERT_EQ(bytes.sheets.size(), c.sheets);
        if (c.sheets > 0 && !std::holds_alternative<std::monostate>(c.first)) {
            EXPECT_EQ(bytes.sheets[0].rows.at(0).at(0), c.first);
        }
    }

    // The part's rows are read and counted once, however many sheets name it: each sheet more costs
    // its tag and its table, not its rows.
    const ReadOutcome one = outcomeOfWorker(sheetsNamingOnePart(1, thousandRows));
    const ReadOutcome many = outcomeOfWorker(sheetsNamingOnePart(int(SheetLimits::maxSheets), thousandRows));
    EXPECT_LE(many.steps - one.steps, (SheetLimits::maxSheets - 1) * (SheetLimits::stepsPerSheet + 16));

    // Escapes are charged at the bytes parsed, not at the shorter text they make.
    const ReadOutcome escaped = outcomeOfBytes(workbookWithSheet(
        repeatedRows(R"(<row><c t="inlineStr"><is><t>)" + escapes + "</t></is></c></row>", 10)));
    EXPECT_GE(escaped.steps, 10 * escapes.size() / SheetLimits::bytesPerStep);

    // Characters are counted as decoded: a byte of a single-byte set is a character, whatever its
    // value, so a run of them past the piece cap is too large as a run of letters is.
    XlsxLimits shortPieces;
    shortPieces.pieceCharacters = 100'000;
    for (const char byte : {'x', '\xB5'}) {
        SCOPED_TRACE(int(uchar(byte)));
        const QByteArray run = workbookWithSheet(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)" +
                                                 sheetXml("<x>" + QByteArray(300'000, byte) + "</x>"));
        const ReadOutcome fromBytes =
            outcomeOf({}, [&](const SheetLimits& l) { return XlsxReader::read(run, shortPieces, l); });
        EXPECT_EQ(fromBytes.refusal, SheetBudget::tooLargeSentence());
    }

    // Cells out of order give the rows cells in order give, at about the same work: the cells of a row
    // are sorted once, never moved one by one.
    const ReadOutcome inOrder = outcomeOfBytes(cellsIn(0, 200, 200));
    ASSERT_EQ(inOrder.refusal, QString());
    for (const int order : {1, 2}) {
        SCOPED_TRACE(order);
        const ReadOutcome other = outcomeOfBytes(cellsIn(order, 200, 200));
        EXPECT_EQ(outcomeOfFile(cellsIn(order, 200, 200)), other);
        ASSERT_EQ(other.refusal, QString());
        EXPECT_EQ(other.sheets.at(0).rows, inOrder.sheets.at(0).rows);
        // Written column by column, every cell has a row tag of its own and comes back to a row the
        // cells left, which costs what starting the row did.
        EXPECT_LE(other.steps, inOrder.steps * (order == 1 ? 11 : 25) / 10);
    }
    // The same tags and cells row by row: only coming back to a row makes the difference.
    const ReadOutcome ownRowTags = outcomeOfBytes(cellsIn(3, 200, 200));
    ASSERT_EQ(ownRowTags.sheets.at(0).rows, inOrder.sheets.at(0).rows);
    const ReadOutcome columnByColumn = outcomeOfBytes(cellsIn(2, 200, 200));
    EXPECT_GE(columnByColumn.steps - ownRowTags.steps, 200 * 199 * SheetLimits::stepsPerRowStarted);
}

TEST(SpreadsheetWorkTest, ACellOfAMillionCharacterReferencesIsReadInWorkLinearInItsBytes) {
    // 999,000 characters outside the Basic Multilingual Plane, each written as a reference that the
    // parser hands over as a piece of its own: under the cap of a cell's characters, past a million
    // bytes once decoded. Each piece costs what its bytes and its call do, however long the text
    // before it, so the cell costs a small multiple of its bytes, in proportion to its length.
    const auto cellOf = [](int references) {
        return sheetXml(R"(<row><c t="inlineStr"><is><t>)" + QByteArray("&#x1F600;").repeated(references) +
                        "</t></is></c></row>");
    };
    const QByteArray xml = cellOf(999'000);
    const ReadOutcome read = outcomeOfBytes(workbookWithSheet(xml));
    ASSERT_EQ(read.refusal, QString());
    ASSERT_EQ(read.sheets.at(0).rows.size(), 1);
    const QString& text = std::get<QString>(read.sheets.at(0).rows.at(0).at(0));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(text.size(), 999'000 * face.size());
    EXPECT_TRUE(text.startsWith(face));
    EXPECT_TRUE(text.endsWith(face));
    // Each reference: its 9 bytes inflated, the 4 it decodes to and its piece's step; the text made.
    EXPECT_LE(read.steps, 4 * xml.size() / SheetLimits::bytesPerStep);
    const ReadOutcome half = outcomeOfBytes(workbookWithSheet(cellOf(499'500)));
    ASSERT_EQ(half.refusal, QString());
    EXPECT_NEAR(double(read.steps), 2.0 * double(half.steps), 0.01 * double(read.steps));

    // A stop asked for in the middle of the cell (its part stored, so the reader reads the archive as
    // it goes) is answered within a check's worth of steps of what the bytes read by then cost.
    const QByteArray stored = workbookWithSheet(xml, {}, {}, ZipEntries::stored);
    const ReadOutcome whole = outcomeOfBytes(stored);
    ASSERT_EQ(whole.refusal, QString());
    const ReadOutcome stopped = outcomeStoppedAfter(stored, stored.size() / 2);
    EXPECT_TRUE(stopped.stopped);
    // Read ahead of the parser: the inflated chunk waiting for it and the archive's buffers.
    constexpr qint64 readAhead = 256 * 1024;
    EXPECT_GT(stopped.steps, whole.steps / 3);
    EXPECT_LE(stopped.steps,
              whole.steps * (stored.size() / 2 + readAhead) / stored.size() + SheetBudget::stepsPerCheck);
}

TEST(SpreadsheetWorkTest, LongPiecesOfMarkupAreScannedAFewTimesAtMost) {
    // The parser scans a piece it could not finish again from its start when handed more: handed a
    // piece of 3.9 million bytes 64 KB at a time, it would scan it 60 times. Every byte scanned is
    // charged (and a text's bytes once more, as handed to the reader), and the sheet costs less than
    // three times its bytes.
    const QByteArray filler(3'900'000, 'x');
    const QByteArray blanks(3'900'000, ' ');
    const struct {
        const char* what;
        QByteArray piece;
    } cases[] = {
        {"comments", "<!--" + filler + "-->"},
        {"processing instructions", "<?x " + filler + "?>"},
        {"attribute values", R"(<x a=")" + filler + R"("/>)"},
        {"white space inside tags", "<x" + blanks + "/>"},
        {"text runs", "<x>" + filler + "</x>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray xml = sheetXml(c.piece.repeated(3) + R"(<row><c><v>1</v></c></row>)");
        const ReadOutcome read = outcomeOfBytes(workbookWithSheet(xml));
        ASSERT_EQ(read.refusal, QString());
        EXPECT_EQ(read.sheets.at(0).rows, QList<SheetRow>{SheetRow{wholeCell(1)}});
        EXPECT_LE(read.steps, 3 * xml.size() / SheetLimits::bytesPerStep);
    }
}
