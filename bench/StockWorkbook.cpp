#include "StockWorkbook.h"

#include <QBuffer>
#include <QHash>
#include <QRandomGenerator>
#include <QStringList>

#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

const char* const kNames[] = {"Paracetamol", "Amoxicillin", "Azithromycin", "Cetirizine", "Pantoprazole",
                              "Metformin",   "Amlodipine",  "Atorvastatin", "Omeprazole", "Ibuprofen",
                              "Dolo",        "Crocin",      "Augmentin",    "Montair",    "Telma"};
const char* const kForms[] = {"Tablet", "Capsule", "Syrup", "Injection", "Cream", "Drops"};
const char* const kMakers[] = {"Cipla Ltd",  "Sun Pharma",   "Mankind Pharma",     "Dr. Reddy's",
                               "Lupin",      "Abbott India", "Alkem Laboratories", "Torrent Pharma",
                               "Micro Labs", "Intas"};
const char* const kUnits[] = {"Strips", "Bottles", "Tubes", "Injections", "Tablets"};

} // namespace

void addZipEntry(QuaZip& zip, const QString& path, const QByteArray& content) {
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(path));
    file.write(content);
    file.close();
}

QByteArray stockWorkbook(int rows) {
    QRandomGenerator random(27);
    QStringList shared;
    QHash<QString, int> index;
    const auto sharedIndex = [&](const QString& text) {
        if (const auto it = index.constFind(text); it != index.cend())
            return it.value();
        index.insert(text, int(shared.size()));
        shared.append(text);
        return int(shared.size()) - 1;
    };

    QByteArray sheet =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    const char* header[] = {"Item name", "Manufacturer", "Batch", "Expiry", "Qty",
                            "Unit",      "Pack",         "MRP",   "Rate",   "HSN"};
    sheet += R"(<row r="1">)";
    for (int c = 0; c < 10; ++c)
        sheet += QStringLiteral(R"(<c r="%1" t="s"><v>%2</v></c>)")
                     .arg(QString(QChar(u'A' + c)) + u'1')
                     .arg(sharedIndex(QString::fromLatin1(header[c])))
                     .toLatin1();
    sheet += "</row>";
    for (int r = 2; r <= rows + 1; ++r) {
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QLatin1String(kNames[random.bounded(15)]))
                                 .arg(random.bounded(1, 1000))
                                 .arg(QLatin1String(kForms[random.bounded(6)]));
        const QString batch =
            QStringLiteral("B%1").arg(random.bounded(1u << 30), 8, 36, QLatin1Char('0')).toUpper();
        const QString row = QStringLiteral(R"(<row r="%1">)"
                                           R"(<c r="A%1" t="s"><v>%2</v></c><c r="B%1" t="s"><v>%3</v></c>)"
                                           R"(<c r="C%1" t="s"><v>%4</v></c><c r="D%1" s="1"><v>%5</v></c>)"
                                           R"(<c r="E%1"><v>%6</v></c><c r="F%1" t="s"><v>%7</v></c>)"
                                           R"(<c r="G%1"><v>%8</v></c><c r="H%1"><v>%9</v></c>)")
                                .arg(r)
                                .arg(sharedIndex(name))
                                .arg(sharedIndex(QString::fromLatin1(kMakers[random.bounded(10)])))
                                .arg(sharedIndex(batch))
                                .arg(45292 + random.bounded(1500))
                                .arg(random.bounded(1, 5000))
                                .arg(sharedIndex(QString::fromLatin1(kUnits[random.bounded(5)])))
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

    QByteArray strings =
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count=")" +
        QByteArray::number(shared.size()) + "\">";
    for (const QString& s : shared)
        strings += "<si><t>" + s.toHtmlEscaped().toUtf8() + "</t></si>";
    strings += "</sst>";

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
