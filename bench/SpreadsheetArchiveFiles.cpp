#include "SpreadsheetLimitFiles.h"

#include "ZipBuilder.h"

#include <QList>
#include <QString>

#include <utility>

// Archives whose directory once cost the reader far more than its bytes: entries by the hundred
// thousand, sharing one local header or each with its own, extra fields of the most subfields a record
// holds, and local headers whose extra fields move their data onto another entry's; beside them, a
// workbook of hundreds of sheets with their drawings and pictures, which must read.
namespace {

using Entries = QList<std::pair<QString, QByteArray>>;

// A sheet of `rows` rows of a name and a quantity under a header.
QByteArray stockSheet(int rows) {
    QByteArray data = R"(<row><c t="inlineStr"><is><t>Item name</t></is></c>)"
                      R"(<c t="inlineStr"><is><t>Qty</t></is></c></row>)";
    for (int r = 1; r <= rows; ++r)
        data += R"(<row><c t="inlineStr"><is><t>Medicine )" + QByteArray::number(r) +
                R"(</t></is></c><c><v>)" + QByteArray::number(r % 97) + "</v></c></row>";
    return "<worksheet><sheetData>" + data + "</sheetData></worksheet>";
}

// A workbook of one sheet in 398 entries, whose directory records all carry `extra`: at 64 KB each,
// as many as fit under the size cap.
QByteArray extraFieldsOf(const QByteArray& extra) {
    Entries entries = packageParts(1, stockSheet(20));
    for (int k = 0; entries.size() < 398; ++k)
        entries.append({QStringLiteral("xl/media/i%1.png").arg(k, 5, 10, QLatin1Char('0')), "x"});
    return storedZipOf(entries, extra);
}

// A workbook of one sheet and `entries` entries in all, the rest tiny, each with its own local header
// and a short name of its own.
QByteArray tinyEntries(int entries) {
    Entries all = packageParts(1, stockSheet(20));
    for (int k = 0; all.size() < entries; ++k)
        all.append({QString::number(k, 36), QByteArray()});
    return storedZipOf(all);
}

// `sheets` sheets of one content of 356 bytes; every local header but the last sheet's says, by the
// length of its extra field, that its data starts where the last sheet's does.
QByteArray localExtrasOnOneStream(int sheets) {
    QByteArray sheet = stockSheet(2);
    sheet.insert(sheet.indexOf("<sheetData>"),
                 QByteArray(356 - sheet.size() - 7, ' ').prepend("<!--") + "-->");
    QList<QByteArray> moved;
    for (int s = 1; s < sheets; ++s)
        moved.append("xl/worksheets/sheet" + QByteArray::number(s) + ".xml");
    return localExtrasReaching(storedZipOf(packageParts(sheets, sheet)), moved,
                               "xl/worksheets/sheet" + QByteArray::number(sheets) + ".xml");
}

// `sheets` sheets of 100 rows, each with a drawing of one picture of 16 KB.
QByteArray picturedSheets(int sheets) {
    Entries entries = packageParts(sheets, stockSheet(100));
    for (int s = 1; s <= sheets; ++s) {
        const QByteArray n = QByteArray::number(s);
        entries.append(
            {"xl/worksheets/_rels/sheet" + n + ".xml.rels",
             R"(<Relationships><Relationship Id="rId1" Type="x/drawing" Target="../drawings/drawing)" + n +
                 R"(.xml"/></Relationships>)"});
        entries.append(
            {"xl/drawings/drawing" + n + ".xml", R"(<xdr:wsDr xmlns:xdr="x"><xdr:pic/></xdr:wsDr>)"});
        entries.append({"xl/drawings/_rels/drawing" + n + ".xml.rels",
                        R"(<Relationships><Relationship Id="rId1" Type="x/image" Target="../media/image)" +
                            n + R"(.png"/></Relationships>)"});
        entries.append({"xl/media/image" + n + ".png", QByteArray(16'000, char(s))});
    }
    return storedZipOf(entries);
}

} // namespace

std::span<const LimitCase> archiveLimitCases() {
    static const LimitCase cases[] = {
        {"xlsx_25MB_520k_directory_entries_sharing_one_local_header", "shared520k.xlsx",
         [] {
             return oneLocalHeaderNamedBy(520'000, "xl", "<workbook/>");
         }},
        {"xlsx_398_entries_with_65532_byte_extra_fields_of_empty_subfields", "extra0.xlsx",
         [] {
             return extraFieldsOf(QByteArray("\xFE\xCA\x00\x00", 4).repeated(16'383));
         }},
        {"xlsx_398_entries_with_65528_byte_extra_fields_of_8_byte_subfields", "extra8.xlsx",
         [] {
             return extraFieldsOf(QByteArray("\xFE\xCA\x04\x00"
                                             "data",
                                             8)
                                      .repeated(8'191));
         }},
        {"xlsx_300k_tiny_entries_each_with_its_own_local_header", "tiny300k.xlsx",
         [] {
             return tinyEntries(300'000);
         }},
        {"xlsx_65535_tiny_entries_each_with_its_own_local_header", "tiny65k.xlsx",
         [] {
             return tinyEntries(65'535);
         }},
        {"xlsx_156_local_extra_fields_moving_data_onto_one_356_byte_stream", "localextras.xlsx",
         [] {
             return localExtrasOnOneStream(156);
         }},
        {"xlsx_500_sheets_each_with_a_drawing_and_a_picture", "pictured.xlsx",
         [] {
             return picturedSheets(500);
         }},
    };
    return cases;
}
