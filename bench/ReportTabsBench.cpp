#include "StockBenchRows.h"
#include "WidgetBenchMain.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/BatchLineView.h"
#include "presentation/screens/reports/StockValueSection.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/TapTarget.h"
#include "services/ReportExport.h"
#include "services/SettingsService.h"
#include "services/invoice/InvoiceFonts.h"
#include "services/pdf/PdfDocument.h"
#include "state/MedicineProvider.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

// The Valuation tab over 50,000 batches: opening it to its first full frame (the stock query, the
// valuation, the page with its lists and the document for the export buttons, then one paint),
// "Show all" (every sellable batch in one painted list) shown and painted at the top and far down,
// and the CSV and the PDF of the whole valuation (about a thousand A4 pages). Run with
// QT_QPA_PLATFORM=offscreen.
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

    ReportStock() {
        const QString path = dir.filePath(QStringLiteral("stock.db"));
        {
            SqliteConnection conn(path);
            Schema::prepare(conn);
            // Every fiftieth batch without a purchase rate, so the no-cost figures and notes show.
            std::vector<StockImportRow> rows = StockBenchRows::shopRows(kBatches, clock.now());
            for (size_t i = 0; i < rows.size(); i += 50)
                rows[i].medicine.purchasePrice = 0;
            (void)MedicineRepository::importStock(conn, rows, {}, clock);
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

ReportStock& reportStock() {
    static ReportStock instance;
    return instance;
}

void BM_ValuationTabFirstFrame(benchmark::State& state) {
    ReportStock& shop = reportStock();
    for (auto _ : state) {
        auto section = shop.tab();
        benchmark::DoNotOptimize(section->grab());
    }
    state.counters["batches"] = double(reportStock().stock->medicines().size());
}
BENCHMARK(BM_ValuationTabFirstFrame)->Unit(benchmark::kMillisecond);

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

void BM_ValuationCsv(benchmark::State& state) {
    const ReportDoc doc = ReportExport::stockValuation(fullValuation());
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = ReportExport::csv(doc).toUtf8().size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ValuationCsv)->Unit(benchmark::kMillisecond);

void BM_ValuationPdf(benchmark::State& state) {
    const ReportDoc doc = ReportExport::stockValuation(fullValuation());
    const InvoiceFonts fonts = awaitValue(InvoiceFonts::load());
    qsizetype bytes = 0;
    int pages = 0;
    pages = ReportExport::layOut(doc, fonts)->pageCount();
    for (auto _ : state)
        bytes = awaitValue(ReportExport::pdf(doc, fonts)).size();
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ValuationPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
