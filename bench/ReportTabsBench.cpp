#include "LoopGaps.h"
#include "StockBenchRows.h"
#include "WidgetBenchMain.h"
#include "core/BackgroundPool.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/BatchLineView.h"
#include "presentation/screens/reports/ExpirySection.h"
#include "presentation/screens/reports/StockValueSection.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/TapTarget.h"
#include "services/ReportExport.h"
#include "services/SettingsService.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/pdf/PdfDocument.h"
#include "state/MedicineProvider.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The Valuation and Expiry tabs over 50,000 batches: opening each to its first full frame (the stock
// query, the report, the page with its lists and the document for the export buttons, then one
// paint), with `ui_gap_ms`, the longest the UI thread went without turning its event loop meanwhile;
// "Show all" (every sellable batch in one painted list) shown and painted at the top and far down;
// and the CSV and the PDF of the whole valuation (about 1,500 A4 pages; the PDF made on a worker).
// history:0 is the stock as imported (one movement a batch), history:1 the same shop after three
// years: a million movements, the server's count of the stock holding all but the imported ones.
// Run with QT_QPA_PLATFORM=offscreen.
namespace {

constexpr int kBatches = 50'000;

template <class T> T awaitValue(QCoro::Task<T> task) {
    std::optional<T> value;
    auto keep = [&]() -> QCoro::Task<> {
        value = co_await std::move(task);
    };
    StockBenchRows::await(keep());
    return std::move(*value);
}

struct ReportStock {
    QTemporaryDir dir;
    // Early in the shop's four years of expiries: most stock is sellable, some expired.
    FixedClock clock{QDateTime(QDate(2024, 1, 10), QTime(12, 0))};
    std::unique_ptr<DatabaseHelper> db;
    std::unique_ptr<MedicineProvider> stock;
    std::unique_ptr<QSettings> prefs;
    SettingsService settings;

