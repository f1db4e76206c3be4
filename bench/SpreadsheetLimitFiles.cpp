/*
 * Builds in memory every file the limits benchmark reads, each from a generator in the static
 * table that limitCases returns. XLSX cases go through workbookOf or a few hand-built archives:
 * each writes the workbook part, its relationships and worksheet parts into a QuaZip archive that
 * fills a QByteArray through a QBuffer. A PartWriter streams a part's markup into its zip entry,
 * and repeat fills long runs in blocks of about a MiB. CSV cases are plain byte arrays sized
 * against kFileCap. The helpers share no state, so each generator builds its file from nothing
 * when it is called.
 */
#include "SpreadsheetLimitFiles.h"

#include "StockWorkbook.h"

#include <QBuffer>
#include <QIODevice>
#include <QRandomGenerator>
#include <QString>

#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

// kMiB is the size of repeat's blocks and the flush size of the streamed parts. 255 * kMiB divided
// by a piece's length gives the number of pieces that fill one sheet part to about 255 MiB.
constexpr qint64 kMiB = 1 << 20;
// kFileCap is 25 × kMiB. The CSV cases divide it by a row's length, or grow only while they stay
// under it, so none passes 26,214,400 bytes.
constexpr qint64 kFileCap = 26'214'400;

// A worksheet of `rows` rows of `cells` cells, each naming shared string `index(row, cell)`.
PartWriter cellsNamingStrings(int rows, int cells, const std::function<qint64(int, int)>& index) {
    // The writer captures rows, cells and index by value, so it still works after this function
    // returns and workbookOf calls it. Each row is built whole and written with one call.
    return [=](QIODevice& out) {
        out.write("<worksheet><sheetData>");
        QByteArray row;
        for (int r = 0; r < rows; ++r) {
            row = "<row>";
            for (int c = 0; c < cells; ++c)
                row += R"(<c t="s"><v>)" + QByteArray::number(index(r, c)) + "</v></c>";
            out.write(row + "</row>");
        }
        out.write("</sheetData></worksheet>");
    };
}

// The whole table is a single si at index 0. xml:space="preserve" asks that the text's blanks be
// kept as they are.
PartWriter oneSharedString(const QByteArray& text) {
    return [=](QIODevice& out) {
        out.write("<sst><si><t xml:space=\"preserve\">" + text + "</t></si></sst>");
    };
}

