/*
 * Builds spreadsheet workbooks as zip bytes in memory: stockWorkbook writes a small ten-column
 * sheet, and productList writes a 45-column product list, or a chosen subset, whose text cells
 * take one of several ListShape encodings. Both draw cell values from a QRandomGenerator with a
 * fixed seed, so the same arguments give the same cells. Texts pass through a SharedStrings table
 * while the sheet XML is built, so the shared strings part is written only after the sheet text is
 * complete. addZipEntry then puts each part into a QuaZip writing into a QBuffer.
 */
#include "StockWorkbook.h"

#include <QBuffer>
#include <QHash>
#include <QList>
#include <QRandomGenerator>

#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <iterator>

namespace {

// The pools are picked by random index. stockWorkbook hard-codes their sizes (15, 6, 10 and 5 in
// its bounded calls), so an entry added here needs those numbers changed too; productList sizes
// its picks with std::size.
const char* const kNames[] = {"Paracetamol", "Amoxicillin", "Azithromycin", "Cetirizine", "Pantoprazole",
                              "Metformin",   "Amlodipine",  "Atorvastatin", "Omeprazole", "Ibuprofen",
                              "Dolo",        "Crocin",      "Augmentin",    "Montair",    "Telma"};
const char* const kForms[] = {"Tablet", "Capsule", "Syrup", "Injection", "Cream", "Drops"};
const char* const kMakers[] = {"Cipla Ltd",  "Sun Pharma",   "Mankind Pharma",     "Dr. Reddy's",
                               "Lupin",      "Abbott India", "Alkem Laboratories", "Torrent Pharma",
                               "Micro Labs", "Intas"};
const char* const kUnits[] = {"Strips", "Bottles", "Tubes", "Injections", "Tablets"};

// The shared strings of a workbook being made: each text once, in the order first named, and how many
// times texts were named.
template <class Text> class SharedStrings {
public:
    // Every call counts as a reference, repeats included, and a new text gets the next index: "A",
    // "B", "A" return 0, 1, 0, leaving two texts and three references.
    int indexOf(const Text& text) {
        ++m_references;
        if (const auto it = m_index.constFind(text); it != m_index.cend())
            return it.value();
        m_index.insert(text, int(m_texts.size()));
        m_texts.append(text);
        return int(m_texts.size()) - 1;
    }
    [[nodiscard]] const QList<Text>& texts() const { return m_texts; }
    [[nodiscard]] qint64 references() const { return m_references; }

private:
    QList<Text> m_texts;
    // Maps each text to its position in m_texts, so repeats are found without a scan of the list.
    QHash<Text, int> m_index;
    qint64 m_references = 0;
};

} // namespace

// Writes one complete entry per call; entries appear in the archive in call order, and the zip
// must already be open in create mode.
void addZipEntry(QuaZip& zip, const QString& path, const QByteArray& content) {
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(path));
    file.write(content);
    file.close();
}

