#include "SpreadsheetCostFiles.h"

#include "StockWorkbook.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <zlib.h>

namespace {

constexpr qint64 kCostMiB = 1 << 20;

// The bits of a deflate stream, least significant first.
class DeflateBits {
public:
    void put(quint32 value, int count) {
        m_pending |= quint64(value) << m_count;
        m_count += count;
        while (m_count >= 8) {
            bytes += char(m_pending & 0xFF);
            m_pending >>= 8;
            m_count -= 8;
        }
    }
    void alignToByte() {
        if (m_count > 0)
            put(0, 8 - m_count);
    }

    QByteArray bytes;

private:
    quint64 m_pending = 0;
    int m_count = 0;
};

// A block that is not the last and holds nothing, with code tables of its own: what costs an inflater
// the most for its bytes. Its tables give the end of block a one-bit code, all else none.
void emptyBlockWithTables(DeflateBits& out) {
    out.put(0, 1);
    out.put(2, 2);
    out.put(0, 5);
    out.put(0, 5);
    out.put(14, 4);
    // Code lengths of the code-length alphabet in its order: 18 has one bit, 0 and 1 two.
    constexpr int order[18] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    for (const int symbol : order)
        out.put(symbol == 18 ? 1 : symbol == 0 || symbol == 1 ? 2 : 0, 3);
    // 256 literal lengths of 0 (138 and 118 by code 18), the end of block of length 1, one distance
    // of length 1; the codes of 0 and 1 are 10 and 11, written backwards.
    out.put(0, 1);
    out.put(138 - 11, 7);
    out.put(0, 1);
    out.put(118 - 11, 7);
    out.put(3, 2);
    out.put(3, 2);
    out.put(0, 1);
}

// About `bytes` of deflate blocks that inflate to nothing, then `content` in stored blocks, the last
// of them final.
QByteArray emptyBlocksThen(qint64 bytes, const QByteArray& content) {
    DeflateBits out;
    out.bytes.reserve(bytes + content.size() + 64);
    while (out.bytes.size() < bytes)
        emptyBlockWithTables(out);
    qsizetype at = 0;
    do {
        const qsizetype length = std::min<qsizetype>(content.size() - at, 65'535);
        const bool last = at + length == content.size();
        out.put(last ? 1 : 0, 1);
        out.put(0, 2);
        out.alignToByte();
        out.put(quint32(length), 16);
        out.put(quint32(~length & 0xFFFF), 16);
        out.bytes += content.mid(at, length);
        at += length;
    } while (at < content.size());
    return out.bytes;
}

// Adds an entry whose deflated bytes are given as they are.
void addDeflatedEntry(QuaZip& zip, const QString& path, const QByteArray& deflated,
                      const QByteArray& content) {
    QuaZipNewInfo info(path);
    info.uncompressedSize = quint64(content.size());
    const auto crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(content.constData()), uInt(content.size())));
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true);
    file.write(deflated);
    file.close();
}

quint32 le32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | uchar(bytes.at(at + k));
    return value;
}

quint16 le16(const QByteArray& bytes, qsizetype at) {
    return quint16(uchar(bytes.at(at)) | uchar(bytes.at(at + 1)) << 8);
}

void setLe(QByteArray& bytes, qsizetype at, quint32 value, int width) {
    for (int k = 0; k < width; ++k)
        bytes[at + k] = char(value >> (8 * k) & 0xFF);
}

// The archive with one more directory entry for each of `names`, each naming the data (the one local
// header) of the entry at `path`. The names must be as long as the path, as the local header says.
QByteArray namedAgain(QByteArray zip, const QByteArray& path, const QList<QByteArray>& names) {
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    const qsizetype directory = le32(zip, end + 16);
    QByteArray records = zip.mid(directory, end - directory);
    QByteArray added;
    for (qsizetype at = 0; at < records.size();) {
        const qsizetype length =
            46 + le16(records, at + 28) + le16(records, at + 30) + le16(records, at + 32);
        if (records.mid(at + 46, le16(records, at + 28)) == path) {
            for (const QByteArray& name : names) {
                QByteArray copy = records.mid(at, length);
                copy.replace(46, path.size(), name);
                added += copy;
            }
        }
        at += length;
    }
    QByteArray tail = zip.mid(end);
    const auto entries = quint32(le16(tail, 10) + names.size());
    setLe(tail, 8, entries, 2);
    setLe(tail, 10, entries, 2);
    setLe(tail, 12, quint32(records.size() + added.size()), 4);
    return zip.left(directory) + records + added + tail;
}

// A workbook of `sheets` sheets at worksheets/sheet1.xml and on, whose first part starts with about
// 26 MB of deflate blocks that inflate to nothing before two rows; the other sheets' parts are
// directory entries naming that one's data.
QByteArray emptyBlocksNamedBy(int sheets) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    QByteArray workbook = R"(<workbook xmlns:r="r"><sheets>)";
    QByteArray rels = "<Relationships>";
    for (int s = 1; s <= sheets; ++s) {
        const QByteArray n = QByteArray::number(s);
        workbook += R"(<sheet name="Sheet )" + n + R"(" r:id="rId)" + n + R"("/>)";
        rels += R"(<Relationship Id="rId)" + n + R"(" Type="x/worksheet" Target="worksheets/sheet)" + n +
                R"(.xml"/>)";
    }
    addZipEntry(zip, QStringLiteral("xl/workbook.xml"), workbook + "</sheets></workbook>");
    addZipEntry(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>");
    const QByteArray sheet = R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>Qty</t></is></c></row>)"
                             R"(<row><c><v>12</v></c></row></sheetData></worksheet>)";
    addDeflatedEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml"), emptyBlocksThen(26'000'000, sheet),
                     sheet);
    zip.close();
    QList<QByteArray> names;
    for (int s = 2; s <= sheets; ++s)
        names.append("xl/worksheets/sheet" + QByteArray::number(s) + ".xml");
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
            const QByteArray block =
                first + perTag >= distinct ? tag.repeated(std::max<qsizetype>(1, kCostMiB / tag.size())) : tag;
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

QByteArray zipOfEntries(const QList<std::pair<QString, QByteArray>>& entries) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [path, content] : entries)
        addZipEntry(zip, path, content);
    zip.close();
    return bytes;
}

QByteArray quoteCodesAlone() {
    return zipOfEntries(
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
    return zipOfEntries(entries);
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
