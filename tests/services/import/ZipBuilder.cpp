#include "ZipBuilder.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <stdexcept>

QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& entries, ZipEntries kept) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot create zip");
    for (const auto& [path, content] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(path), nullptr, 0,
                       kept == ZipEntries::stored ? 0 : Z_DEFLATED))
            throw std::runtime_error("cannot add zip entry");
        file.write(content);
        file.close();
    }
    zip.close();
    return bytes;
}

QByteArray sheetXml(const QByteArray& sheetData) {
    return "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>";
}

QByteArray workbookWithSheet(const QByteArray& sheetXml, const QByteArray& sharedStrings,
                             const QByteArray& styles, ZipEntries kept) {
    QList<std::pair<QString, QByteArray>> entries{
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"},
        {"xl/workbook.xml",
         R"(<workbook xmlns:r="r"><sheets><sheet name="Stock" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships><Relationship Id="rId1" Type="http://x/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://x/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://x/relationships/styles" Target="./styles.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    if (!sharedStrings.isEmpty())
        entries.append({"xl/sharedStrings.xml", sharedStrings});
    if (!styles.isEmpty())
        entries.append({"xl/styles.xml", styles});
    return zipOf(entries, kept);
}
