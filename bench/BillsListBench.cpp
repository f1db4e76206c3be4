#include "WidgetBenchMain.h"
#include "core/Clock.h"
#include "presentation/screens/billing/BillsDelegates.h"
#include "presentation/screens/billing/BillsListModel.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

// The bills list after a long scroll: one page (30 bills, the server's page) appended to 10,000 rows
// already shown (and to 100,000, to show the append does not grow with the list), and one screenful
// painted by the delegate (phone tiles and desktop rows).
namespace {

constexpr int kShown = 10'000;
constexpr int kPage = 30; // BillingApi::list asks for 30 a page

QList<BillSummary> bills(int first, int count) {
    static const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    QList<BillSummary> out;
    out.reserve(count);
    for (int i = first; i < first + count; ++i) {
        const Json row{{"id", "bill-" + std::to_string(i)},
                       {"invoice_no", "24-25/" + std::to_string(i)},
                       {"bill_date", "2026-03-10"},
                       {"created_at", "2026-03-10T14:15:00+05:30"},
                       {"status", i % 17 == 0 ? "cancelled" : "final"},
                       {"payment_mode", i % 3 == 0 ? "credit" : "cash"},
                       {"customer_name", i % 2 ? Json("Meena Rao") : Json(nullptr)},
                       {"customer_phone", "98450 12345"},
                       {"total_paise", 12050 + i},
                       {"items_count", 1 + i % 7},
                       {"balance_paise", i % 3 == 0 ? 4500 : 0}};
        out << BillSummary::fromJson(row, clock).value();
    }
    return out;
}

// Building a model of 10,000 rows costs hundreds of times what appending a page does, so it is not
// timed and not repeated per page: one model takes kPagesPerModel pages in turn (crossing the list's
// capacity once, so the occasional regrowth is in the figure), and each append is timed by hand.
// Pausing the benchmark's timers around the rebuild instead made the framework run thousands of
// rebuilds to gather half a second of appends.
constexpr int kPagesPerModel = 40;

// The kPagesPerModel pages that follow `shown` bills.
QList<QList<BillSummary>> pagesAfter(int shown) {
    QList<QList<BillSummary>> pages;
    for (int i = 0; i < kPagesPerModel; ++i)
        pages << bills(shown + i * kPage, kPage);
    return pages;
}

void BM_AppendPage(benchmark::State& state) {
    const int shown = int(state.range(0));
    const QList<BillSummary> before = bills(0, shown);
    const QList<QList<BillSummary>> pages = pagesAfter(shown);
    std::unique_ptr<BillsListModel> model;
    int next = kPagesPerModel;
    std::vector<double> times;
    times.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        if (next == kPagesPerModel) {
            model = std::make_unique<BillsListModel>();
            model->replace(before);
            next = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(model->append(pages[next++]));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    // The mean hides which pages cost more: the median is a page that needs no regrowth, the worst one
    // that does (or one the scheduler interrupted on a busy machine).
    std::sort(times.begin(), times.end());
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["worst_us"] = times.back() * 1e6;
}

// The table's row: appending a page at 100,000 rows shown against appending one at 10,000. A pair is
// kPagesPerModel appends to a fresh model of each size in turn, each side's figure the median of its
// appends (the one that regrows the list, or one a busy machine interrupted, is not the typical page);
// the counters give the median of the pairs' ratios and their lowest and highest, as the bench
// scripts print every ratio. A ratio near 1 is an append that does not grow with the list.
void BM_AppendPageGrowth(benchmark::State& state) {
    struct Side {
        QList<BillSummary> before;
        QList<QList<BillSummary>> pages;

        explicit Side(int shown)
            : before(bills(0, shown))
            , pages(pagesAfter(shown)) {}
        double medianAppend() const {
            BillsListModel model;
            model.replace(before);
            std::vector<double> times;
            for (const QList<BillSummary>& page : pages) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(model.append(page));
                times.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            std::sort(times.begin(), times.end());
            return times[times.size() / 2];
        }
    };
    const Side large(100'000);
    const Side small(kShown);
    large.medianAppend();
    small.medianAppend();
    std::vector<double> ratios;
    for (auto _ : state) {
        const double a = large.medianAppend();
        const double b = small.medianAppend();
        state.SetIterationTime(a);
        ratios.push_back(a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_max"] = ratios.back();
}

// The desktop table of the bills screen over `model`: the bills' cells in a DeskTable.
std::unique_ptr<DeskTable> billsTable(BillsListModel& model) {
    auto table = std::make_unique<DeskTable>(BillsDelegate::columns(), &model);
    auto* cells = new BillsDelegate(model, table.get());
    cells->setLook(BillsDelegate::Look::desktop);
    for (int column = 0; column < BillsListModel::kColumns; ++column)
        table->setColumnDelegate(column, cells);
    return table;
}

// A screenful of the desktop table's rows at the end of the list, each time painted afresh.
void paintTableScreenful(benchmark::State& state, BillsListModel& model, int width, int height) {
    std::unique_ptr<DeskTable> table = billsTable(model);
    table->resize(width, height);
    table->show();
    QApplication::processEvents();
    DeskRowsView& rows = *table->rowsView();
    rows.scrollToBottom();
    QApplication::processEvents();
    QImage image(rows.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        rows.viewport()->render(&painter);
    }
    state.counters["rows"] = double(rows.viewport()->height()) / double(rows.rowRect(0).height());
    if (const QByteArray shot = qgetenv("QUILLORA_BENCH_SHOT"); !shot.isEmpty())
        image.save(QString::fromLocal8Bit(shot) + "-desktop.png");
}

// The same append with the screen's desktop table attached and shown: the model's rowsInserted, then the
// view's delayed relayout and repaint (run by processEvents), as a user scrolling to the end waits for it.
void BM_AppendPageToView(benchmark::State& state) {
    const int shown = int(state.range(0));
    const QList<BillSummary> before = bills(0, shown);
    const QList<QList<BillSummary>> pages = pagesAfter(shown);
    BillsListModel model;
    std::unique_ptr<DeskTable> table = billsTable(model);
    DeskRowsView& view = *table->rowsView();
    table->resize(1200, 800);
    table->show();
    int next = kPagesPerModel;
    for (auto _ : state) {
        if (next == kPagesPerModel) {
            model.replace(before);
            view.scrollToBottom();
            QApplication::processEvents();
            next = 0;
        }
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(model.append(pages[next++]));
        QApplication::processEvents();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void paintScreenful(benchmark::State& state, BillsDelegate::Look look, int width, int height) {
    BillsListModel model;
    if (look == BillsDelegate::Look::desktop) {
        model.replace(bills(0, kShown));
        paintTableScreenful(state, model, width, height);
        return;
    }
    model.replace(bills(0, kShown));
    BillsDelegate delegate(model);
    delegate.setLook(look);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    const int rowHeight = delegate.sizeHint(option, {}).height();
    const int rows = height / rowHeight + 1;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int i = 0; i < rows; ++i) {
            option.rect = QRect(0, i * rowHeight, width, rowHeight);
            delegate.paint(&painter, option, model.index(kShown - rows + i));
        }
    }
    state.counters["rows"] = rows;
    if (const QByteArray shot = qgetenv("QUILLORA_BENCH_SHOT"); !shot.isEmpty())
        image.save(QString::fromLocal8Bit(shot) + "-phone.png");
}

void BM_PaintPhoneScreenful(benchmark::State& state) {
    paintScreenful(state, BillsDelegate::Look::phone, 420, 800);
}

void BM_PaintDesktopScreenful(benchmark::State& state) {
    paintScreenful(state, BillsDelegate::Look::desktop, 1200, 800);
}

// At 10,000 rows shown and at 100,000, a fixed number of appends, each timed by hand.
void appendArgs(benchmark::internal::Benchmark* b, int appends) {
    b->Arg(10'000)->Arg(100'000)->ArgName("shown")->UseManualTime()->Iterations(appends)->Unit(
        benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_AppendPage)->Apply([](benchmark::internal::Benchmark* b) { appendArgs(b, 2000); });
BENCHMARK(BM_AppendPageGrowth)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendPageToView)->Apply([](benchmark::internal::Benchmark* b) { appendArgs(b, 400); });
BENCHMARK(BM_PaintPhoneScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDesktopScreenful)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