QByteArray stockWorkbook(int rows) {
    // The fixed seed makes every call with the same row count draw the same values.
    QRandomGenerator random(27);
    SharedStrings<QString> shared;

    QByteArray sheet =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    const char* header[] = {"Item name", "Manufacturer", "Batch", "Expiry", "Qty",
                            "Unit",      "Pack",         "MRP",   "Rate",   "HSN"};
    sheet += R"(<row r="1">)";
    // Header cells take their letters by adding c to 'A', which is enough for these ten columns.
    // The header texts become shared strings 0 to 9 in order, since the table starts empty and the
    // texts differ.
    for (int c = 0; c < 10; ++c)
        sheet += QStringLiteral(R"(<c r="%1" t="s"><v>%2</v></c>)")
                     .arg(QString(QChar(u'A' + c)) + u'1')
                     .arg(shared.indexOf(QString::fromLatin1(header[c])))
                     .toLatin1();
    sheet += "</row>";
    // Data rows are numbered from 2 because row 1 is the header, so `rows` data rows end at row
    // rows + 1.
    for (int r = 2; r <= rows + 1; ++r) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(kNames[random.bounded(15)]))
                                 .arg(random.bounded(1, 1000))
                                 .arg(QLatin1String(kForms[random.bounded(6)]));
        // The batch text is a number below 2^30 written in base 36, padded to eight digits and
        // uppercased after the B: 35 becomes "B0000000Z".
        const QString batch =
            QStringLiteral("B%1").arg(random.bounded(1u << 30), 8, 36, QLatin1Char('0')).toUpper();
        // Each arg fills every occurrence of the lowest-numbered marker left, so %1 puts the row
        // number into all eight cell references. The chained calls run left to right, which fixes
        // the order of the random draws. Column D uses style 1, the dd/mm/yyyy format in
        // styles.xml, and H is written with two decimals.
        const QString row = QStringLiteral(R"(<row r="%1">)"
                                           R"(<c r="A%1" t="s"><v>%2</v></c><c r="B%1" t="s"><v>%3</v></c>)"
                                           R"(<c r="C%1" t="s"><v>%4</v></c><c r="D%1" s="1"><v>%5</v></c>)"
                                           R"(<c r="E%1"><v>%6</v></c><c r="F%1" t="s"><v>%7</v></c>)"
                                           R"(<c r="G%1"><v>%8</v></c><c r="H%1"><v>%9</v></c>)")
                                .arg(r)
                                .arg(shared.indexOf(name))
                                .arg(shared.indexOf(QString::fromLatin1(kMakers[random.bounded(10)])))
                                .arg(shared.indexOf(batch))
                                .arg(45292 + random.bounded(1500))
                                .arg(random.bounded(1, 5000))
                                .arg(shared.indexOf(QString::fromLatin1(kUnits[random.bounded(5)])))
                                .arg(random.bounded(1, 31))
                                .arg(random.bounded(100, 99999) / 100.0, 0, 'f', 2);
        sheet += row.toLatin1();
        sheet += QStringLiteral(R"(<c r="I%1"><v>%2</v></c><c r="J%1"><v>%3</v></c></row>)")
                     .arg(r)
                     .arg(random.bounded(50, 80000) / 100.0, 0, 'f', 2)
                     .arg(30040000 + random.bounded(9999))
                     .toLatin1();
    }
    sheet += "</sheetData></worksheet>";

    // Here the count attribute is the number of distinct texts, unlike productList, which writes
    // total references and distinct texts as two attributes.
    QByteArray strings =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")" +
        QByteArray::number(shared.texts().size()) + "\">";
    for (const QString& s : shared.texts())
        strings += "<si><t>" + s.toHtmlEscaped().toUtf8() + "</t></si>";
    strings += "</sst>";

    // The zip writes into `bytes` through the buffer; the array is complete only after
    // zip.close().
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    addZipEntry(
        zip, "[Content_Types].xml",
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType=")" +
            type +
            R"(sheet.main+xml"/>)"
            R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType=")" +
            type +
            R"(worksheet+xml"/>)"
            R"(<Override PartName="/xl/sharedStrings.xml" ContentType=")" +
            type +
            R"(sharedStrings+xml"/>)"
            R"(<Override PartName="/xl/styles.xml" ContentType=")" +
            type + R"(styles+xml"/></Types>)");
    addZipEntry(zip, "_rels/.rels",
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type=")" +
                    rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    addZipEntry(zip, "xl/workbook.xml",
                R"(<workbook xmlns=")" + main + R"(" xmlns:r=")" + rel +
                    R"("><sheets><sheet name="Stock" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    addZipEntry(zip, "xl/_rels/workbook.xml.rels",
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId1" Type=")" +
                    rel +
                    R"(/worksheet" Target="worksheets/sheet1.xml"/>)"
                    R"(<Relationship Id="rId2" Type=")" +
                    rel +
                    R"(/sharedStrings" Target="sharedStrings.xml"/>)"
                    R"(<Relationship Id="rId3" Type=")" +
                    rel + R"(/styles" Target="styles.xml"/></Relationships>)");
    // Cell format 1 applies the custom number format 164, which is why the date cells carry s="1".
    addZipEntry(
        zip, "xl/styles.xml",
        R"(<styleSheet xmlns=")" + main +
            R"("><numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/>)"
            R"(</numFmts><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>)");
    addZipEntry(zip, "xl/sharedStrings.xml", strings);
    addZipEntry(zip, "xl/worksheets/sheet1.xml", sheet);
    zip.close();
    return bytes;
}