// Rows 1 to 100,000 each hold one cell referenced in column SF, which columnLetters gives for
// index 499, the 500th column. As a plain function it can be passed straight to workbookOf as the
// PartWriter.
void oneCellInColumnSF(QIODevice& out) {
    out.write("<worksheet><sheetData>");
    for (int r = 1; r <= 100'000; ++r)
        out.write(QStringLiteral(R"(<row r="%1"><c r="SF%1"><v>1</v></c></row>)").arg(r).toLatin1());
    out.write("</sheetData></worksheet>");
}

QByteArray csvStockList() {
    // The fixed seed 36 makes every run build the same list.
    QRandomGenerator random(36);
    QByteArray csv = "Item name,Manufacturer,Batch,Expiry,Qty,Unit,MRP,Rate\n";
    // Lines are added until the text reaches 25,000,000 bytes, so the file ends at most one short
    // line past that, still below kFileCap.
    for (int r = 0; csv.size() < 25'000'000; ++r) {
        // bounded excludes its upper bound, so months run 1 to 12, years 2026 to 2030 and
        // quantities 1 to 499. The batch is an eight-digit base-36 number padded with zeros. The
        // prices are integers divided by 100 and shown with two decimals, so 4250 gives 42.50.
        csv += QStringLiteral("Medicine %1 %2 mg,Maker %3,B%4,%5/%6,%7,Strips,%8,%9\n")
                   .arg(random.bounded(20'000))
                   .arg(50 * random.bounded(1, 13))
                   .arg(random.bounded(40))
                   .arg(random.bounded(1u << 30), 8, 36, QLatin1Char('0'))
                   .arg(random.bounded(1, 13))
                   .arg(random.bounded(2026, 2031))
                   .arg(random.bounded(1, 500))
                   .arg(random.bounded(100, 99'999) / 100.0, 0, 'f', 2)
                   .arg(random.bounded(50, 80'000) / 100.0, 0, 'f', 2)
                   .toLatin1();
    }
    return csv;
}

// A CSV of at most 25 MiB: the header, then long texts of many words under every column.
QByteArray csvOfLongTexts() {
    QByteArray header;
    // The 500 header names alternate: Qty in the even columns and Item Name in the odd ones.
    for (int c = 0; c < 500; ++c)
        header += (c ? "," : "") + QByteArray(c % 2 ? "Item Name" : "Qty");
    // The text is 23 bytes repeated 70 times, 1,610 bytes. A row of 500 of them with 499 commas is
    // therefore 805,499 bytes.
    const QByteArray text = QByteArray("qty item name batch no ").repeated(70);
    QByteArray row = text;
    for (int c = 1; c < 500; ++c)
        row += ',' + text;
    QByteArray csv = header + '\n';
    // The header takes 3,500 bytes with its line break, and each row 805,500. Thirty-two rows fit,
    // for 25,779,500 bytes; a 33rd would reach 26,585,000, past the cap.
    while (csv.size() + row.size() + 1 <= kFileCap)
        csv += row + '\n';
    return csv;
}

QByteArray twoSheetsOfCellsPastSF() {
    return workbookOf(2, false, [](QIODevice& out) {
        out.write(R"(<worksheet><sheetData><row r="1">)");
        // Each cell is 15 bytes, so 255 * kMiB / 15 = 17,825,792 cells fill each of the two parts.
        // They sit in one row without references, so they run far beyond the 500th column.
        repeat(out, "<c><v>1</v></c>", 255 * kMiB / 15);
        out.write("</row></sheetData></worksheet>");
    });
}

QByteArray qtyHeader() {
    // 499 "Qty," and a closing "Qty\n" name 500 columns, all Qty.
    return QByteArray("Qty,").repeated(499) + "Qty\n";
}

QByteArray blankRows(int rows) {
    // Each row is 500 cells holding one blank apiece, 1,000 bytes. The 9,900 rows the cases ask
    // for give 4,950,000 blank cells.
    return (QByteArray(" ,").repeated(499) + " \n").repeated(rows);
}

// A workbook whose `sheets` sheets all name, through one relationship, a part of 100,000 rows of one
// cell each.
QByteArray sheetsNamingOnePart(int sheets) {
    // Every sheet element carries r:id rId1, and the only relationship points at
    // worksheets/sheet1.xml. Adding sheets therefore grows only the workbook part, and one
    // worksheet part is written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    addZipEntry(zip, QStringLiteral("xl/workbook.xml"),
                R"(<workbook xmlns:r="r"><sheets>)" +
                    QByteArray(R"(<sheet name="S" r:id="rId1"/>)").repeated(sheets) + "</sheets></workbook>");
    addZipEntry(
        zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)");
    // The worksheet is streamed into its entry row by row. Row r holds a single cell A<r> whose
    // value is r itself.
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet1.xml")));
    file.write("<worksheet><sheetData>");
    for (int r = 1; r <= 100'000; ++r)
        file.write(QStringLiteral(R"(<row r="%1"><c r="A%1"><v>%1</v></c></row>)").arg(r).toLatin1());
    file.write("</sheetData></worksheet>");
    // The zip's central directory is written only when zip.close() runs, so bytes holds a whole
    // archive only after both closes.
    file.close();
    zip.close();
    return bytes;
}

// The name of column `column` (0 is A).
QByteArray columnLetters(int column) {
    QByteArray name;
    // The loop writes bijective base 26 from the last letter back. Index 0 becomes 1 and gives
    // "A". Index 26 becomes 27, giving A and then A for "AA". Index 499 becomes 500: 499 mod 26 =
    // 5 gives F, then 19 gives S, for "SF".
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(char('A' + (column - 1) % 26));
    return name;
}

// 8,000 rows of 500 numbers, the cells of each row written from column A on, from column SF back, or
// the whole sheet written column by column.
enum class CellOrder { inRows, rightToLeft, columnByColumn };
QByteArray cellsIn(CellOrder order) {
    constexpr int rows = 8'000;
    constexpr int columns = 500;
    return workbookOf(1, true, [=](QIODevice& out) {
        out.write("<worksheet><sheetData>");
        // Column by column, each cell gets its own row element, so row r appears 500 times, once
        // per column. Each cell's value is its column index.
        if (order == CellOrder::columnByColumn) {
            for (int c = 0; c < columns; ++c) {
                for (int r = 1; r <= rows; ++r) {
                    const QByteArray row = QByteArray::number(r);
                    out.write(R"(<row r=")" + row + R"("><c r=")" + columnLetters(c) + row + R"("><v>)" +
                              QByteArray::number(c) + "</v></c></row>");
                }
            }
        } else {
            for (int r = 1; r <= rows; ++r) {
                const QByteArray row = QByteArray::number(r);
                QByteArray cells = R"(<row r=")" + row + R"(">)";
                for (int k = 0; k < columns; ++k) {
                    // rightToLeft maps k to 499 − k, so each row starts at SF and ends at A.
                    const int c = order == CellOrder::inRows ? k : columns - 1 - k;
                    cells += R"(<c r=")" + columnLetters(c) + row + R"("><v>)" + QByteArray::number(c) +
                             "</v></c>";
                }
                out.write(cells + "</row>");
            }
        }
        out.write("</sheetData></worksheet>");
    });
}

// A worksheet declared in ISO-8859-1 holding 267 million bytes of 0xB5 (the micro sign) in a cell's
// text, or in an element the reader does not know.
QByteArray microSigns(bool inCell) {
    return workbookOf(1, true, [=](QIODevice& out) {
        // The declaration asks that every byte be read as one ISO-8859-1 character.
        out.write(R"(<?xml version="1.0" encoding="ISO-8859-1"?><worksheet><sheetData><row>)");
        out.write(inCell ? R"(<c t="inlineStr"><is><t>)" : "<x>");
        // 0xB5 is one byte in this encoding, though two in UTF-8. 267,000,000 of them, with the
        // markup around them, stay under 255 × kMiB = 267,386,880 bytes.
        repeat(out, "\xB5", 267'000'000);
        out.write(inCell ? "</t></is></c>" : "</x>");
        out.write("</row></sheetData></worksheet>");
    });
}

// A workbook of one sheet with a few numbers, whose sheet's relationship is `relationship`, and the
// part `partName` holding them.
QByteArray oneSheetThrough(const QByteArray& relationship, const QString& partName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    addZipEntry(zip, QStringLiteral("xl/workbook.xml"),
                R"(<workbook xmlns:r="r"><sheets><sheet name="Stock" r:id="rId1"/></sheets></workbook>)");
    addZipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
                "<Relationships>" + relationship + "</Relationships>");
    // The part is written at partName whatever the relationship names. The external case therefore
    // still has xl/worksheets/sheet1.xml in the archive.
    addZipEntry(zip, partName,
                R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>Qty</t></is></c></row>)"
                R"(<row><c><v>12</v></c></row></sheetData></worksheet>)");
    zip.close();
    return bytes;
}

// A workbook of `sheets` sheets, each of its own part holding 65 pieces of markup of 3.9 million
// characters, each `open`, that many `fill` and `close`, before a column name and a quantity: as
// long as a piece the parser takes may be, and as many as a worksheet part holds.
QByteArray longPieces(int sheets, const QByteArray& open, char fill, const QByteArray& close) {
    // Passing false gives each sheet its own part with the same content, written once per sheet.
    return workbookOf(sheets, false, [=](QIODevice& out) {
        out.write("<worksheet><sheetData>");
        // 65 pieces of 3,900,000 fill characters make 253,500,000 bytes per part, below 255 ×
        // kMiB. After them comes a column named Qty with 12 beneath it.
        for (int k = 0; k < 65; ++k) {
            out.write(open);
            repeat(out, QByteArray(1, fill), 3'900'000);
            out.write(close);
        }
        out.write(R"(<row><c t="inlineStr"><is><t>Qty</t></is></c></row><row><c><v>12</v></c></row>)");
        out.write("</sheetData></worksheet>");
    });
}

// A workbook of one sheet whose styles hold `codes` number formats, each of `brackets` "[" never closed
// before a date's letters, and a cell formatted with each.
QByteArray bracketCodes(int codes, int brackets) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    // The sheet element has no r:id, and no relationship parts are written. The sheet's cells go
    // at xl/worksheets/sheet1.xml.
    addZipEntry(zip, QStringLiteral("xl/workbook.xml"),
                R"(<workbook><sheets><sheet name="S"/></sheets></workbook>)");
    QByteArray cells;
    QByteArray formats;
    QByteArray cellFormats = R"(<xf numFmtId="0"/>)";
    for (int k = 0; k < codes; ++k) {
        // Format ids start at 164. Code k is used by the xf at index k + 1, because index 0 is the
        // numFmtId 0 entry that cellFormats starts with, and each cell's s names that index. With
        // four codes, ids 164 to 167 sit at xf 1 to 4.
        const QByteArray id = QByteArray::number(164 + k);
        // Each code is `brackets` opening brackets followed by dd/mm/yyyy, with none closed.
        formats += R"(<numFmt numFmtId=")" + id + R"(" formatCode=")" + QByteArray(brackets, '[') +
                   R"(dd/mm/yyyy"/>)";
        cellFormats += R"(<xf numFmtId=")" + id + R"("/>)";
        cells += R"(<c s=")" + QByteArray::number(k + 1) + R"("><v>45292</v></c>)";
    }
    addZipEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"),
                R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>Expiry</t></is></c></row><row>)" +
                    cells + "</row></sheetData></worksheet>");
    addZipEntry(zip, QStringLiteral("xl/styles.xml"),
                "<styleSheet><numFmts>" + formats + "</numFmts><cellXfs>" + cellFormats +
                    "</cellXfs></styleSheet>");
    zip.close();
    return bytes;
}

