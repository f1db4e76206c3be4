/*
 * Google Benchmark cases over the purchases list and the sale-return screen, run by
 * runWidgetBenchmarks in the light theme. Purchase rows and the big bill are built as JSON and
 * parsed through the same fromJson calls the app uses, all against one fixed clock. The list cases
 * feed a PurchasesListModel and paint rows with PurchaseRowDelegate straight into an image, with
 * no view. The return cases wrap a ReturnDraft in a ReturnLinesModel, and each takes the bill's
 * item count from its argument, 1,000 in every registration.
 */
#include "WidgetBenchMain.h"
#include "core/Clock.h"
#include "data/models/Bill.h"
#include "domain/ReturnDraft.h"
#include "presentation/screens/accounts/PurchaseRowDelegate.h"
#include "presentation/screens/accounts/PurchasesListModel.h"
#include "presentation/screens/accounts/ReturnLineDelegate.h"
#include "presentation/screens/accounts/ReturnLinesModel.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

// The purchases list after a long scroll: a page (20 purchases, the server's page) appended to 10,000
// rows already shown, and one screenful painted. A sale return of a 1,000-item bill: the estimate of
// every line, one tap (a step and the new estimate), and opening its painted rows in a shown view.
namespace {

// One clock for every parsed row, so dates and anything judged against now are the same from run
// to run.
const FixedClock kBenchClock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
constexpr int kShown = 10'000;
constexpr int kPage = 20;
// Pages appended to one model before it is rebuilt: at most 10,000 + 40 × 20 = 10,800 rows, so
// every timed append meets a list of about the same length.
constexpr int kPagesPerModel = 40;

// Ids run from first to first + count − 1; suppliers repeat every 40 and every 13th row (0, 13,
// 26…) is cancelled.
QList<PurchaseSummary> purchases(int first, int count) {
    QList<PurchaseSummary> out;
    out.reserve(count);
    for (int i = first; i < first + count; ++i) {
        const Json row{{"id", "purchase-" + std::to_string(i)},
                       {"supplier_name", "Kumar Pharma Distributors " + std::to_string(i % 40)},
                       {"supplier_invoice_no", "KPD/" + std::to_string(i)},
                       {"invoice_date", "2026-03-05"},
                       {"total_paise", 1234500 + i},
                       {"items_count", 1 + i % 30},
                       {"status", i % 13 == 0 ? "cancelled" : "active"}};
        out << *PurchaseSummary::fromJson(row, kBenchClock);
    }
    return out;
}

void BM_PurchasesAppendPage(benchmark::State& state) {
    // The pages carry ids after the shown rows: page i covers 10,000 + 20i to 10,000 + 20i + 19,
    // so page 1 is 10,020–10,039.
    const QList<PurchaseSummary> before = purchases(0, kShown);
    QList<QList<PurchaseSummary>> pages;
    for (int i = 0; i < kPagesPerModel; ++i)
        pages << purchases(kShown + i * kPage, kPage);
    std::unique_ptr<PurchasesListModel> model;
    // Starts at kPagesPerModel so the first iteration builds the model.
    int next = kPagesPerModel;
    for (auto _ : state) {
        // A fresh model of 10,000 rows every 40 pages, untimed: building it costs far more than a page.
        if (next == kPagesPerModel) {
            model = std::make_unique<PurchasesListModel>();
            model->replace(before);
            next = 0;
        }
        // Only the append is measured and reported through SetIterationTime (the registration uses
        // manual time), leaving the rebuild above out of the figure.
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(model->append(pages[next++]));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_PurchasesPaintScreenful(benchmark::State& state) {
    PurchasesListModel model;
    model.replace(purchases(0, kShown));
    PurchaseRowDelegate delegate(model);
    const int width = 960;
    const int height = 900;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    // The height is asked once, with an empty index; rows = 900 / height + 1 covers a partly shown
    // last row, so a height of 72 gives 13 rows.
    const int rowHeight = delegate.sizeHint(option, {}).height();
    const int rows = height / rowHeight + 1;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int i = 0; i < rows; ++i) {
            option.rect = QRect(0, i * rowHeight, width, rowHeight);
            // The last rows of the list, as after a scroll to its end: indices 10,000 − rows up to
            // 9,999.
            delegate.paint(&painter, option, model.index(kShown - rows + i));
        }
    }
    state.counters["rows"] = rows;
    // With the variable set to a path prefix, the last painted frame is saved as a PNG to look at
    // by eye.
    if (const QByteArray shot = qgetenv("QUILLORA_BENCH_SHOT"); !shot.isEmpty())
        image.save(QString::fromLocal8Bit(shot) + "-purchases.png");
}

// Lines vary with the index: every third in bottles, every fourth with a 1000 bp discount, odd
// ones at 1200 bp GST, returned_qty cycling 0–4.
Bill bigBill(int items) {
    Json lines = Json::array();
    for (int i = 0; i < items; ++i)
        lines.push_back(Json{{"id", i + 1},
                             {"name", "Medicine " + std::to_string(i)},
                             {"unit", i % 3 ? "Tablets" : "Bottles"},
                             {"pack_size", 10},
                             {"batch_no", "B" + std::to_string(i)},
                             {"qty_units", 10 + i % 50},
                             {"mrp_paise", 1000 + 37 * i},
                             {"discount_bp", i % 4 == 0 ? 1000 : 0},
                             {"gst_rate_bp", i % 2 ? 1200 : 500},
                             {"returned_qty", i % 5}});
    const Json json{{"id", "bill-big"}, {"invoice_no", "INV/1"}, {"payment_mode", "cash"}, {"items", lines}};
    return *Bill::fromJson(json, kBenchClock);
}

void BM_ReturnTotals(benchmark::State& state) {
    ReturnDraft draft = ReturnDraft::forBill(bigBill(int(state.range(0))));
    draft.all();
    for (auto _ : state)
        benchmark::DoNotOptimize(draft.totals());
    state.counters["lines"] = double(draft.lines().size());
}

// One tap on a row: the quantity stepped, the row repainted by the view later, the estimate anew.
void BM_ReturnTap(benchmark::State& state) {
    ReturnDraft draft = ReturnDraft::forBill(bigBill(int(state.range(0))));
    draft.all();
    ReturnLinesModel model(draft);
    int line = 0;
    for (auto _ : state) {
        // Walks the lines in turn, wrapping at the line count, so taps spread over the whole bill.
        const int row = line++ % int(draft.lines().size());
        draft.setQty(row, draft.lines().at(row).qty - 1);
        model.lineChanged(row);
        benchmark::DoNotOptimize(draft.totals());
        // Back to maxQty, so every tap starts from the same line and the quantity only ever dips
        // one below it.
        draft.setQty(row, draft.lines().at(row).maxQty);
    }
}

// The return screen's rows for a 1,000-item bill: the draft made, the view sized to every row and
// shown at a window's height, its first frame painted.
void BM_ReturnRowsOpen(benchmark::State& state) {
    const Bill bill = bigBill(int(state.range(0)));
    // Everything is built inside the loop, so the time covers the draft, the model, the delegate,
    // the layout and the first paint.
    for (auto _ : state) {
        ReturnDraft draft = ReturnDraft::forBill(bill);
        ReturnLinesModel model(draft);
        QListView view;
        view.setModel(&model);
        ReturnLineDelegate delegate(model, true);
        view.setItemDelegate(&delegate);
        // With uniform sizes the view takes one row's height for all rows instead of measuring
        // each of the 1,000.
        view.setUniformItemSizes(true);
        view.resize(760, 900);
        view.show();
        // Lets the show and the layout happen before grab paints the frame.
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    }
}

} // namespace

// A fixed 2,000 iterations: 50 fresh models of 40 appended pages each.
BENCHMARK(BM_PurchasesAppendPage)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PurchasesPaintScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReturnTotals)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReturnTap)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReturnRowsOpen)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