namespace {

const char* const kCompositions[] = {"Paracetamol",
                                     "Amoxicillin + Clavulanic Acid",
                                     "Azithromycin",
                                     "Cetirizine",
                                     "Pantoprazole + Domperidone",
                                     "Metformin",
                                     "Amlodipine",
                                     "Atorvastatin",
                                     "Omeprazole",
                                     "Ibuprofen",
                                     "Montelukast + Levocetirizine",
                                     "Telmisartan"};
const char* const kPacks[] = {"10 x 10", "1 x 15", "100 ml", "30 g", "1 x 10", "2 ml"};
const char* const kSchedules[] = {"H", "H1", "G", "OTC"};
const char* const kSuppliers[] = {"Shree Ganesh Pharma Distributors", "Apollo Medicals Wholesale",
                                  "Maruti Medical Agencies", "New India Drug House"};
const char* const kDivisions[] = {"Acute", "Chronic", "OTC", "Derma", "Gynae"};
const char* const kStorage[] = {"Below 25 C", "Below 30 C", "2 to 8 C"};
// Three rates, matching the bounded(3) that picks one below.
const int kGstRates[] = {5, 12, 18};

// The 45 columns, and the ten a stock list keeps of them, in its own order.
const char* const kProductHeader[] = {
    "Item Code", "Item Name",  "Composition", "Manufacturer",  "Pack",        "Unit",        "Category",
    "Schedule",  "HSN",        "GST %",       "Batch No",      "Mfg Date",    "Expiry",      "Qty",
    "Free Qty",  "MRP",        "PTR",         "PTS",           "Rate",        "Disc %",      "Value",
    "Barcode",   "Rack",       "Supplier",    "Last Purchase", "Min Stock",   "Reorder Qty", "Location",
    "Remarks",   "Box Qty",    "Division",    "Storage",       "Shelf Life",  "Cess %",      "Margin %",
    "Sale Rate", "Last Sale",  "Sold Qty",    "Godown Qty",    "Counter Qty", "Strip Size",  "Narcotic",
    "Status",    "Cold Chain", "Case Qty"};
// Indices into kProductHeader: item name, manufacturer, batch, expiry, qty, unit, pack, MRP, rate
// and HSN. They are used when productList is asked for exactly ten columns, which are written as
// columns A to J in this order.
const int kStockListColumns[] = {1, 3, 10, 12, 13, 5, 4, 15, 18, 8};

// Cell formats of the styles part below.
enum ProductStyle { plain = 0, header = 1, text = 2, date = 3, money = 4, whole = 5 };

// Turns a zero-based column index into its letters, in base 26 with no zero digit. 0 gives A, 25
// gives Z, 26 gives AA (27 yields A, then 1 yields A), and 44, the last header column, gives AS.
QByteArray columnName(int column) {
    QByteArray name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(char('A' + (column - 1) % 26));
    return name;
}

// The six cellXfs entries are in ProductStyle order, so each enum value is the s index of its
// format: plain, bold filled bordered header, text (built-in format 49), date (custom 164), two
// decimals (built-in 2) and whole numbers (built-in 1).
QByteArray productStyles() {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac x16r2 xr" )"
           R"(xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac">)"
           R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="dd\-mm\-yyyy;@"/></numFmts>)"
           R"(<fonts count="2" x14ac:knownFonts="1"><font><sz val="11"/><color theme="1"/><name val="Calibri"/>)"
           R"(<family val="2"/><scheme val="minor"/></font><font><b/><sz val="11"/><color theme="1"/>)"
           R"(<name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts>)"
           R"(<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)"
           R"(<fill><patternFill patternType="solid"><fgColor theme="4" tint="0.79998168889431442"/>)"
           R"(<bgColor indexed="64"/></patternFill></fill></fills>)"
           R"(<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>)"
           R"(<border><left style="thin"><color indexed="64"/></left><right style="thin"><color indexed="64"/></right>)"
           R"(<top style="thin"><color indexed="64"/></top><bottom style="thin"><color indexed="64"/></bottom>)"
           R"(<diagonal/></border></borders>)"
           R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
           R"(<cellXfs count="6"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
           R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1"/>)"
           R"(<xf numFmtId="49" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>)"
           R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>)"
           R"(<xf numFmtId="2" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>)"
           R"(<xf numFmtId="1" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>)"
           R"(</cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
           R"(<dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleLight16"/>)"
           R"(</styleSheet>)";
}