// 100,000 rows of 40 texts of twelve letters each, every one its own, under a package and a
// workbook whose relationship parts hold `relationships` more each, as many as a part's cap allows.
QByteArray ownTextsWithRelationships(int relationships) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    // Writes one relationship part. First come `relationships` filler entries with ids x0, x1 and
    // so on in base 36, all targeting "x"; then the entry that is used comes last. The block is
    // flushed at each MiB, so the part never sits whole in memory.
    const auto relationshipsPart = [&](const QString& path, const QByteArray& used) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(path));
        file.write("<Relationships>");
        QByteArray block;
        for (int k = 0; k < relationships; ++k) {
            block += R"(<Relationship Id="x)" + QByteArray::number(k, 36) + R"(" Target="x"/>)";
            if (block.size() >= kMiB) {
                file.write(block);
                block.clear();
            }
        }
        file.write(block + used + "</Relationships>");
        file.close();
    };
    // The package relationships and the workbook's both place the relationship in use after all
    // the fillers.
    relationshipsPart(QStringLiteral("_rels/.rels"),
                      R"(<Relationship Id="rId1" Type="x/officeDocument" Target="xl/workbook.xml"/>)");
    addZipEntry(zip, QStringLiteral("xl/workbook.xml"),
                R"(<workbook xmlns:r="r"><sheets><sheet name="Stock" r:id="rId1"/></sheets></workbook>)");
    relationshipsPart(QStringLiteral("xl/_rels/workbook.xml.rels"),
                      R"(<Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)");
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet1.xml")));
    file.write("<worksheet><sheetData>");
    for (int r = 1; r <= 100'000; ++r) {
        QByteArray row = R"(<row r=")" + QByteArray::number(r) + R"(">)";
        for (int c = 0; c < 40; ++c) {
            QByteArray text(12, 'a');
            // This writes n = r × 40 + c in base 26, from the last letter back over a run of 'a',
            // so no two cells share a text. Row 1, column 0 gives n = 40: first 'o', then 'b', for
            // "aaaaaaaaaabo". The largest n, 4,000,039, needs five letters, so k never goes below
            // 7.
            for (qint64 k = 11, n = qint64(r) * 40 + c; n > 0; --k, n /= 26)
                text[k] = char('a' + n % 26);
            row += "<c><v>" + text + "</v></c>";
        }
        file.write(row + "</row>");
    }
    file.write("</sheetData></worksheet>");
    file.close();
    zip.close();
    return bytes;
}

