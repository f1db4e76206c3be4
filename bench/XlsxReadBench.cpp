#include "services/import/SpreadsheetReadWorker.h"
#include "services/import/XlsxPackage.h"
#include "services/import/XlsxReader.h"

#include "StockWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// Reading a stock workbook of just under 25 MB, the largest file the import accepts: the full read
// into sheet tables, and as the floor, inflating the same parts and scanning their XML without
// doing anything with it. The workbook is written to QUILLORA_BENCH_XLSX (default: the temporary
// folder) so that bench/openpyxl_read.py can time openpyxl on the very same file.
namespace {

constexpr qint64 targetBytes = 25'000'000;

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

// The workbook's file, left on disk: an existing QUILLORA_BENCH_XLSX file is not loaded.
QString benchWorkbookPath() {
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("QUILLORA_BENCH_XLSX"));
    return !fromEnv.isEmpty() && QFileInfo::exists(fromEnv) ? fromEnv : benchWorkbook().path;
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

// One read and nothing else, for whole-process pairs against openpyxl (bench/ratio_table.sh):
// --benchmark_filter=BM_XlsxReadOnce with QUILLORA_BENCH_XLSX naming the file. It reads the file as
// the import wizard reads a picked one: by its path, on the calling thread.
void BM_XlsxReadOnce(benchmark::State& state) {
    const QString path = benchWorkbookPath();
    const SpreadsheetReadRequest request{QByteArray(), QFileInfo(path).fileName(), path};
    for (auto _ : state) {
        const SpreadsheetReadAnswer answer = readSpreadsheetFile(request);
        if (!answer.error.isEmpty() || answer.sheets.isEmpty()) {
            state.SkipWithError(answer.error.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(answer.sheets.front().rows.size());
    }
}
BENCHMARK(BM_XlsxReadOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: inflate the shared strings and the worksheet and let the XML parser walk every event.
void BM_UnzipAndScanXml(benchmark::State& state) {
    const BenchWorkbook& workbook = benchWorkbook();
    XlsxLimits limits;
    struct EventCount final : XmlEvents {
        void startElement(std::string_view, const XmlAttributes&) override { ++events; }
        void endElement(std::string_view, bool) override { ++events; }
        void text(std::string_view) override { ++events; }
        qint64 events = 0;
    };
    for (auto _ : state) {
        XlsxPackage package(workbook.bytes, limits);
        EventCount count;
        for (const char* path : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
            XlsxPart part(package, QString::fromLatin1(path), limits.worksheetBytes);
            part.read(count);
        }
        benchmark::DoNotOptimize(count.events);
    }
    setCounters(state, workbook);
}
BENCHMARK(BM_UnzipAndScanXml)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