// The columns a list that computes its values keeps as shared strings; the others are formulas.
const int kSharedStringColumns[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 22, 23, 27};

// The cells of row `r` (the tails of their tags, after the reference) as a spreadsheet program writes
// them when all but twelve columns are formulas shared down the column: a formula of its own in the
// list's first row, one naming it below, then its result, a number or a text.
void asSharedFormulas(QByteArray (&values)[std::size(kProductHeader)], int r, const QByteArray& lastRow,
                      const QList<QByteArray>& sharedTexts) {
    // Columns in kSharedStringColumns stay shared strings. Every other column gets a shared
    // formula whose si is its own column index, which cannot clash with column 20's si of 0
    // because column 0 is skipped.
    for (int c = 0; c < int(std::size(kProductHeader)); ++c) {
        if (std::find(std::begin(kSharedStringColumns), std::end(kSharedStringColumns), c) !=
            std::end(kSharedStringColumns))
            continue;
        // The list's own column of shared formulas stays as it is.
        if (values[c].contains("<f "))
            continue;
        const QByteArray si = QByteArray::number(c);
        const QByteArray column = columnName(c);
        // Row 2 carries the master formula, with its ref range running down to lastRow; for column
        // 9 and 100 rows that is J2:J101. Rows below only name the si. The letters come from the
        // original column index, not the written position.
        const QByteArray formula = r == 2 ? R"(<f t="shared" ref=")" + column + "2:" + column + lastRow +
                                                R"(" si=")" + si + R"(">IF(ISBLANK(Data!)" + column +
                                                R"(2),"",Data!)" + column + "2)</f>"
                                          : R"(<f t="shared" si=")" + si + R"("/>)";
        QByteArray& cell = values[c];
        // A shared-string cell becomes a formula cell with a str result. The index is read between
        // <v> and the next <, so a tail ending <v>17</v></c> looks up text 17, which is escaped
        // again and written after the formula with style 2.
        if (cell.contains(R"(t="s")")) {
            // A text result: the string itself, after its formula.
            const qsizetype at = cell.indexOf("<v>") + 3;
            const QByteArray text = sharedTexts.at(cell.mid(at, cell.indexOf('<', at) - at).toInt());
            cell = R"(" s="2" t="str">)" + formula + "<v>" +
                   QString::fromUtf8(text).toHtmlEscaped().toUtf8() + "</v></c>";
        } else if (cell.endsWith("/>")) {
            cell = R"(" s="5">)" + formula + "<v>0</v></c>";
        } else {
            // A number keeps its tail and gets the formula inserted after the first >, before <v>:
            // " s="4"><v>12.50</v></c> becomes " s="4">, then the formula, then <v>12.50</v></c>.
            const qsizetype open = cell.indexOf('>');
            cell = cell.left(open + 1) + formula + cell.mid(open + 1);
        }
    }
}

} // namespace

QByteArray excelProductList(int rows, int columns) {
    return productList(rows, columns, ListShape::excel);
}