// 100,000 rows of 45 texts of twelve letters under a header, every one an inline string as a library
// that streams its rows writes it (rows with their numbers alone, cells with their reference, a style
// when `styled` and their type), with a styles part: the costliest cells a list within the caps holds.
// The texts come from 64 words, so the file (about 20 MB) stays under the size cap as one of real names does.
QByteArray streamedLetterList(bool styled) {
    // The fixed seed 12 draws the same 64 words every run. The same generator then picks each
    // cell's word.
    QRandomGenerator random(12);
    QList<QByteArray> words;
    for (int w = 0; w < 64; ++w) {
        QByteArray word(12, 'a');
        for (char& letter : word)
            letter = char('a' + random.bounded(26));
        words.append(word);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    addZipEntry(zip, QStringLiteral("_rels/.rels"),
                R"(<Relationships><Relationship Id="rId1" Type="x/officeDocument" Target="xl/workbook.xml"/>)"
                R"(</Relationships>)");
    addZipEntry(zip, QStringLiteral("xl/workbook.xml"),
                R"(<workbook xmlns:r="r"><sheets><sheet name="Products" sheetId="1" r:id="rId1"/></sheets>)"
                R"(</workbook>)");
    addZipEntry(
        zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="x/styles" Target="styles.xml"/></Relationships>)");
    // There are two cell formats: index 0 uses numFmtId 0 and index 1 uses 49. Cells with s="1"
    // take the second.
    addZipEntry(
        zip, QStringLiteral("xl/styles.xml"),
        R"(<styleSheet><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="49"/></cellXfs></styleSheet>)");
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet1.xml")));
    file.write(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
               R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)");
    // The style text splices into the r attribute. With it, a cell opens as r="A2" s="1"
    // t="inlineStr"; without it, as r="A2" t="inlineStr".
    const QByteArray style = styled ? R"(" s="1)" : "";
    QByteArray rows;
    // Row 1 is the header, "Column 1" to "Column 45". Rows 2 to 100,001 are the 100,000 rows of
    // words.
    for (int r = 1; r <= 100'001; ++r) {
        const QByteArray number = QByteArray::number(r);
        rows += R"(<row r=")" + number + R"(">)";
        for (int c = 0; c < 45; ++c)
            rows += R"(<c r=")" + columnLetters(c) + number + style + R"(" t="inlineStr"><is><t>)" +
                    (r == 1 ? "Column " + QByteArray::number(c + 1) : words.at(random.bounded(64))) +
                    "</t></is></c>";
        rows += "</row>";
        // Rows are flushed to the entry whenever the buffer reaches a MiB. The rest goes out with
        // the closing tags.
        if (rows.size() >= kMiB) {
            file.write(rows);
            rows.clear();
        }
    }
    file.write(rows + "</sheetData></worksheet>");
    file.close();
    zip.close();
    return bytes;
}

} // namespace

void repeat(QIODevice& out, const QByteArray& piece, qint64 times) {
    // perBlock pieces fill about a MiB. "<!---->" is 7 bytes, so 149,796 pieces make a block of
    // 1,048,572 bytes; a piece longer than a MiB gives perBlock 1. Whole blocks are written while
    // times covers one, then the remaining 0 to perBlock − 1 pieces go in a last write.
    const qint64 perBlock = std::max<qint64>(1, kMiB / piece.size());
    const QByteArray block = piece.repeated(perBlock);
    for (; times >= perBlock; times -= perBlock)
        out.write(block);
    out.write(piece.repeated(times));
}

// Sheet s is named "Sheet s", with sheetId s and r:id rIds. When onePart is set, every
// relationship targets sheet1.xml and writeSheet runs once. Otherwise sheet s gets sheets.xml, and
// writeSheet runs once per sheet.
QByteArray workbookOf(int sheets, bool onePart, const PartWriter& writeSheet,
                      const PartWriter& writeStrings) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    QByteArray workbook = R"(<workbook xmlns:r="r"><sheets>)";
    QByteArray rels = "<Relationships>";
    for (int s = 1; s <= sheets; ++s) {
        workbook += QStringLiteral(R"(<sheet name="Sheet %1" sheetId="%1" r:id="rId%1"/>)").arg(s).toUtf8();
        rels +=
            QStringLiteral(R"(<Relationship Id="rId%1" Type="x/worksheet" Target="worksheets/sheet%2.xml"/>)")
                .arg(s)
                .arg(onePart ? 1 : s)
                .toUtf8();
    }
    addZipEntry(zip, QStringLiteral("xl/workbook.xml"), workbook + "</sheets></workbook>");
    addZipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    for (int s = 1; s <= (onePart ? 1 : sheets); ++s) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet%1.xml").arg(s)));
        writeSheet(file);
        file.close();
    }
    // The shared strings go to xl/sharedStrings.xml only when a writer is given; the cases that
    // pass none get no such part.
    if (writeStrings) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/sharedStrings.xml")));
        writeStrings(file);
        file.close();
    }
    zip.close();
    return bytes;
}

