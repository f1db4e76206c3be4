#include "WidgetBenchMain.h"
#include "core/Clock.h"
#include "presentation/screens/accounts/LedgerRows.h"
#include "presentation/widgets/DeskTable.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <benchmark/benchmark.h>

// A busy customer's ledger under "All": 10,000 entries set into the page's model, alone and with the
// desktop table (as high as its rows, in the page's scroll area) attached, and one screenful of the
// desktop table and of the phone's painted rows.
namespace {

constexpr int kEntries = 10'000;
constexpr int kScreenHeight = 900;

Ledger busyLedger() {
    static const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    Json entries = Json::array();
    qint64 balance = 0;
    for (int i = 0; i < kEntries; ++i) {
        const bool sale = i % 3 != 2;
        const qint64 amount = 10'000 + (i % 97) * 135;
        balance += sale ? amount : -amount;
        entries.push_back(
            Json{{"type", sale ? "sale" : "payment"},
                 {"id", "e-" + std::to_string(i)},
                 {"number", sale ? Json("INV/25-26/" + std::to_string(100000 + i)) : Json(nullptr)},
                 {"date", QDate(2020, 1, 1).addDays(i / 5).toString(Qt::ISODate).toStdString()},
                 {"description", sale ? "Sale on credit" : "Payment received (UPI)"},
                 {"debit_paise", sale ? amount : 0},
                 {"credit_paise", sale ? 0 : amount},
                 {"balance_paise", balance}});
    }
    const Json json{{"party", {{"id", "p-1"}, {"type", "customer"}, {"name", "Meena Rao"}}},
                    {"from", nullptr},
                    {"to", nullptr},
                    {"opening_paise", 0},
                    {"closing_paise", balance},
                    {"entries", std::move(entries)}};
    return Ledger::fromJson(json, clock).value();
}

const Ledger& ledger() {
    static const Ledger l = busyLedger();
    return l;
}

// The model alone: the reset that a load's answer makes.
void BM_SetLedger(benchmark::State& state) {
    LedgerModel model;
    for (auto _ : state) {
        model.setLedger(ledger());
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}

// The desktop table as the party page holds it: as high as its rows, in a page that scrolls, the
// window a screen high. (Shown on its own the table would be a window 600,000 px high, and its
// backing store alone would cost seconds.)
struct DeskPage {
    LedgerModel model;
    QScrollArea page;
    DeskTable* table;

    DeskPage()
        : table(new DeskTable({{QStringLiteral("Particulars"), 3},
                               {QStringLiteral("Amount"), 1, Qt::AlignRight},
                               {QStringLiteral("Balance"), 1, Qt::AlignRight}},
                              &model, DeskTable::Form::ShrinkWrapped)) {
        page.setWidgetResizable(true);
        page.setFrameShape(QFrame::NoFrame);
        page.setWidget(table);
        page.resize(760, kScreenHeight);
        page.show();
        QApplication::processEvents();
    }
};

// A load's answer with the desktop table attached and shown: the reset, the table measuring every
// row, the page laying out and painting the screenful at its top.
void BM_SetLedgerIntoDeskTable(benchmark::State& state) {
    DeskPage desk;
    for (auto _ : state) {
        desk.model.setLedger(ledger());
        QApplication::processEvents();
        desk.page.viewport()->repaint();
    }
    state.counters["height_px"] = desk.table->sizeHint().height();
}

// One screenful of the desktop table, scrolled half way down the ledger.
void BM_PaintDeskScreenful(benchmark::State& state) {
    DeskPage desk;
    desk.model.setLedger(ledger());
    QApplication::processEvents();
    desk.page.verticalScrollBar()->setValue(desk.page.verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    QImage image(desk.page.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        desk.page.viewport()->render(&painter);
    }
    if (const QByteArray shot = qgetenv("QUILLORA_BENCH_SHOT"); !shot.isEmpty())
        image.save(QString::fromLocal8Bit(shot) + "-ledger-desktop.png");
}

// One screenful of the phone's painted rows.
void BM_PaintPhoneScreenful(benchmark::State& state) {
    LedgerModel model;
    model.setLedger(ledger());
    LedgerRowDelegate delegate;
    QImage image(600, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    const int rows = kScreenHeight / LedgerRowDelegate::kRowHeight + 1;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (int i = 0; i < rows; ++i) {
            option.rect = QRect(0, i * LedgerRowDelegate::kRowHeight, 600, LedgerRowDelegate::kRowHeight);
            delegate.paint(&painter, option, model.index(kEntries / 2 + i, 0));
        }
    }
    state.counters["rows"] = rows;
    if (const QByteArray shot = qgetenv("QUILLORA_BENCH_SHOT"); !shot.isEmpty())
        image.save(QString::fromLocal8Bit(shot) + "-ledger-phone.png");
}

} // namespace

BENCHMARK(BM_SetLedger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetLedgerIntoDeskTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDeskScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintPhoneScreenful)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
