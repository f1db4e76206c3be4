#include "StockBenchRows.h"
#include "WidgetBenchMain.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "data/repositories/MedicineRepository.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/inventory/InventoryScreen.h"
#include "services/ApiClient.h"
#include "services/MedicineCatalog.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <iterator>
#include <memory>

// The inventory tab over 100,000 batches (four per product): what the screen does after a keystroke
// in the search (setQuery, then the rebuild: chip counts, the visible products, the model reset),
// while typing a growing query, after tapping the expiring chip with a query in the field,
// after a reload, and what painting one screen of rows costs in each layout, also after scrolling.
// Run with QT_QPA_PLATFORM=offscreen.
namespace {

constexpr int kBatches = 100'000;
constexpr int kBatchesPerProduct = 4;
// Names a counter search meets: many hold a "p", fewer "pa", three "par", and "para" leaves the
// paracetamols (a tenth of the products).
constexpr const char* kNames[] = {
    "Paracetamol 500", "Pantoprazole 40",  "Pan-D",           "Paroxetine 20", "Pregabalin 75",
    "Amoxicillin 500", "Azithromycin 500", "Cetirizine 10",   "Metformin 500", "Dolo 650",
    "Omeprazole 20",   "Montelukast 10",   "Atorvastatin 10", "Amlodipine 5",  "Ibuprofen 400",
    "Diclofenac 50",   "Paracetamol 650",  "Crocin Advance",  "Vitamin D3",    "Ranitidine 150"};
constexpr int kNameCount = int(std::size(kNames));

using StockBenchRows::await;

struct Inventory {
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    std::unique_ptr<DatabaseHelper> db;
    std::unique_ptr<MedicineProvider> stock;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<MedicineCatalog> catalog;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<ScreenRegistry> screens;
    AppServices services;

    Inventory() {
        const QString path = dir.filePath(QStringLiteral("stock.db"));
        {
            SqliteConnection conn(path);
            Schema::prepare(conn);
            std::vector<StockImportRow> rows;
            rows.reserve(kBatches);
            for (int i = 0; i < kBatches; ++i) {
                const int product = i / kBatchesPerProduct;
                Medicine m{.id = QStringLiteral("b%1").arg(i),
                           .name = QStringLiteral("%1 #%2")
                                       .arg(QLatin1String(kNames[product % kNameCount]))
                                       .arg(product),
                           .brand = QStringLiteral("Maker %1").arg(product % 40),
                           .category = QStringLiteral("Fever"),
                           .batchNo = QStringLiteral("B%1").arg(i),
                           .quantity = (i * 7) % 40,
                           .unit = QStringLiteral("Tablets"),
                           .packSize = 10,
                           .lowStockThreshold = 10,
                           .purchasePrice = 12.5,
                           .sellingPrice = 20,
                           .expiryDate = QDateTime(QDate(2025, 6, 1).addDays((i * 37) % 1500), QTime(0, 0)),
                           .createdAt = clock.now(),
                           .updatedAt = clock.now()};
                rows.push_back(StockImportRow{.medicine = m, .productKey = QString::number(product)});
            }
            (void)MedicineRepository::importStock(conn, rows, {}, clock);
        }
        db = std::make_unique<DatabaseHelper>(path);
        stock = std::make_unique<MedicineProvider>(*db, clock);
        await(stock->load());
        client = std::make_unique<ApiClient>(ApiClientOptions{QStringLiteral("http://127.0.0.1:9/api/v1")});
        catalog = std::make_unique<MedicineCatalog>(*client, [] { return std::optional<QString>(); });
        sync =
            std::make_unique<SyncEngine>([]() -> QCoro::Task<QString> { co_return QStringLiteral("bench"); },
                                         [] { return std::optional<QString>(); }, [] { return QString(); },
                                         [] { return QString(); }, *db, SyncEngineOptions{}, clock);
        screens = std::make_unique<ScreenRegistry>(services);
    }

