#include "SpreadsheetCostFiles.h"

#include "StockWorkbook.h"
#include "ZipBuilder.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

constexpr qint64 kCostMiB = 1 << 20;

// A workbook of `sheets` sheets at worksheets/sheet1.xml and on, whose first part starts with about
// 26 MB of deflate blocks that inflate to nothing before two rows; the other sheets' parts are
// directory entries naming that one's data.
QByteArray emptyBlocksNamedBy(int sheets) {
    QByteArray workbook = R"(<workbook xmlns:r="r"><sheets>)";
    QByteArray rels = "<Relationships>";
    QList<QByteArray> names;
    for (int s = 1; s <= sheets; ++s) {
        const QByteArray n = QByteArray::number(s);
        workbook += R"(<sheet name="Sheet )" + n + R"(" r:id="rId)" + n + R"("/>)";
        rels += R"(<Relationship Id="rId)" + n + R"(" Type="x/worksheet" Target="worksheets/sheet)" + n +
                R"(.xml"/>)";
        if (s > 1)
            names.append("xl/worksheets/sheet" + n + ".xml");
    }
    const QByteArray sheet = R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>Qty</t></is></c></row>)"
                             R"(<row><c><v>12</v></c></row></sheetData></worksheet>)";
    const QByteArray bytes =
        zipOf({{QStringLiteral("xl/workbook.xml"), workbook + "</sheets></workbook>"},
               {QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>"},
               {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}},
              QStringLiteral("xl/worksheets/sheet1.xml"), emptyDeflateBlocksThen(26'000'000, sheet));
    return names.isEmpty() ? bytes : namedAgain(bytes, "xl/worksheets/sheet1.xml", names);
}

// Four letters for `index` (below 26^4).
QByteArray fourLetters(int index) {
    QByteArray name(4, 'a');
    for (int k = 3; k >= 0; --k, index /= 26)
        name[k] = char('a' + index % 26);
    return name;
}

// Two sheets of 255 MiB each: tags of `perTag` attributes that bring in `distinct` four-letter names,
// then the last of those tags over and over.
QByteArray attributeNames(int distinct, int perTag) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    addZipEntry(zip, QStringLiteral("xl/workbook.xml"),
                R"(<workbook><sheets><sheet name="A"/><sheet name="B"/></sheets></workbook>)");
    for (int s = 1; s <= 2; ++s) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("xl/worksheets/sheet%1.xml").arg(s)));
        file.write(R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>Qty</t></is></c></row>)");
        qint64 written = 0;
        QByteArray tag;
        for (int first = 0; written < 255 * kCostMiB; first = std::min(first + perTag, distinct - perTag)) {
            tag = "<x";
            for (int a = first; a < first + perTag; ++a)
                tag += ' ' + fourLetters(a) + R"(="")";
            tag += "/>";
            // Once every name was met, the last tag again and again.
            const QByteArray block = first + perTag >= distinct
                                         ? tag.repeated(std::max<qsizetype>(1, kCostMiB / tag.size()))
                                         : tag;
            file.write(block);
            written += block.size();
        }
        file.write(R"(<row><c><v>12</v></c></row></sheetData></worksheet>)");
        file.close();
    }
    zip.close();
    return bytes;
}

// Four number formats whose codes are 3.9 million double quotes each (written in single-quoted
// attributes), and cell formats naming them.
QByteArray quoteCodes(int firstId) {
    QByteArray formats;
    for (int k = 0; k < 4; ++k)
        formats += R"(<numFmt numFmtId=")" + QByteArray::number(firstId + k) + R"(" formatCode=')" +
                   QByteArray(3'900'000, '"') + "'/>";
    return formats;
}

// The entries of an archive, in order.
QList<std::pair<QString, QByteArray>> entriesOf(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdUnzip);
    QList<std::pair<QString, QByteArray>> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        entries.append({zip.getCurrentFileName(), file.readAll()});
        file.close();
    }
    return entries;
}

QByteArray quoteCodesAlone() {
    return zipOf(
        {{QStringLiteral("xl/workbook.xml"), R"(<workbook><sheets><sheet name="S"/></sheets></workbook>)"},
         {QStringLiteral("xl/worksheets/sheet1.xml"),
          R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>Qty</t></is></c></row>)"
          R"(<row><c s="1"><v>12</v></c></row></sheetData></worksheet>)"},
         {QStringLiteral("xl/styles.xml"),
          "<styleSheet><numFmts>" + quoteCodes(164) +
              R"(</numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="164"/>)"
              R"(<xf numFmtId="165"/><xf numFmtId="166"/><xf numFmtId="167"/>)"
              "</cellXfs></styleSheet>"}});
}

// The widest list within the caps, its styles given the four codes of quotes besides its own.
QByteArray quoteCodesInTheWidestList() {
    QList<std::pair<QString, QByteArray>> entries = entriesOf(excelProductList(100'000, 45));
    for (auto& [path, content] : entries) {
        if (path == u"xl/styles.xml") {
            const qsizetype formats = content.indexOf("<numFmts");
            const qsizetype inside = content.indexOf('>', formats) + 1;
            content.insert(inside, quoteCodes(200));
        }
    }
    return zipOf(entries);
}

// 31 rows of 500 header texts alike: names of fields run together, a little different in each cell,
// so every row looks like a header and every value below like one.
QByteArray lookAlikeHeaders() {
    const QList<QByteArray> words = {"Item Name", "Batch No", "Expiry Date", "Qty",  "MRP",     "Rate",
                                     "Pack",      "Mfr",      "Mfg Date",    "Unit", "Barcode", "Category",
                                     "Free Qty",  "Net Rate", "Exp",         "Stock"};
    QByteArray csv;
    for (int r = 0; r < 31; ++r) {
        for (int c = 0; c < 500; ++c) {
            QByteArray text;
            for (int w = (r + c) % words.size(); text.size() + words.at(w % words.size()).size() < 96; ++w)
                text += words.at(w % words.size()) + ' ';
            csv += (c ? "," : "") + text.trimmed();
        }
        csv += '\n';
    }
    return csv;
}

} // namespace

std::span<const LimitCase> costLimitCases() {
    static const LimitCase cases[] = {
        {"xlsx_26MB_of_deflate_blocks_inflating_to_nothing_before_two_rows", "emptyblocks.xlsx",
         [] {
             return emptyBlocksNamedBy(1);
         }},
        {"xlsx_that_part_named_by_4_directory_entries", "emptyblocks4.xlsx",
         [] {
             return emptyBlocksNamedBy(4);
         }},
        {"xlsx_that_part_named_by_8_directory_entries", "emptyblocks8.xlsx",
         [] {
             return emptyBlocksNamedBy(8);
         }},
        {"xlsx_2_sheets_of_255MiB_tags_of_400k_distinct_attribute_names", "names400k.xlsx",
         [] {
             return attributeNames(400'000, 4'000);
         }},
        {"xlsx_2_sheets_of_255MiB_tags_of_2000_distinct_attribute_names", "names2000.xlsx",
         [] {
             return attributeNames(2'000, 2'000);
         }},
        {"xlsx_styles_of_4_codes_of_3.9M_quotes", "quotes.xlsx", quoteCodesAlone},
        {"xlsx_excel_product_list_100k_rows_45_columns_with_4_codes_of_3.9M_quotes", "quotes45.xlsx",
         quoteCodesInTheWidestList},
        {"csv_31_rows_of_500_look_alike_headers", "lookalike.csv", lookAlikeHeaders},
    };
    return cases;
}