// Each entry pairs a benchmark name and a file name with a generator. The table only stores the
// generators and runs none of them. The scan-only entry reuses the generator and file name of the
// entry before it, adding a fourth value of true.
std::span<const LimitCase> limitCases() {
    // Made on first use: the benchmarks register one run per file while the program starts.
    static const LimitCase cases[] = {
        // Files that passed every cap of memory but kept the reader busy for minutes.
        {"xlsx_10KB_blank_led_shared_string_in_100k_cells", "blank-led.xlsx",
         [] {
             // 100,000 cells in one column all name string 0. That string is 999,000 blanks
             // followed by "Paracetamol 500", 999,015 characters in all.
             return workbookOf(1, true, cellsNamingStrings(100'000, 1, [](int, int) { return 0; }),
                               oneSharedString(QByteArray(999'000, ' ') + "Paracetamol 500"));
         }},
        {"xlsx_12M_cells_of_a_blanks_only_shared_string", "blanks.xlsx",
         [] {
             // 100,000 rows of 120 cells give 12,000,000 cells, all naming one string of 999,999
             // blanks.
             return workbookOf(1, true, cellsNamingStrings(100'000, 120, [](int, int) { return 0; }),
                               oneSharedString(QByteArray(999'999, ' ')));
         }},
        {"xlsx_2M_tiny_shared_strings_in_4.8M_cells", "tiny.xlsx",
         [] {
             // The index (r × 48 + c) mod 2,000,000 runs over 4,800,000 cells. Strings 0 to
             // 799,999 are named three times and the rest twice. String 0, for one, is named by
             // row 0 cell 0, row 41,666 cell 32 and row 83,333 cell 16.
             return workbookOf(
                 1, true,
                 cellsNamingStrings(100'000, 48,
                                    [](int r, int c) { return (qint64(r) * 48 + c) % 2'000'000; }),
                 [](QIODevice& out) {
                     out.write("<sst>");
                     for (int k = 0; k < 2'000'000; ++k)
                         out.write("<si><t>" + QByteArray::number(k, 36) + "</t></si>");
                     out.write("</sst>");
                 });
         }},
        {"csv_25MB_of_500_columns_of_quoted_cells_with_line_breaks", "quoted.csv",
         [] {
             // Each field is a quoted "a", line break, "b", taking 6 bytes. A row is 3,000 bytes,
             // and 8,738 rows make 26,214,000 bytes.
             const QByteArray row = QByteArray("\"a\nb\",").repeated(499) + "\"a\nb\"\n";
             return row.repeated(kFileCap / row.size());
         }},
        {"xlsx_0.8MB_inflating_to_510MiB_of_empty_comments", "comments.xlsx",
         [] {
             return workbookOf(2, false, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 // "<!---->" is an empty comment of 7 bytes, written 38,198,125 times into each of
                 // the two parts.
                 repeat(out, "<!---->", 255 * kMiB / 7);
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_shared_strings_nested_60_deep_in_rich_text", "rich.xlsx",
         [] {
             return workbookOf(1, true,
                               cellsNamingStrings(100'000, 1, [](int r, int) { return r % 150'000; }),
                               [](QIODevice& out) {
                                   out.write("<sst>");
                                   // Each si nests 58 r elements around one t, so with si and t it
                                   // is 60 levels deep. The cells name only strings 0 to 99,999 of
                                   // the 150,000, since r stays below 100,000.
                                   repeat(out,
                                          "<si>" + QByteArray("<r>").repeated(58) + "<t>x</t>" +
                                              QByteArray("</r>").repeated(58) + "</si>",
                                          150'000);
                                   out.write("</sst>");
                               });
         }},
        // Files that passed every step counted but made the XML parser work unseen for minutes.
        {"xlsx_0.9MB_naming_a_declared_entity_2M_times", "entities.xlsx",
         [] {
             return workbookOf(2, false, [](QIODevice& out) {
                 // The entity e is 250 x's. Each x element holds 1,000 references to it, a piece
                 // of 3,007 bytes, written 88,921 times per part.
                 out.write(R"(<!DOCTYPE worksheet [<!ENTITY e ")" + QByteArray(250, 'x') +
                           R"(">]><worksheet><sheetData>)");
                 repeat(out, "<x>" + QByteArray("&e;").repeated(1'000) + "</x>", 255 * kMiB / 3'007);
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_1MB_inflating_to_510MiB_of_character_references", "references.xlsx",
         [] {
             return workbookOf(2, false, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 // Each piece holds 500 pairs of references, 10 bytes a pair, making 5,007 bytes;
                 // it is written 53,402 times per part.
                 repeat(out, "<x>" + QByteArray("&amp;&#65;").repeated(500) + "</x>", 255 * kMiB / 5'007);
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_2_sheets_of_255MiB_of_empty_elements", "elements.xlsx",
         [] {
             return workbookOf(2, false, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 // At 4 bytes per empty element, each part holds 66,846,720 of them.
                 repeat(out, "<x/>", 255 * kMiB / 4);
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_2_sheets_of_255MiB_of_elements_in_elements", "nested.xlsx",
         [] {
             return workbookOf(2, false, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 // At 11 bytes per pair, each part holds 24,307,898 of them.
                 repeat(out, "<x><y/></x>", 255 * kMiB / 11);
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_10_tags_of_100k_attributes", "attributes.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 QByteArray tag = "<x";
                 // The attributes a0 to a99999 each have an empty value. The tag is built once and
                 // repeated 10 times.
                 for (int a = 0; a < 100'000; ++a)
                     tag += " a" + QByteArray::number(a) + R"(="")";
                 out.write("<worksheet><sheetData>");
                 repeat(out, tag + "/>", 10);
                 out.write("</sheetData></worksheet>");
             });
         }},
        // The files of the issue that asked for these bounds.
        {"xlsx_100k_rows_one_cell_in_column_SF", "sf.xlsx",
         [] {
             return workbookOf(1, true, oneCellInColumnSF);
         }},
        {"xlsx_that_part_named_by_20_sheets", "twenty.xlsx",
         [] {
             // The 20 sheets all point at sheet1.xml, which is written once.
             return workbookOf(20, true, oneCellInColumnSF);
         }},
        {"xlsx_10M_unclosed_nested_elements", "deep.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 // Ten million "<a>" follow, with no closing tags after them, nor for sheetData
                 // and worksheet.
                 repeat(out, "<a>", 10'000'000);
             });
         }},
        {"csv_25MiB_of_line_breaks", "breaks.csv",
         [] {
             // The file is kFileCap line breaks and nothing else.
             return QByteArray(kFileCap, '\n');
         }},
        {"csv_one_row_of_13M_cells", "wide.csv",
         [] {
             // 13,107,200 "a," pairs fill exactly kFileCap bytes: one line ending in a comma, with
             // no line break.
             return QByteArray("a,").repeated(kFileCap / 2);
         }},
        {"xlsx_one_250MiB_text_run", "run.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 out.write(R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>)");
                 // The run is 262,144,000 x's inside one t.
                 repeat(out, "x", 250 * kMiB);
                 out.write("</t></is></c></row></sheetData></worksheet>");
             });
         }},
        // Further files near the caps.
        {"csv_25MiB_in_rows_of_500_cells", "rows500.csv",
         [] {
             // Each row is 1,000 bytes, so 26,214 rows make 26,214,000 bytes.
             const QByteArray row = QByteArray("a,").repeated(499) + "a\n";
             return row.repeated(kFileCap / row.size());
         }},
        {"xlsx_250MiB_of_inline_strings", "inline.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 const QByteArray cell =
                     R"(<c t="inlineStr"><is><t>)" + QByteArray(30'000, 'x') + "</t></is></c>";
                 for (int r = 1; r <= 8'500; ++r)
                     out.write(QStringLiteral(R"(<row r="%1">)").arg(r).toLatin1() + cell + "</row>");
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_5M_cells_of_short_inline_strings", "short.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 QByteArray row;
                 // The cell texts are "0" to "49". The same row text is reused for all 100,000
                 // rows.
                 for (int c = 0; c < 50; ++c)
                     row += QStringLiteral(R"(<c t="inlineStr"><is><t>%1</t></is></c>)").arg(c).toLatin1();
                 for (int r = 1; r <= 100'000; ++r)
                     out.write(QStringLiteral(R"(<row r="%1">)").arg(r).toLatin1() + row + "</row>");
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_25_sheets_of_100k_rows_one_text_in_SF", "sparse.xlsx",
         [] {
             // Each of the 25 sheets has its own part, where each row's SF cell holds that row's
             // number as text.
             return workbookOf(25, false, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 for (int r = 1; r <= 100'000; ++r)
                     out.write(QStringLiteral(
                                   R"(<row r="%1"><c r="SF%1" t="inlineStr"><is><t>%1</t></is></c></row>)")
                                   .arg(r)
                                   .toLatin1());
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_1000_sheets_one_cell_in_row_100000", "tall.xlsx",
         [] {
             // 1,000 own parts each hold a single cell, without a reference, in row 100000.
             return workbookOf(1000, false, [](QIODevice& out) {
                 out.write(
                     R"(<worksheet><sheetData><row r="100000"><c><v>1</v></c></row></sheetData></worksheet>)");
             });
         }},
        {"xlsx_2_sheets_of_255MiB_cells_past_column_SF", "inflate.xlsx", twoSheetsOfCellsPastSF},
        {"xlsx_2_sheets_of_255MiB_cells_past_column_SF_scan_only", "inflate.xlsx", twoSheetsOfCellsPastSF,
         true},
        {"xlsx_one_3M_character_date_format_in_500k_cell_formats", "styles.xlsx",
         [] {
             // Format 164 is 3,000,000 zeros followed by dd. All 500,000 xf entries use it, and
             // the one cell takes xf 1.
             QByteArray bytes;
             QBuffer buffer(&bytes);
             QuaZip zip(&buffer);
             zip.open(QuaZip::mdCreate);
             addZipEntry(zip, QStringLiteral("xl/workbook.xml"),
                         R"(<workbook><sheets><sheet name="S"/></sheets></workbook>)");
             addZipEntry(
                 zip, QStringLiteral("xl/worksheets/sheet1.xml"),
                 R"(<worksheet><sheetData><row><c s="1"><v>45292</v></c></row></sheetData></worksheet>)");
             addZipEntry(zip, QStringLiteral("xl/styles.xml"),
                         R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode=")" +
                             QByteArray(3'000'000, '0') + R"(dd"/></numFmts><cellXfs>)" +
                             QByteArray(R"(<xf numFmtId="164"/>)").repeated(500'000) +
                             "</cellXfs></styleSheet>");
             zip.close();
             return bytes;
         }},
        {"csv_500_columns_of_long_texts", "texts.csv", csvOfLongTexts},
        // The guesses' longest walks: 500 named columns without a value below them, and a header found
        // only below rows without data, in as many cells as a file keeps.
        {"csv_500_qty_columns_over_4.95M_blank_cells", "blanks.csv",
         [] {
             // The header comes first, over 9,900 blank rows.
             return qtyHeader() + blankRows(9'900);
         }},
        {"csv_4.95M_blank_cells_over_500_qty_columns", "blanks.csv",
         [] {
             // The same cells with the header below the blank rows.
             return blankRows(9'900) + qtyHeader();
         }},
        // Ordinary files, which must read: product lists of the most rows a sheet keeps as Excel writes
        // them, and stock lists at the size cap.
        {"xlsx_excel_product_list_100k_rows_30_columns", "products30.xlsx",
         [] {
             return excelProductList(100'000, 30);
         }},
        {"xlsx_excel_product_list_100k_rows_25_columns", "products25.xlsx",
         [] {
             return excelProductList(100'000, 25);
         }},
        {"xlsx_excel_product_list_100k_rows_10_columns", "products10.xlsx",
         [] {
             return excelProductList(100'000, 10);
         }},
        {"xlsx_stock_list_24MB", "stock.xlsx",
         [] {
             return stockWorkbook(350'000);
         }},
        {"csv_stock_list_25MB", "stock.csv", csvStockList},
        // The files that found the budget fitted to the files above rather than to the limits.
        {"xlsx_excel_product_list_100k_rows_40_columns", "products40.xlsx",
         [] {
             return excelProductList(100'000, 40);
         }},
        {"xlsx_excel_product_list_100k_rows_45_columns", "products45.xlsx",
         [] {
             return excelProductList(100'000, 45);
         }},
        // The same list as other writers put it: every value an inline string, rich text in the texts'
        // columns, and 33 columns of shared formulas with their results.
        {"xlsx_product_list_100k_rows_45_columns_of_inline_strings", "inline45.xlsx",
         [] {
             return productList(100'000, 45, ListShape::inlineStrings);
         }},
        {"xlsx_product_list_100k_rows_45_columns_of_rich_text", "rich45.xlsx",
         [] {
             return productList(100'000, 45, ListShape::richText);
         }},
        {"xlsx_product_list_100k_rows_45_columns_33_of_shared_formulas", "formulas45.xlsx",
         [] {
             return productList(100'000, 45, ListShape::sharedFormulas);
         }},
        // The costliest cells of a list: a text of twelve letters in every cell, each an inline string
        // as a library that streams its rows writes it, without a style and with one.
        {"xlsx_streamed_list_100k_rows_45_columns_of_12_letter_inline_strings", "letters45.xlsx",
         [] {
             return streamedLetterList(false);
         }},
        {"xlsx_streamed_list_100k_rows_45_columns_of_12_letter_inline_strings_with_a_style",
         "letters45styled.xlsx",
         [] {
             return streamedLetterList(true);
         }},
        // Number formats whose codes hold millions of brackets never closed, each of which was once
        // searched for its close.
        {"xlsx_4KB_one_number_format_of_2M_unclosed_brackets", "brackets2m.xlsx",
         [] {
             return bracketCodes(1, 2'000'000);
         }},
        {"xlsx_one_number_format_of_3.9M_unclosed_brackets", "brackets39.xlsx",
         [] {
             return bracketCodes(1, 3'900'000);
         }},
        {"xlsx_four_number_formats_of_3.9M_unclosed_brackets", "brackets4.xlsx",
         [] {
             return bracketCodes(4, 3'900'000);
         }},
        // Relationship parts at the cap of a part, over a sheet of 100,000 rows of 40 texts of their own,
        // and the same sheet with the relationships a workbook has.
        {"xlsx_relationship_parts_of_450k_each_over_100k_rows_of_40_own_texts", "rels450k.xlsx",
         [] {
             // Each of the two relationship parts holds 450,000 fillers before the entry in use.
             return ownTextsWithRelationships(450'000);
         }},
        {"xlsx_100k_rows_of_40_own_texts", "owntexts.xlsx",
         [] {
             // With no fillers, each relationship part holds only its one entry, over the same
             // sheet.
             return ownTextsWithRelationships(0);
         }},
        {"xlsx_550001_sheets_naming_one_part_of_100k_rows", "sheets550k.xlsx",
         [] {
             return sheetsNamingOnePart(550'001);
         }},
        {"csv_stock_list_whose_header_starts_with_PKG", "pkg.csv",
         [] {
             // The header's first column is PKG. Each of the 10,000 rows uses r for both the
             // medicine name and the batch.
             QByteArray csv = "PKG,Item name,Batch,Expiry,Qty,MRP\n";
             for (int r = 0; r < 10'000; ++r)
                 csv += "10x10,Medicine " + QByteArray::number(r) + ",B" + QByteArray::number(r) +
                        ",12/2027,5,42.50\n";
             return csv;
         }},
        {"xlsx_2KB_one_1M_character_shared_string_with_blanks_in_500_cells", "blanks2k.xlsx",
         [] {
             // One row of 500 cells all names string 0, "word " repeated 200,000 times, 1,000,000
             // characters.
             return workbookOf(1, true, cellsNamingStrings(1, 500, [](int, int) { return 0; }),
                               oneSharedString(QByteArray("word ").repeated(200'000)));
         }},
        {"xlsx_2KB_one_1M_character_shared_string_in_500_cells", "letters2k.xlsx",
         [] {
             return workbookOf(1, true, cellsNamingStrings(1, 500, [](int, int) { return 0; }),
                               oneSharedString(QByteArray(1'000'000, 'x')));
         }},
        {"csv_25MB_one_row_of_long_texts", "longrow.csv",
         [] {
             // The text is 52,210 bytes. Each comma and text adds 52,211, so 502 texts fit in one
             // line with no line break.
             const QByteArray text = QByteArray("qty item name batch no ").repeated(2'270);
             QByteArray csv = text;
             while (csv.size() + text.size() + 1 <= kFileCap)
                 csv += ',' + text;
             return csv;
         }},
        {"xlsx_275KB_500k_sheets_naming_one_part_of_100k_rows", "manysheets.xlsx",
         [] {
             return sheetsNamingOnePart(500'000);
         }},
        {"xlsx_50k_sheets_naming_one_part_of_100k_rows", "sheets50k.xlsx",
         [] {
             return sheetsNamingOnePart(50'000);
         }},
        {"xlsx_268_cells_of_1M_characters_of_escapes", "escapes.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 out.write("<worksheet><sheetData>");
                 // Each cell is "_x0041_", 7 bytes, repeated 142,857 times, 999,999 characters. It
                 // is written in each of 268 rows.
                 const QByteArray cell = R"(<c t="inlineStr"><is><t>)" +
                                         QByteArray("_x0041_").repeated(142'857) + "</t></is></c>";
                 for (int r = 1; r <= 268; ++r)
                     out.write(R"(<row r=")" + QByteArray::number(r) + R"(">)" + cell + "</row>");
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_ISO-8859-1_cell_of_267M_micro_signs", "micro.xlsx",
         [] {
             return microSigns(true);
         }},
        {"xlsx_ISO-8859-1_267M_micro_signs_in_an_unknown_element", "microx.xlsx",
         [] {
             return microSigns(false);
         }},
        {"xlsx_8000_rows_of_500_cells_in_order", "inorder.xlsx",
         [] {
             return cellsIn(CellOrder::inRows);
         }},
        {"xlsx_8000_rows_of_500_cells_right_to_left", "rtl.xlsx",
         [] {
             return cellsIn(CellOrder::rightToLeft);
         }},
        {"xlsx_8000_rows_of_500_cells_column_by_column", "columns.xlsx",
         [] {
             return cellsIn(CellOrder::columnByColumn);
         }},
        {"xlsx_NaN_and_Infinity_cells", "nan.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 out.write(R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>Qty</t></is></c></row>)");
                 // 1,000 rows, each holding NaN, Infinity and -Infinity, under a cell Qty.
                 repeat(out, "<row><c><v>NaN</v></c><c><v>Infinity</v></c><c><v>-Infinity</v></c></row>",
                        1'000);
                 out.write("</sheetData></worksheet>");
             });
         }},
        {"xlsx_sheet_part_named_by_300_characters", "longname.xlsx",
         [] {
             const QString name =
                 QStringLiteral("xl/worksheets/") + QString(300, u'n') + QStringLiteral(".xml");
             // mid(3) drops the leading "xl/". The target is thus "worksheets/" followed by the
             // 300-character name, as the other relationships here name parts from xl/, while the
             // part itself is written at the full name.
             return oneSheetThrough(R"(<Relationship Id="rId1" Type="x/worksheet" Target=")" +
                                        name.mid(3).toLatin1() + R"("/>)",
                                    name);
         }},
        {"xlsx_sheet_relationship_external", "external.xlsx",
         [] {
             // The relationship is external, yet oneSheetThrough still writes
             // xl/worksheets/sheet1.xml, which nothing names.
             return oneSheetThrough(R"(<Relationship Id="rId1" Type="x/worksheet" )"
                                    R"(Target="http://example.com/stock.xml" TargetMode="External"/>)",
                                    QStringLiteral("xl/worksheets/sheet1.xml"));
         }},
        // Pieces the parser was handed a chunk at a time, and scanned again from their start with
        // each: a cell of a million character references, and the longest pieces of markup.
        {"xlsx_19KB_one_cell_of_999k_references_to_a_4_byte_character", "references4.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 out.write(R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>)");
                 // Each reference is 9 bytes, so the cell's markup is 8,991,000 bytes. Each names
                 // a character that takes four bytes in UTF-8 and two UTF-16 units.
                 repeat(out, "&#x1F600;", 999'000);
                 out.write("</t></is></c></row></sheetData></worksheet>");
             });
         }},
        {"xlsx_65_comments_of_3.9M_characters", "longcomments.xlsx",
         [] {
             // Each piece opens a comment, holds 3,900,000 x's and closes.
             return longPieces(1, "<!--", 'x', "-->");
         }},
        {"xlsx_2_sheets_of_65_comments_of_3.9M_characters", "longcomments2.xlsx",
         [] {
             // The same comments in two parts of their own.
             return longPieces(2, "<!--", 'x', "-->");
         }},
        {"xlsx_65_attribute_values_of_3.9M_characters", "longattributes.xlsx",
         [] {
             // Each piece is an empty element whose one attribute value is 3,900,000 x's.
             return longPieces(1, R"(<x a=")", 'x', R"("/>)");
         }},
        {"xlsx_65_processing_instructions_of_3.9M_characters", "longinstructions.xlsx",
         [] {
             // Each piece is a processing instruction of 3,900,000 x's.
             return longPieces(1, "<?x ", 'x', "?>");
         }},
        {"xlsx_65_text_runs_of_3.9M_characters", "longtexts.xlsx",
         [] {
             // Each piece is an element whose text is 3,900,000 x's.
             return longPieces(1, "<x>", 'x', "</x>");
         }},
        {"xlsx_65_tags_of_3.9M_blanks", "longtags.xlsx",
         [] {
             // Each piece is an empty tag padded with 3,900,000 blanks before its close.
             return longPieces(1, "<x", ' ', "/>");
         }},
        {"xlsx_one_250MiB_comment", "onecomment.xlsx",
         [] {
             return workbookOf(1, true, [](QIODevice& out) {
                 out.write("<worksheet><sheetData><!--");
                 // 262,144,000 x's sit inside a single comment within sheetData.
                 repeat(out, "x", 250 * kMiB);
                 out.write("--></sheetData></worksheet>");
             });
         }},
        {"csv_cell_of_20M_NUL_characters_past_the_first_4096", "nul.csv",
         [] {
             // The header takes 20 bytes, then 15 bytes of row start, the 5,000 x's and 8 more
             // bytes, so the NUL bytes begin at byte 5,043.
             return "Item name,Qty,Notes\nParacetamol,10," + QByteArray(5'000, 'x') + "\nDolo,5," +
                    QByteArray(20'000'000, '\0') + "\n";
         }},
    };
    // The static array converts to a span of all its entries, and stays alive for the whole run.
    return cases;
}