    explicit ReportStock(bool history) {
        const QString path = dir.filePath(QStringLiteral("stock.db"));
        {
            SqliteConnection conn(path);
            Schema::prepare(conn);
            // Every fiftieth batch without a purchase rate, so the no-cost figures and notes show.
            std::vector<StockImportRow> rows = StockBenchRows::shopRows(kBatches, clock.now());
            for (size_t i = 0; i < rows.size(); i += 50)
                rows[i].medicine.purchasePrice = 0;
            (void)MedicineRepository::importStock(conn, rows, {}, clock);
            if (history) {
                // Three years of sales and restocks over every batch, already counted by the server;
                // a write-off every five hundredth.
                conn.exec(
                    "WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 949999) "
                    "INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, occurred_at, "
                    "synced) SELECT 'h' || n, b.id, b.product_id, "
                    "CASE WHEN n % 500 = 499 THEN -5 WHEN n % 3 = 0 THEN 10 ELSE -2 END, "
                    "CASE WHEN n % 500 = 499 THEN 'expiry_writeoff' WHEN n % 3 = 0 THEN 'restock' "
                    "ELSE 'sale' END, 1609459200000 + n * 99000, 1 FROM k JOIN batches b ON b.id = 'b' || (n "
                    "* 7919 % 50000)");
            }
        }
        db = std::make_unique<DatabaseHelper>(path);
        stock = std::make_unique<MedicineProvider>(*db, clock);
        StockBenchRows::await(stock->load());
        prefs = std::make_unique<QSettings>(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        settings.init(*prefs);
    }

    // The tab shown off screen at a desktop width, once its valuation is on show.
    std::unique_ptr<StockValueSection> tab() {
        auto section = std::make_unique<StockValueSection>(*stock, settings, clock, nullptr);
        section->resize(1200, 900);
        section->show();
        while (!section->valuation() || section->isLoading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        return section;
    }
};

ReportStock& reportStock(bool history = false) {
    static ReportStock imported(false);
    if (!history)
        return imported;
    static ReportStock used(true);
    return used;
}

// Opens a tab and paints its first full frame; `ui_gap_ms` is the longest stall of the UI thread on
// the way, `batches` the stock view's.
template <class Tab>
void firstFrame(benchmark::State& state, const std::function<std::unique_ptr<Tab>()>& open) {
    double gap = 0;
    for (auto _ : state) {
        LoopGaps gaps;
        auto tab = open();
        tab->resize(1200, 900);
        tab->show();
        while (tab->generation() == 0 || tab->isLoading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        benchmark::DoNotOptimize(tab->grab());
        gap = std::max(gap, gaps.longestMs());
    }
    state.counters["ui_gap_ms"] = gap;
}

void BM_ValuationTabFirstFrame(benchmark::State& state) {
    ReportStock& shop = reportStock(state.range(0) != 0);
    firstFrame<StockValueSection>(state, [&shop] {
        return std::make_unique<StockValueSection>(*shop.stock, shop.settings, shop.clock, nullptr);
    });
    state.counters["batches"] = double(shop.stock->medicines().size());
}
BENCHMARK(BM_ValuationTabFirstFrame)->DenseRange(0, 1)->ArgName("history")->Unit(benchmark::kMillisecond);

void BM_ExpiryTabFirstFrame(benchmark::State& state) {
    ReportStock& shop = reportStock(state.range(0) != 0);
    firstFrame<ExpirySection>(
        state, [&shop] { return std::make_unique<ExpirySection>(*shop.stock, shop.clock, nullptr); });
}
BENCHMARK(BM_ExpiryTabFirstFrame)->DenseRange(0, 1)->ArgName("history")->Unit(benchmark::kMillisecond);

// "Show all" tapped: the page rebuilt with every sellable batch in one list (ms_rebuild), then a
// frame at the top of the page and one scrolled far down (the time).
void BM_ShowAllPainted(benchmark::State& state) {
    ReportStock& shop = reportStock();
    auto section = shop.tab();
    double rebuild = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* header = section->findChild<SectionHeader*>(QStringLiteral("batchHeader"));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        header->actionTarget()->click(); // "Show all"
        QApplication::processEvents();
        rebuild += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        auto* scroll = section->findChild<QScrollArea*>(QStringLiteral("reportScroll"));
        benchmark::DoNotOptimize(section->grab());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        benchmark::DoNotOptimize(section->grab());
        rows = section->findChild<BatchLineView*>(QStringLiteral("batchList"))->lines()->rowCount();
        state.PauseTiming();
        section->findChild<SectionHeader*>(QStringLiteral("batchHeader"))
            ->actionTarget()
            ->click(); // "Show less"
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["ms_rebuild"] = benchmark::Counter(rebuild * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShowAllPainted)->Unit(benchmark::kMillisecond);

const StockValuation& fullValuation() {
    static const StockValuation valuation = [] {
        ReportStock& shop = reportStock();
        return StockValuation::build(awaitValue(shop.stock->reports().stockAsOf()), shop.clock.now(), 30);
    }();
    return valuation;
}

// What a load makes on its workers from the rows read, one after the other: the valuation, its
// export (ms_export) and the lines of its lists (ms_lines); the tab makes the last two side by side.
void BM_ValuationPrepare(benchmark::State& state) {
    ReportStock& shop = reportStock();
    const std::vector<StockRow> rows = awaitValue(shop.stock->reports().stockAsOf());
    double exportMs = 0;
    double linesMs = 0;
    for (auto _ : state) {
        StockValueSection::Loaded loaded;
        loaded.valuation = StockValuation::build(rows, shop.clock.now(), 30);
        auto start = std::chrono::steady_clock::now();
        loaded.doc = std::make_shared<const ReportDoc>(ReportExport::stockValuation(loaded.valuation));
        exportMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        StockValueSection::makeLines(loaded);
        linesMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        loaded = {};
        state.ResumeTiming();
    }
    state.counters["ms_export"] = benchmark::Counter(exportMs, benchmark::Counter::kAvgIterations);
    state.counters["ms_lines"] = benchmark::Counter(linesMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ValuationPrepare)->Unit(benchmark::kMillisecond);

void BM_ValuationCsv(benchmark::State& state) {
    const ReportDoc doc = ReportExport::stockValuation(fullValuation());
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = ReportExport::csv(doc).toUtf8().size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ValuationCsv)->Unit(benchmark::kMillisecond);

// The export's PDF, made on a worker while the UI thread turns (`ui_gap_ms`).
void BM_ValuationPdf(benchmark::State& state) {
    const ReportDoc doc = ReportExport::stockValuation(fullValuation());
    const InvoiceFonts fonts = awaitValue(InvoiceFonts::load());
    qsizetype bytes = 0;
    int pages = 0;
    pages = ReportExport::layOut(doc, fonts)->pageCount();
    double gap = 0;
    for (auto _ : state) {
        LoopGaps gaps;
        bytes = awaitValue(ReportExport::pdf(doc, fonts)).size();
        gap = std::max(gap, gaps.longestMs());
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(bytes);
    state.counters["ui_gap_ms"] = gap;
}
// The same PDF in its steps, on the background pool in faces made there as the export makes it: the
// layout (every text measured, the pages broken), the painting into the PDF writer, and the freeing
// of the layout.
void BM_ValuationPdfSteps(benchmark::State& state) {
    const ReportDoc doc = ReportExport::stockValuation(fullValuation());
    const InvoiceFonts fonts = awaitValue(InvoiceFonts::load());
    const auto onPool = [&doc, &fonts]() -> QCoro::Task<std::array<double, 3>> {
        QFuture<std::array<double, 3>> steps = QtConcurrent::run(&backgroundPool(), [&doc, &fonts] {
            const auto since = [](std::chrono::steady_clock::time_point start) {
                return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            };
            std::array<double, 3> ms{};
            auto start = std::chrono::steady_clock::now();
            auto layout = ReportExport::layOut(doc, fonts.pairForThisThread());
            ms[0] = since(start);
            start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(layout->toPdf({}));
            ms[1] = since(start);
            start = std::chrono::steady_clock::now();
            layout.reset();
            ms[2] = since(start);
            return ms;
        });
        co_return co_await steps;
    };
    for (auto _ : state) {
        const std::array<double, 3> ms = awaitValue(onPool());
        state.counters["layout_ms"] = ms[0];
        state.counters["paint_ms"] = ms[1];
        state.counters["free_ms"] = ms[2];
    }
}
BENCHMARK(BM_ValuationPdfSteps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ValuationPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