    // The tab at a phone or desktop width, shown off screen.
    std::unique_ptr<InventoryScreen> screen(int width) {
        auto s = std::make_unique<InventoryScreen>(*stock, *catalog, *sync, *screens, clock);
        s->resize(width, 1000);
        s->show();
        QApplication::processEvents();
        s->rebuildNow();
        // The list view lays out its rows on the next pass of the event loop; until then it paints none.
        QApplication::processEvents();
        return s;
    }
};

Inventory& inventory() {
    static Inventory instance;
    return instance;
}

void BM_RebuildAfterSetQuery(benchmark::State& state) {
    Inventory& inv = inventory();
    auto screen = inv.screen(1200);
    const QString texts[] = {QStringLiteral("500"), QStringLiteral("paracetamol 500"), QString()};
    int i = 0;
    for (auto _ : state) {
        inv.stock->setQuery(texts[i++ % 3]);
        screen->rebuildNow();
    }
    inv.stock->setQuery(QString());
    state.counters["products"] = double(inv.stock->products().size());
}
BENCHMARK(BM_RebuildAfterSetQuery)->Unit(benchmark::kMillisecond);

void BM_RebuildAfterChip(benchmark::State& state) {
    Inventory& inv = inventory();
    auto screen = inv.screen(1200);
    const MedicineFilter filters[] = {MedicineFilter::expiring, MedicineFilter::lowStock,
                                      MedicineFilter::all};
    int i = 0;
    for (auto _ : state) {
        inv.stock->setFilter(filters[i++ % 3]);
        screen->rebuildNow();
    }
    inv.stock->setFilter(MedicineFilter::all);
}
BENCHMARK(BM_RebuildAfterChip)->Unit(benchmark::kMillisecond);

// Typing "para" one keystroke at a time into a cleared search, a longer query searching only what
// the shorter one found. The time is the four keystrokes to their drawn frames; ms_<query> is a
// keystroke's setQuery and rebuild, ms_frame the list's relayout and repaint after one (the event
// loop's pass). The cleared list's rebuild between rounds is not timed (keystrokes are timed by hand).
void BM_TypeGrowingQuery(benchmark::State& state) {
    Inventory& inv = inventory();
    auto screen = inv.screen(1200);
    const QString typed[] = {QStringLiteral("p"), QStringLiteral("pa"), QStringLiteral("par"),
                             QStringLiteral("para")};
    constexpr int kKeys = int(std::size(typed));
    std::array<double, kKeys> seconds{};
    std::array<qsizetype, kKeys> shown{};
    double frames = 0;
    for (auto _ : state) {
        inv.stock->setQuery(QString());
        screen->rebuildNow();
        double round = 0;
        QApplication::processEvents();
        for (int k = 0; k < kKeys; ++k) {
            const auto start = std::chrono::steady_clock::now();
            inv.stock->setQuery(typed[k]);
            screen->rebuildNow();
            const auto rebuilt = std::chrono::steady_clock::now();
            QApplication::processEvents();
            const auto end = std::chrono::steady_clock::now();
            seconds[k] += std::chrono::duration<double>(rebuilt - start).count();
            frames += std::chrono::duration<double>(end - rebuilt).count();
            round += std::chrono::duration<double>(end - start).count();
            shown[k] = screen->list()->model()->rowCount();
        }
        state.SetIterationTime(round);
    }
    inv.stock->setQuery(QString());
    for (int k = 0; k < kKeys; ++k) {
        const std::string key = typed[k].toStdString();
        state.counters["ms_" + key] =
            benchmark::Counter(seconds[k] * 1e3, benchmark::Counter::kAvgIterations);
        state.counters["shown_" + key] = double(shown[k]);
    }
    state.counters["ms_frame"] = benchmark::Counter(frames * 1e3 / kKeys, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypeGrowingQuery)->UseManualTime()->Unit(benchmark::kMillisecond);

// The expiring chip tapped while a query is in the field: setFilter and the rebuild (the filter is
// applied before the text match). Tapping it off again between rounds is not timed.
void BM_ExpiringChipOnQuery(benchmark::State& state, const char* query) {
    Inventory& inv = inventory();
    auto screen = inv.screen(1200);
    inv.stock->setQuery(QString::fromLatin1(query));
    screen->rebuildNow();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        inv.stock->setFilter(MedicineFilter::expiring);
        screen->rebuildNow();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["shown"] = double(screen->list()->model()->rowCount());
        inv.stock->setFilter(MedicineFilter::all);
        screen->rebuildNow();
    }
    inv.stock->setQuery(QString());
}
BENCHMARK_CAPTURE(BM_ExpiringChipOnQuery, p, "p")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpiringChipOnQuery, para, "para")->UseManualTime()->Unit(benchmark::kMillisecond);

// The reload itself (database worker) and the rebuild that follows it on the UI thread.
void BM_LoadAndRebuild(benchmark::State& state) {
    Inventory& inv = inventory();
    auto screen = inv.screen(1200);
    for (auto _ : state) {
        await(inv.stock->load());
        screen->rebuildNow();
    }
}
BENCHMARK(BM_LoadAndRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RebuildAfterLoadOnly(benchmark::State& state) {
    Inventory& inv = inventory();
    auto screen = inv.screen(1200);
    for (auto _ : state) {
        state.PauseTiming();
        await(inv.stock->load());
        state.ResumeTiming();
        screen->rebuildNow();
    }
}
BENCHMARK(BM_RebuildAfterLoadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// One screen of rows painted into an image, at the top and after scrolling one page each time.
void BM_PaintScreen(benchmark::State& state) {
    Inventory& inv = inventory();
    const bool desktop = state.range(0) == 1;
    auto screen = inv.screen(desktop ? 1200 : 420);
    QAbstractItemView* list = screen->list();
    QImage image(list->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = list->verticalScrollBar();
    if (bar->maximum() == 0 || list->indexAt(QPoint(4, 4)).row() != 0)
        state.SkipWithError("the list has not laid out its rows");
    for (auto _ : state) {
        bar->setValue((bar->value() + list->viewport()->height()) % qMax(1, bar->maximum()));
        image.fill(Qt::white);
        QPainter p(&image);
        list->viewport()->render(&p);
    }
    if (const QByteArray shot = qgetenv("QUILLORA_BENCH_SHOT"); !shot.isEmpty())
        image.save(QString::fromLocal8Bit(shot) + (desktop ? "-desktop.png" : "-phone.png"));
    state.counters["rows_per_screen"] =
        double(list->viewport()->height()) / double(list->visualRect(list->model()->index(0, 0)).height());
}
BENCHMARK(BM_PaintScreen)->Arg(0)->Arg(1)->ArgName("desktop")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