// `columns` counts leading header columns to write and must not exceed 45, the size of values.
// Exactly 10 instead selects the stock list's columns in kStockListColumns order.
QByteArray productList(int rows, int columns, ListShape shape) {
    QList<int> kept;
    for (int c = 0; c < columns; ++c)
        kept.append(c);
    if (columns == 10)
        kept = QList<int>(std::begin(kStockListColumns), std::end(kStockListColumns));
    // The last written column's letters and row number bound the dimension, autoFilter and filter
    // name: 10 columns and 100 rows give J and 101.
    const QByteArray lastColumn = columnName(int(kept.size()) - 1);
    const QByteArray lastRow = QByteArray::number(rows + 1);

    QRandomGenerator random(56);
    SharedStrings<QByteArray> shared;

    QByteArray sheet =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
        R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" mc:Ignorable="x14ac xr xr2 xr3" )"
        R"(xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac" )"
        R"(xmlns:xr="http://schemas.microsoft.com/office/spreadsheetml/2014/revision" )"
        R"(xmlns:xr2="http://schemas.microsoft.com/office/spreadsheetml/2015/revision2" )"
        R"(xmlns:xr3="http://schemas.microsoft.com/office/spreadsheetml/2016/revision3" )"
        R"(xr:uid="{7C1A2B3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"><dimension ref="A1:)" +
        lastColumn + lastRow +
        R"("/><sheetViews><sheetView tabSelected="1" zoomScale="90" zoomScaleNormal="90" workbookViewId="0">)"
        R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
        R"(<selection pane="bottomLeft" activeCell="A2" sqref="A2"/></sheetView></sheetViews>)"
        R"(<sheetFormatPr defaultRowHeight="15" x14ac:dyDescent="0.25"/><cols>)";
    // Widths cycle through 10 to 34 characters plus a fixed fraction: column index 4 gives 28 % 25
    // = 3, a width of 13.7109375.
    for (int c = 0; c < kept.size(); ++c)
        sheet += R"(<col min=")" + QByteArray::number(c + 1) + R"(" max=")" + QByteArray::number(c + 1) +
                 R"(" width=")" + QByteArray::number(10 + (c * 7) % 25) + R"(.7109375" customWidth="1"/>)";
    sheet += "</cols><sheetData>";

    // The tail of every row's opening tag, closing its r attribute; spans runs to the number of
    // written columns, for example 1:45.
    const QByteArray spans =
        R"(" spans="1:)" + QByteArray::number(kept.size()) + R"(" x14ac:dyDescent="0.25">)";
    sheet += R"(<row r="1)" + spans;
    // Header texts go through the shared strings in every shape, so the shared strings part holds
    // the header's entries even when every data cell is inline.
    for (int c = 0; c < kept.size(); ++c)
        sheet += R"(<c r=")" + columnName(c) + R"(1" s="1" t="s"><v>)" +
                 QByteArray::number(shared.indexOf(kProductHeader[kept[c]])) + "</v></c>";
    sheet += "</row>";

    // Holds the tail of each of the 45 cells of the current row. Every entry is assigned anew in
    // each row, so changes made by asSharedFormulas never carry over to the next.
    QByteArray values[std::size(kProductHeader)];
    for (int r = 2; r <= rows + 1; ++r) {
        // The other shapes take more bytes a cell; their values come round every eight rows, so that
        // the file stays within the size cap as a writer's list of repeated values would.
        if (shape != ListShape::excel)
            random.seed(56 + r % 8);
        const QByteArray row = QByteArray::number(r);
        const int name = random.bounded(int(std::size(kNames)));
        const int strength = 50 * random.bounded(1, 13);
        const int qty = random.bounded(1, 2000);
        const int rate = random.bounded(50, 80'000);
        const auto inlineCell = [](const QByteArray& text) {
            return R"(" t="inlineStr"><is><t>)" + QString::fromUtf8(text).toHtmlEscaped().toUtf8() +
                   "</t></is></c>";
        };
        // The shapes differ in their text cells. Inline strings and rich-text runs are written in
        // place, while the excel and shared-formula shapes write a shared-string index with style
        // 2.
        const auto textCell = [&](const QByteArray& text) -> QByteArray {
            switch (shape) {
            case ListShape::inlineStrings:
                return inlineCell(text);
            case ListShape::richText: {
                // A text of one word is one run: plain text.
                const QByteArray escaped = QString::fromUtf8(text).toHtmlEscaped().toUtf8();
                const qsizetype space = escaped.indexOf(' ');
                if (space < 0)
                    return inlineCell(text);
                // The rest keeps its leading space, hence xml:space="preserve": "Main store"
                // becomes a bold "Main" run followed by a " store" run.
                return R"(" t="inlineStr"><is><r><rPr><b/></rPr><t>)" + escaped.left(space) +
                       R"(</t></r><r><t xml:space="preserve">)" + escaped.mid(space) + "</t></r></is></c>";
            }
            case ListShape::excel:
            case ListShape::sharedFormulas:
                break;
            }
            return R"(" s="2" t="s"><v>)" + QByteArray::number(shared.indexOf(text)) + "</v></c>";
        };
        // In the inline-strings shape even numbers are written as inline text. Otherwise plain
        // numbers omit the s attribute, and the other styles name their cellXfs index.
        const auto numberCell = [&](ProductStyle style, const QByteArray& number) {
            if (shape == ListShape::inlineStrings)
                return inlineCell(number);
            return (style == plain ? QByteArray(R"(">)") : R"(" s=")" + QByteArray::number(style) + R"(">)") +
                   "<v>" + number + "</v></c>";
        };
        // Paise to rupees with two decimals: 12345 gives "123.45".
        const auto rupees = [](int paise) {
            return QByteArray::number(paise / 100.0, 'f', 2);
        };
        values[0] = textCell("ITM" + QByteArray::number(100'000 + r));
        values[1] = textCell(QByteArray(kNames[name]) + ' ' + QByteArray::number(random.bounded(1, 1000)) +
                             ' ' + kForms[random.bounded(int(std::size(kForms)))]);
        values[2] = textCell(QByteArray(kCompositions[random.bounded(int(std::size(kCompositions)))]) + ' ' +
                             QByteArray::number(strength) + " mg");
        values[3] = textCell(kMakers[random.bounded(int(std::size(kMakers)))]);
        values[4] = textCell(kPacks[random.bounded(int(std::size(kPacks)))]);
        values[5] = textCell(kUnits[random.bounded(int(std::size(kUnits)))]);
        values[6] = textCell(kForms[random.bounded(int(std::size(kForms)))]);
        values[7] = textCell(kSchedules[random.bounded(int(std::size(kSchedules)))]);
        values[8] = numberCell(whole, QByteArray::number(30'040'000 + random.bounded(9'999)));
        values[9] = numberCell(plain, QByteArray::number(kGstRates[random.bounded(3)]));
        // Batch numbers here are base 36, uppercased and left-padded with zeros to at least seven
        // characters.
        values[10] =
            textCell(QByteArray::number(random.bounded(1u << 30), 36).toUpper().rightJustified(7, '0'));
        values[11] = numberCell(date, QByteArray::number(44'900 + random.bounded(400)));
        values[12] = numberCell(date, QByteArray::number(45'292 + random.bounded(1'500)));
        values[13] = numberCell(plain, QByteArray::number(qty));
        // An empty cell that keeps its format, as Excel writes it, in most rows.
        const bool freeQty = random.bounded(10) >= 7;
        const QByteArray free = QByteArray::number(random.bounded(1, 20));
        values[14] = freeQty || shape == ListShape::inlineStrings ? numberCell(whole, freeQty ? free : "0")
                                                                  : QByteArray(R"(" s="5"/>)");
        values[15] = numberCell(money, rupees(random.bounded(100, 99'999)));
        // PTR and PTS are 90% and 80% of the rate in whole paise, rounded down: a rate of 12345
        // gives 11110, written "111.10".
        values[16] = numberCell(money, rupees(rate * 9 / 10));
        values[17] = numberCell(money, rupees(rate * 8 / 10));
        values[18] = numberCell(money, rupees(rate));
        values[19] = numberCell(plain, QByteArray::number(random.bounded(0, 21)));
        // The Value cell's result is qty times the rate in rupees, with up to 15 significant
        // digits. Its shared formula N2*S2 names columns N and S, which are Qty and Rate in full
        // column order, with row 2 as master and si 0 below.
        const QByteArray value = QByteArray::number(qty * (rate / 100.0), 'g', 15);
        values[20] = shape == ListShape::inlineStrings
                         ? inlineCell(value)
                         : (r == 2 ? R"(" s="4"><f t="shared" ref="U2:U)" + lastRow + R"(" si="0">N2*S2</f>)"
                                   : QByteArray(R"(" s="4"><f t="shared" si="0"/>)")) +
                               "<v>" + value + "</v></c>";
        values[21] = numberCell(whole, QByteArray::number(8'901'234'000'000LL + random.bounded(999'999)));
        values[22] = textCell('R' + QByteArray::number(random.bounded(1, 40)) + "-S" +
                              QByteArray::number(random.bounded(1, 6)));
        values[23] = textCell(kSuppliers[random.bounded(int(std::size(kSuppliers)))]);
        values[24] = numberCell(date, QByteArray::number(45'200 + random.bounded(400)));
        values[25] = numberCell(whole, QByteArray::number(random.bounded(0, 50)));
        values[26] = numberCell(whole, QByteArray::number(10 * random.bounded(1, 20)));
        values[27] = textCell(random.bounded(2) ? "Main store" : "Godown");
        values[28] = textCell(random.bounded(4) ? "Fast moving" : "Cold chain");
        values[29] = numberCell(plain, QByteArray::number(10 * random.bounded(1, 50)));
        values[30] = textCell(kDivisions[random.bounded(int(std::size(kDivisions)))]);
        values[31] = textCell(kStorage[random.bounded(int(std::size(kStorage)))]);
        values[32] = numberCell(whole, QByteArray::number(12 * random.bounded(1, 4)));
        values[33] = numberCell(plain, "0");
        values[34] = numberCell(money, rupees(random.bounded(500, 3'000)));
        values[35] = numberCell(money, rupees(rate * 11 / 10));
        values[36] = numberCell(date, QByteArray::number(45'600 + random.bounded(60)));
        values[37] = numberCell(whole, QByteArray::number(random.bounded(0, 200)));
        values[38] = numberCell(whole, QByteArray::number(qty / 2));
        values[39] = numberCell(whole, QByteArray::number(qty - qty / 2));
        values[40] = numberCell(whole, QByteArray::number(10 * random.bounded(1, 3)));
        values[41] = textCell("No");
        values[42] = textCell(random.bounded(20) ? "Active" : "Slow moving");
        values[43] = textCell(random.bounded(8) ? "No" : "Yes");
        values[44] = numberCell(whole, QByteArray::number(100 * random.bounded(1, 6)));
        // Applied after all 45 tails exist, since text results are looked up through the indices
        // textCell produced.
        if (shape == ListShape::sharedFormulas)
            asSharedFormulas(values, r, lastRow, shared.texts());
        sheet += R"(<row r=")" + row + spans;
        for (int c = 0; c < kept.size(); ++c)
            sheet += R"(<c r=")" + columnName(c) + row + values[kept[c]];
        sheet += "</row>";
    }
    sheet += R"(</sheetData><autoFilter ref="A1:)" + lastColumn + lastRow +
             R"("/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>)"
             R"(<pageSetup paperSize="9" orientation="landscape"/></worksheet>)";

    // count is every shared-string reference, headers included, and uniqueCount is the number of
    // distinct texts, so repeated makers or units make count exceed uniqueCount.
    QByteArray strings = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")" +
                         QByteArray::number(shared.references()) + R"(" uniqueCount=")" +
                         QByteArray::number(shared.texts().size()) + "\">";
    for (const QByteArray& s : shared.texts())
        strings += "<si><t>" + QString::fromUtf8(s).toHtmlEscaped().toUtf8() + "</t></si>";
    strings += "</sst>";

    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QByteArray type = "application/vnd.openxmlformats-officedocument.";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    // The zip writes into `bytes` through the buffer; the parts below are added in call order and
    // the array is complete after zip.close().
    zip.open(QuaZip::mdCreate);
    addZipEntry(
        zip, "[Content_Types].xml",
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/xl/workbook.xml" ContentType=")" +
            type +
            R"(spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType=")" +
            type +
            R"(spreadsheetml.worksheet+xml"/><Override PartName="/xl/theme/theme1.xml" ContentType=")" +
            type + R"(theme+xml"/><Override PartName="/xl/styles.xml" ContentType=")" + type +
            R"(spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType=")" + type +
            R"(spreadsheetml.sharedStrings+xml"/><Override PartName="/docProps/core.xml" )"
            R"(ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
            R"(<Override PartName="/docProps/app.xml" ContentType=")" +
            type + R"(extended-properties+xml"/></Types>)");
    addZipEntry(
        zip, "_rels/.rels",
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId3" Type=")" +
            rel +
            R"(/extended-properties" Target="docProps/app.xml"/><Relationship Id="rId2" )"
            R"(Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" )"
            R"(Target="docProps/core.xml"/><Relationship Id="rId1" Type=")" +
            rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    addZipEntry(
        zip, "docProps/app.xml",
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" )"
        R"(xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">)"
        R"(<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>)"
        R"(<HeadingPairs><vt:vector size="2" baseType="variant"><vt:variant><vt:lpstr>Worksheets</vt:lpstr>)"
        R"(</vt:variant><vt:variant><vt:i4>1</vt:i4></vt:variant></vt:vector></HeadingPairs>)"
        R"(<TitlesOfParts><vt:vector size="1" baseType="lpstr"><vt:lpstr>Products</vt:lpstr></vt:vector>)"
        R"(</TitlesOfParts><AppVersion>16.0300</AppVersion></Properties>)");
    addZipEntry(
        zip, "docProps/core.xml",
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" )"
        R"(xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" )"
        R"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator>Accounts</dc:creator>)"
        R"(<dcterms:created xsi:type="dcterms:W3CDTF">2024-04-01T10:15:00Z</dcterms:created></cp:coreProperties>)");
    // The hidden filter name covers the same range as the sheet's autoFilter.
    addZipEntry(
        zip, "xl/workbook.xml",
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><workbook xmlns=")" + main +
            R"(" xmlns:r=")" + rel +
            R"("><fileVersion appName="xl" lastEdited="7" lowestEdited="7" rupBuild="27425"/>)"
            R"(<workbookPr defaultThemeVersion="166925"/><bookViews><workbookView xWindow="-120" )"
            R"(yWindow="-120" windowWidth="29040" windowHeight="15840"/></bookViews><sheets>)"
            R"(<sheet name="Products" sheetId="1" r:id="rId1"/></sheets><definedNames>)"
            R"(<definedName name="_xlnm._FilterDatabase" localSheetId="0" hidden="1">Products!$A$1:$)" +
            lastColumn + "$" + lastRow +
            R"(</definedName></definedNames><calcPr calcId="191029"/></workbook>)");
    addZipEntry(zip, "xl/_rels/workbook.xml.rels",
                R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                R"(<Relationship Id="rId3" Type=")" +
                    rel + R"(/styles" Target="styles.xml"/><Relationship Id="rId2" Type=")" + rel +
                    R"(/theme" Target="theme/theme1.xml"/><Relationship Id="rId1" Type=")" + rel +
                    R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId4" Type=")" + rel +
                    R"(/sharedStrings" Target="sharedStrings.xml"/></Relationships>)");
    QByteArray theme =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"
        R"(<a:themeElements><a:clrScheme name="Office">)";
    // The colour scheme gets one accent element per listed colour, eight in all.
    for (const char* colour :
         {"44546A", "E7E6E6", "4472C4", "ED7D31", "A5A5A5", "FFC000", "5B9BD5", "70AD47"})
        theme += R"(<a:accent><a:srgbClr val=")" + QByteArray(colour) + R"("/></a:accent>)";
    theme += R"(</a:clrScheme><a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri Light"/>)"
             R"(</a:majorFont><a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme>)"
             R"(</a:themeElements></a:theme>)";
    addZipEntry(zip, "xl/theme/theme1.xml", theme);
    addZipEntry(zip, "xl/styles.xml", productStyles());
    addZipEntry(zip, "xl/sharedStrings.xml", strings);
    addZipEntry(zip, "xl/worksheets/sheet1.xml", sheet);
    zip.close();
    return bytes;
}
