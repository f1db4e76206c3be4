#include "WidgetBenchMain.h"
#include "presentation/screens/import/ColumnChoices.h"
#include "presentation/screens/import/ImportRowDelegate.h"
#include "presentation/screens/import/ImportRowFilter.h"
#include "presentation/screens/import/ImportRowModel.h"
#include "presentation/screens/import/ImportRowsView.h"
#include "services/import/ColumnGuesser.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

// The import wizard's check step at the largest plan the import takes (10,000 rows): making the row
// model, switching the filter chips (with the list measured and laid out again), and painting one
// screen of tiles. And the column choices of the widest sheet the reader keeps (100,000 rows, a
// header of 500 columns, most of them empty below it), made once per sheet and header row from the
// first values the guess found.
namespace {

constexpr int kRows = 10'000;
constexpr int kSheetRows = 100'000;
constexpr int kSheetColumns = 500;
constexpr int kScreenHeight = 900;
constexpr int kWidth = 724;

using Filter = ImportRowFilter::Filter;

// A plan's rows of every kind: new medicines, new batches, additions and skipped rows, one in six
// with a warning and skipped ones with an error, names of every length.
QList<ImportRow> plannedRows() {
    QList<ImportRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        ImportRow r;
        r.row = i + 2;
        r.name = i % 11 == 0 ? QStringLiteral("Amoxycillin and Potassium Clavulanate Tablets IP %1 mg").arg(i)
                             : QStringLiteral("Medicine %1 %2 mg").arg(i).arg(50 * (i % 13 + 1));
        r.maker = QStringLiteral("Cipla Ltd");
        r.batchNo = QStringLiteral("B%1").arg(i);
        r.quantity = i % 50;
        r.unit = QStringLiteral("Strips");
        r.expiry = QDate(2027, 1 + i % 12, 28);
        r.action = RowAction(i % 4);
        if (r.action == RowAction::skip)
            r.errors << QStringLiteral("Same medicine and batch as row %1").arg(i);
        else if (r.action == RowAction::addStock)
            r.detail = QStringLiteral("Adds %1 to the batch already in stock").arg(i % 50);
        if (i % 6 == 0)
            r.warnings << QStringLiteral("Unit \"box of 10\" not recognised");
        rows << r;
    }
    return rows;
}

// 100,000 rows under a header of 500 names; each row fills the first eight columns, and one row
// column 300, so every other column is read to the end of the sheet before it is known empty.
const SheetTable& wideSheet() {
    static const SheetTable sheet = [] {
        SheetTable t;
        SheetRow header;
        for (int c = 0; c < kSheetColumns; ++c)
            header.append(CellValue(QStringLiteral("Column %1").arg(c)));
        t.rows << header;
        for (int r = 0; r < kSheetRows; ++r) {
            SheetRow row;
            for (int c = 0; c < 8; ++c)
                row.append(CellValue(QStringLiteral("v%1").arg(c)));
            if (r == kSheetRows / 2)
                row.set(300, CellValue(qint64(r)));
            t.rows << row;
        }
        return t;
    }();
    return sheet;
}

// The check step's list as the wizard shows it: the filtered rows in a view inside a scrolling page
// one screen high.
struct ShownRows {
    ImportRowModel model;
    ImportRowFilter filter;
    ImportRowDelegate delegate{model};
    QScrollArea page;
    ImportRowsView* view = nullptr;

    ShownRows() {
        filter.setRowModel(&model);
        page.setWidgetResizable(true);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        view = new ImportRowsView(&delegate);
        view->setModel(&filter);
        column->addWidget(view);
        column->addStretch(1);
        page.setWidget(content);
        page.resize(kWidth, kScreenHeight);
    }

    void show() {
        page.show();
        QApplication::processEvents();
    }
};

void BM_MakeRowModel(benchmark::State& state) {
    const QList<ImportRow> rows = plannedRows();
    ImportRowModel model;
    ImportRowFilter filter;
    filter.setRowModel(&model);
    for (auto _ : state) {
        model.setRows(rows);
        benchmark::DoNotOptimize(filter.rowCount());
    }
}
BENCHMARK(BM_MakeRowModel)->Unit(benchmark::kMillisecond);

// Each chip in turn on the shown list: the filter, then the list measured and laid out (the view's
// delayed layout runs on the event loop), as a tap on a chip costs the user.
void BM_SwitchEveryFilter(benchmark::State& state) {
    const QList<ImportRow> rows = plannedRows();
    ShownRows shown;
    shown.model.setRows(rows);
    shown.show();
    for (auto _ : state) {
        for (const Filter f : {Filter::importing, Filter::skipped, Filter::warnings, Filter::all}) {
            shown.filter.setFilter(f);
            QApplication::processEvents();
        }
    }
    state.counters["list_px"] = shown.view->height();
}
BENCHMARK(BM_SwitchEveryFilter)->Unit(benchmark::kMillisecond);

// A new plan on the shown list (a toggle on the check step planned again): the rows replaced, every
// one measured and the list laid out.
void BM_ShowNewPlan(benchmark::State& state) {
    const QList<ImportRow> rows = plannedRows();
    QList<ImportRow> other = rows;
    other.first().name += QStringLiteral(" (again)");
    ShownRows shown;
    shown.show();
    bool flip = false;
    for (auto _ : state) {
        shown.model.setRows(flip ? rows : other);
        flip = !flip;
        QApplication::processEvents();
    }
    state.counters["list_px"] = shown.view->height();
}
BENCHMARK(BM_ShowNewPlan)->Unit(benchmark::kMillisecond);

void BM_PaintOneScreen(benchmark::State& state) {
    const QList<ImportRow> rows = plannedRows();
    ImportRowModel model;
    model.setRows(rows);
    ImportRowDelegate delegate(model);
    delegate.setWidth(kWidth);
    QImage image(kWidth, kScreenHeight, QImage::Format_ARGB32_Premultiplied);
    int painted = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        int y = 0;
        painted = 0;
        for (int i = kRows / 2; y < kScreenHeight; ++i, ++painted) {
            const int height = delegate.tileHeight(rows[i]);
            delegate.paintTile(p, QRect(0, y, kWidth, height), rows[i]);
            y += height + ImportRowDelegate::kGap;
        }
    }
    state.counters["tiles"] = painted;
}
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond);

// The choices as the UI thread makes them, from the first values below the header that the guess
// found on its worker.
void BM_ColumnChoicesOfTheWidestSheet(benchmark::State& state) {
    const SheetTable& sheet = wideSheet();
    const QList<std::optional<CellValue>> firstValues = ColumnGuesser::guessSheet(sheet, 0).firstValues;
    for (auto _ : state) {
        const ColumnChoices choices(sheet, 0, firstValues);
        benchmark::DoNotOptimize(choices.items().size());
    }
}
BENCHMARK(BM_ColumnChoicesOfTheWidestSheet)->Unit(benchmark::kMillisecond);

// What the choices would cost read column by column (the guesser's sampleValues for each): why they
// are made once per sheet and header row and never per repaint.
void BM_ColumnSamplesColumnByColumn(benchmark::State& state) {
    const SheetTable& sheet = wideSheet();
    for (auto _ : state) {
        int found = 0;
        for (int c = 0; c < kSheetColumns; ++c)
            found += int(ColumnGuesser::sampleValues(sheet, 0, c, 1).size());
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ColumnSamplesColumnByColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
