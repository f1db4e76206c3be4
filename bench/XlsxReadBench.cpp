#include "services/import/XlsxPackage.h"
#include "services/import/XlsxReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// Reading a stock workbook of just under 25 MB, the largest file the import accepts: the full read
// into sheet tables, and as the floor, inflating the same parts and scanning their XML without
// doing anything with it. The workbook is written to QUILLORA_BENCH_XLSX (default: the temporary
// folder) so that bench/openpyxl_read.py can time openpyxl on the very same file.
namespace {

constexpr qint64 targetBytes = 25'000'000;

const char* const kNames[] = {"Paracetamol", "Amoxicillin", "Azithromycin", "Cetirizine", "Pantoprazole",
                              "Metformin",   "Amlodipine",  "Atorvastatin", "Omeprazole", "Ibuprofen",
                              "Dolo",        "Crocin",      "Augmentin",    "Montair",    "Telma"};
const char* const kForms[] = {"Tablet", "Capsule", "Syrup", "Injection", "Cream", "Drops"};
const char* const kMakers[] = {"Cipla Ltd",  "Sun Pharma",   "Mankind Pharma",     "Dr. Reddy's",
                               "Lupin",      "Abbott India", "Alkem Laboratories", "Torrent Pharma",
                               "Micro Labs", "Intas"};
const char* const kUnits[] = {"Strips", "Bottles", "Tubes", "Injections", "Tablets"};

void addEntry(QuaZip& zip, const QString& path, const QByteArray& content) {
    QuaZipFile file(&zip);
    file.open(QIODevice::WriteOnly, QuaZipNewInfo(path));
    file.write(content);
    file.close();
}

// A workbook of `rows` stock rows as Excel writes them: texts in shared strings, dates as serial
// numbers with a date format, prices and quantities as numbers.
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
    addEntry(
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
    addEntry(zip, "_rels/.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type=")" +
                 rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    addEntry(zip, "xl/workbook.xml",
             R"(<workbook xmlns=")" + main + R"(" xmlns:r=")" + rel +
                 R"("><sheets><sheet name="Stock" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    addEntry(zip, "xl/_rels/workbook.xml.rels",
             R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type=")" +
                 rel +
                 R"(/worksheet" Target="worksheets/sheet1.xml"/>)"
                 R"(<Relationship Id="rId2" Type=")" +
                 rel +
                 R"(/sharedStrings" Target="sharedStrings.xml"/>)"
                 R"(<Relationship Id="rId3" Type=")" +
                 rel + R"(/styles" Target="styles.xml"/></Relationships>)");
    addEntry(
        zip, "xl/styles.xml",
        R"(<styleSheet xmlns=")" + main +
            R"("><numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/>)"
            R"(</numFmts><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/></cellXfs></styleSheet>)");
    addEntry(zip, "xl/sharedStrings.xml", strings);
    addEntry(zip, "xl/worksheets/sheet1.xml", sheet);
    zip.close();
    return bytes;
}

struct BenchWorkbook {
    QByteArray bytes;
    int rows = 0;
    QString path;
};

// Scales the row count until the file lies just under 25 MB, then writes it out once. When
// QUILLORA_BENCH_XLSX names an existing file, that file is read instead, so the peak memory counter
// shows the reader alone rather than the making of the workbook.
const BenchWorkbook& benchWorkbook() {
    static const BenchWorkbook workbook = [] {
        BenchWorkbook made;
        const QByteArray fromEnv = qgetenv("QUILLORA_BENCH_XLSX");
        if (QFile existing(QString::fromLocal8Bit(fromEnv));
            !fromEnv.isEmpty() && existing.open(QIODevice::ReadOnly)) {
            made.bytes = existing.readAll();
            made.path = existing.fileName();
            return made;
        }
        int rows = 100'000;
        for (int attempt = 0; attempt < 4; ++attempt) {
            made.bytes = stockWorkbook(rows);
            made.rows = rows;
            const double fill = double(made.bytes.size()) / targetBytes;
            if (fill > 0.97 && fill <= 1.0)
                break;
            rows = int(rows * 0.985 / fill);
        }
        made.path = fromEnv.isEmpty() ? QDir::temp().filePath("quillora-stock-bench.xlsx")
                                      : QString::fromLocal8Bit(fromEnv);
        QFile file(made.path);
        if (file.open(QIODevice::WriteOnly))
            file.write(made.bytes);
        return made;
    }();
    return workbook;
}

void setCounters(benchmark::State& state, const BenchWorkbook& workbook) {
    state.SetBytesProcessed(qint64(state.iterations()) * workbook.bytes.size());
    state.counters["file_MB"] = double(workbook.bytes.size()) / 1e6;
    state.counters["rows"] = workbook.rows;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_RSS_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_XlsxRead(benchmark::State& state) {
    const BenchWorkbook& workbook = benchWorkbook();
    qsizetype cells = 0;
    for (auto _ : state) {
        const QList<SheetTable> sheets = XlsxReader::read(workbook.bytes);
        cells = 0;
        for (const SheetRow& row : sheets.front().rows)
            cells += row.size();
        benchmark::DoNotOptimize(cells);
    }
    setCounters(state, workbook);
    state.counters["cells_kept"] = double(cells);
}
BENCHMARK(BM_XlsxRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: inflate the shared strings and the worksheet and let the XML parser walk every event.
void BM_UnzipAndScanXml(benchmark::State& state) {
    const BenchWorkbook& workbook = benchWorkbook();
    XlsxLimits limits;
    for (auto _ : state) {
        XlsxPackage package(workbook.bytes, limits);
        qint64 events = 0;
        for (const char* path : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            XlsxPart part(package, QString::fromLatin1(path), limits.worksheetBytes);
            while (part.next() != QXmlStreamReader::EndDocument)
                ++events;
        }
        benchmark::DoNotOptimize(events);
    }
    setCounters(state, workbook);
}
BENCHMARK(BM_UnzipAndScanXml)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
