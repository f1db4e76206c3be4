/*
 * Times the generic DeskTable over a made-up model of 100,000 rows: a model reset, painting one
 * screen of rows, and scrolling one row at a time. BillRows keeps only a row count and works out
 * each cell from its row number, so the figures measure the view rather than data storage. Each
 * benchmark builds its own Screen, which resets the model to the full row count, sizes and shows
 * the table, and runs pending events so that the view is ready before timing starts.
 */
#include "WidgetBenchMain.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/StatusPill.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100'000;

// Bills as a list screen shows them: invoice and date, customer, items, a payment pill, the amount.
class BillRows : public QAbstractTableModel {
public:
    // Wrapping the count change in beginResetModel and endResetModel makes attached views drop
    // everything and ask again for counts and cells.
    void replace(int rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    // The model is a flat table: a valid parent has no children, so only the root has rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    // Every cell is computed from its row, and any role a column does not handle falls through to
    // an empty QVariant.
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row();
        switch (index.column()) {
        case 0:
            if (role == Qt::DisplayRole)
                return QStringLiteral("INV-%1").arg(100000 + row);
            if (role == DeskTable::SubTextRole)
                return QStringLiteral("12 Mar 2025, 10:42");
            if (role == DeskTable::StrongRole)
                return true;
            break;
        case 1:
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("Walk-in customer")) : QVariant();
        case 2:
            // The items count cycles from 1 to 9.
            return role == Qt::DisplayRole ? QVariant(QString::number(row % 9 + 1)) : QVariant();
        case 3:
            if (role == Qt::DisplayRole)
                return row % 4 == 0 ? QStringLiteral("Due") : QStringLiteral("Paid");
            if (role == DeskTable::ToneRole)
                return static_cast<int>(row % 4 == 0 ? StatusPill::Tone::Attention : StatusPill::Tone::Good);
            break;
        case 4:
            if (role == Qt::DisplayRole)
                return QStringLiteral("₹%1.00").arg(row % 5000 + 10);
            break;
        default:
            break;
        }
        return {};
    }

private:
    int m_rows = 0;
};

const QList<DeskColumn> kColumns = {{QStringLiteral("Invoice no."), 2},
                                    {QStringLiteral("Customer"), 3},
                                    {QStringLiteral("Items"), 1, Qt::AlignRight},
                                    {QStringLiteral("Payment"), 1},
                                    {QStringLiteral("Amount"), 2, Qt::AlignRight}};

struct Screen {
    BillRows rows;
    // rows is declared before table, so it is built before the table takes its address and
    // destroyed after the table.
    DeskTable table{kColumns, &rows};
    Screen() {
        rows.replace(kRows);
        table.resize(1280, 800);
        table.show();
        // Runs the events queued by show() so the table has laid itself out before any timing.
        QApplication::processEvents();
    }
};

// A new list of 100,000 rows replaces the old one: the view's work until it can draw again.
void BM_ModelReset(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        // The row count stays the same, but each replace still does a full reset; reading
        // rowsHeight afterwards takes the view's state after the reset.
        screen.rows.replace(kRows);
        benchmark::DoNotOptimize(screen.table.rowsView()->rowsHeight());
    }
}
BENCHMARK(BM_ModelReset)->Unit(benchmark::kMicrosecond);

// One screen of rows painted, in the middle of 100,000 (what each scroll step costs).
void BM_PaintOneScreen(benchmark::State& state) {
    Screen screen;
    QScrollBar* bar = screen.table.scrollBar();
    // Scrolls to the middle of the range, so the painted rows sit in the middle of 100,000.
    bar->setValue(bar->maximum() / 2);
    QWidget* viewport = screen.table.rowsView()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The viewport is painted straight into the image; ClobberMemory keeps those writes from
        // being optimised away.
        viewport->render(&image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond);

// Scrolling by one row and painting the screen again, from the top to the end of 100,000 rows.
void BM_ScrollStep(benchmark::State& state) {
    Screen screen;
    QScrollBar* bar = screen.table.scrollBar();
    QWidget* viewport = screen.table.rowsView()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    // The step is one row's height, so each iteration moves down by exactly one row.
    const int step = screen.table.rowRect(0).height();
    int value = 0;
    for (auto _ : state) {
        // When the next step would pass the maximum, the value wraps back to 0, so the iterations
        // cycle through the whole list.
        value = value + step > bar->maximum() ? 0 : value + step;
        bar->setValue(value);
        viewport->render(&image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
