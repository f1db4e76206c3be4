#include "WidgetBenchMain.h"
#include "core/Clock.h"
#include "data/models/ProfitReport.h"
#include "presentation/screens/reports/ProfitSection.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/TapTarget.h"
#include "services/AuthService.h"
#include "services/ReportsApi.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

// The Profit tab over a year's report: 365 days, 5,000 medicines, 40 categories and 30 sales without
// a purchase rate. Building the tab from the report and painting its first screen (cards, the chart
// of 365 columns, the day lines, the bars), then "Show all" (every medicine in one painted list)
// shown and painted at the top and far down. Run with QT_QPA_PLATFORM=offscreen.
namespace {

constexpr int kDays = 365;
constexpr int kMedicines = 5000;

ProfitRow profitRow(QString label, QString key, qint64 units, qint64 revenue, qint64 profit) {
    ProfitRow row;
    row.key = std::move(key);
    row.label = std::move(label);
    row.qtyUnits = units;
    row.revenuePaise = revenue;
    row.salesPaise = revenue * 112 / 100;
    row.profitPaise = profit;
    row.costPaise = revenue - profit;
    row.marginBp = revenue == 0 ? std::optional<qint64>() : std::optional<qint64>(profit * 10000 / revenue);
    row.bills = units / 2 + 1;
    return row;
}

ProfitReport yearReport() {
    ProfitReport report;
    const QDate first(2025, 4, 1);
    report.from = first.startOfDay();
    report.to = first.addDays(kDays - 1).startOfDay();
    qint64 units = 0;
    for (int d = 0; d < kDays; ++d) {
        const qint64 revenue = 400000 + (d * 7919) % 300000;
        report.byDay.append(profitRow(QString(), first.addDays(d).toString(Qt::ISODate), 60 + d % 40, revenue,
                                      revenue / 5 - (d % 23 == 0 ? revenue / 3 : 0)));
        units += 60 + d % 40;
    }
    for (int m = 0; m < kMedicines; ++m) {
        const qint64 revenue = 1000 + (m * 104729) % 900000;
        report.byProduct.append(profitRow(QStringLiteral("Medicine ") + QString::number(m),
                                          QStringLiteral("p") + QString::number(m), 1 + m % 90, revenue,
                                          m % 17 == 0 ? -revenue / 10 : revenue / 4));
    }
    for (int c = 0; c < 40; ++c)
        report.byCategory.append(profitRow(QStringLiteral("Category ") + QString::number(c), QString(),
                                           500 + c, 5000000 + c * 10000, 900000 + c * 3000));
    for (int u = 0; u < 30; ++u)
        report.unknownCost.append({QStringLiteral("Loose ") + QString::number(u),
                                   QStringLiteral("B") + QString::number(u), 2, 4000});
    report.totals = profitRow(QStringLiteral("Total"), QString(), units, 200000000, 40000000);
    report.totals.unknownCostRevenuePaise = 120000;
    return report;
}

struct ProfitBench {
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 3, 31), QTime(12, 0))};
    QSettings prefs{dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat};
    AuthService auth{QStringLiteral("dev-1"), prefs, nullptr};
    ReportsApi api{ApiClientOptions{}, ApiSession::fixed(QString())};
    ProfitReport report = yearReport();

    std::unique_ptr<ProfitSection> tab() {
        // Shown at a desktop width first, as the reports page shows the tab before its report comes.
        auto section = std::make_unique<ProfitSection>(api, auth, clock, nullptr);
        section->resize(1200, 900);
        section->show();
        section->showReport(report);
        QApplication::processEvents();
        return section;
    }
};

ProfitBench& bench() {
    static ProfitBench instance;
    return instance;
}

void BM_ProfitTabFirstFrame(benchmark::State& state) {
    ProfitBench& shop = bench();
    for (auto _ : state) {
        auto section = shop.tab();
        benchmark::DoNotOptimize(section->grab());
    }
    state.counters["days"] = kDays;
    state.counters["medicines"] = kMedicines;
}
BENCHMARK(BM_ProfitTabFirstFrame)->Unit(benchmark::kMillisecond);

// "Show all" tapped: the page rebuilt with every medicine in one list (ms_rebuild), then a frame at
// the top of the page and one scrolled half way down (the time).
void BM_ProfitShowAllPainted(benchmark::State& state) {
    ProfitBench& shop = bench();
    double rebuild = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto section = shop.tab();
        auto* header = section->findChild<SectionHeader*>(QStringLiteral("productHeader"));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        header->actionTarget()->click(); // "Show all 5000"
        QApplication::processEvents();
        rebuild += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        auto* scroll = section->findChild<QScrollArea*>(QStringLiteral("reportScroll"));
        benchmark::DoNotOptimize(section->grab());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        benchmark::DoNotOptimize(section->grab());
        state.PauseTiming();
        section.reset();
        state.ResumeTiming();
    }
    state.counters["ms_rebuild"] = 1000 * rebuild / double(state.iterations());
}
BENCHMARK(BM_ProfitShowAllPainted)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
