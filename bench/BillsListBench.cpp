#include "core/Clock.h"
#include "presentation/screens/billing/BillsDelegates.h"
#include "presentation/screens/billing/BillsListModel.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <benchmark/benchmark.h>

#include <memory>

// The bills list after a long scroll: one page (30 bills) appended to 10,000 rows already shown, and
// one screenful painted by the delegate (phone tiles and desktop rows).
namespace {

constexpr int kShown = 10'000;
constexpr int kPage = 30;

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

void BM_AppendPage(benchmark::State& state) {
    const QList<BillSummary> shown = bills(0, kShown);
    const QList<BillSummary> page = bills(kShown, kPage);
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<BillsListModel>();
        model->replace(shown);
        state.ResumeTiming();
        benchmark::DoNotOptimize(model->append(page));
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

void paintScreenful(benchmark::State& state, BillsDelegate::Look look, int width, int height) {
    BillsListModel model;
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
}

void BM_PaintPhoneScreenful(benchmark::State& state) {
    paintScreenful(state, BillsDelegate::Look::phone, 420, 800);
}

void BM_PaintDesktopScreenful(benchmark::State& state) {
    paintScreenful(state, BillsDelegate::Look::desktop, 1200, 800);
}

} // namespace

BENCHMARK(BM_AppendPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintPhoneScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDesktopScreenful)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
