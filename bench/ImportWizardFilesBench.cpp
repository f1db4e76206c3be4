#include "LoopGaps.h"
#include "SpreadsheetLimitFiles.h"
#include "WidgetBenchMain.h"
#include "core/BackgroundPool.h"
#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "data/db/Schema.h"
#include "data/db/SqliteConnection.h"
#include "presentation/platform/FilePicker.h"
#include "presentation/screens/import/ImportWizardScreen.h"
#include "presentation/screens/import/PickSpreadsheet.h"
#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/KitButton.h"
#include "state/MedicineProvider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <optional>

// Each file of the limits benchmark (SpreadsheetLimitFiles) picked in the import wizard as a user
// picks it: "Choose file" pressed, the file read on its worker, the header step shown and painted,
// the list of sheets opened and closed when the file has more than one, "Match columns" pressed and
// the columns step shown and painted (a file that is refused ends on the file step with its
// sentence). The window paints as it does on screen, on a later turn of its event loop. Counters:
// `header_gap_ms` the longest the UI thread went without turning its event loop from the press of
// "Choose file" to the painted header step (its list of sheets opened and closed), `columns_gap_ms`
// the same from the press of "Match columns" to the painted columns step, `ui_gap_ms` the larger of
// the two (the goal: 50 ms at most), `ui_cpu_ms` the most processor time the UI thread spent between
// two turns on either way (its own work: the turns other programs take are left out, though a core
// they share still slows it),
// `close_gap_ms` the longest stall of closing the wizard then, `pick_s` the whole way in seconds.
// The label is the step the wizard ended on, or the sentence it shows. About two and a half minutes.
// A stall is a wall time, so a busy machine lengthens it: for figures, run on two quiet cores (the
// reading worker must not take the UI thread's turns) and take the median of a few picks:
// taskset -c 2,3 build/rel/bench/bench_import_wizard_files --benchmark_repetitions=3
// --benchmark_report_aggregates_only=true (QT_QPA_PLATFORM=offscreen is the default).
namespace {

// Answers every open dialog with one path.
class PathPicker final : public FilePicker {
public:
    explicit PathPicker(QString path)
        : m_path(std::move(path)) {}

    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, QList<FileTypeGroup>) override {
        co_return m_path;
    }
    QCoro::Task<QStringList> openFiles(QWidget*, QString, QList<FileTypeGroup>) override {
        co_return QStringList{m_path};
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget*, QString, QString, QList<FileTypeGroup>) override {
        co_return std::nullopt;
    }

private:
    QString m_path;
};

// An empty stock for the wizard to plan against (it never plans here).
struct EmptyShop {
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(12, 0))};
    std::unique_ptr<DatabaseHelper> db;
    std::unique_ptr<MedicineProvider> stock;

    EmptyShop() {
        const QString path = dir.filePath(QStringLiteral("stock.db"));
        {
            SqliteConnection conn(path);
            Schema::prepare(conn);
        }
        db = std::make_unique<DatabaseHelper>(path);
        stock = std::make_unique<MedicineProvider>(*db, clock);
    }
};

EmptyShop& emptyShop() {
    static EmptyShop shop;
    return shop;
}

void turnUntil(const std::function<bool()>& done) {
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void press(ImportWizardScreen& wizard, const char* name) {
    auto* button = wizard.findChild<KitButton*>(QString::fromLatin1(name));
    if (button && button->isVisible() && button->isEnabled())
        button->click();
}

// Turns the event loop for a while: the step just made is laid out and painted as the window paints
// it (its update comes on a later turn), and the user's next press comes after that.
void letItPaint() {
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 50)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_PickedToTheColumnStep(benchmark::State& state, const LimitCase* c) {
    EmptyShop& shop = emptyShop();
    const QString path = shop.dir.filePath(QString::fromLatin1(c->fileName));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(c->make()) < 0) {
            state.SkipWithError("could not write the file");
            return;
        }
    }
    malloc_trim(0);
    double toHeader = 0;
    double toColumns = 0;
    double busiest = 0;
    double closeGap = 0;
    double seconds = 0;
    QString ended;
    for (auto _ : state) {
        QPointer<ImportWizardScreen> wizard = new ImportWizardScreen(
            spreadsheetPicker(std::make_shared<PathPicker>(path)), *shop.stock, shop.clock);
        wizard->resize(1200, 900);
        wizard->show();
        letItPaint();
        QElapsedTimer timer;
        timer.start();
        {
            LoopGaps gaps;
            press(*wizard, "chooseFileButton");
            turnUntil([&] { return !wizard->busy(); });
            letItPaint();
            // A workbook of many sheets: their list opened, as a user choosing another sheet does.
            if (auto* sheets = wizard->findChild<DropDown*>(QStringLiteral("sheetChoice"))) {
                sheets->showPopup();
                letItPaint();
                sheets->hidePopup();
                letItPaint();
            }
            toHeader = gaps.longestMs();
            busiest = std::max(busiest, gaps.longestCpuMs());
        }
        if (wizard->step() == ImportWizardScreen::Step::header) {
            LoopGaps gaps;
            press(*wizard, "primaryButton");
            turnUntil([&] { return !wizard->busy(); });
            letItPaint();
            toColumns = gaps.longestMs();
            busiest = std::max(busiest, gaps.longestCpuMs());
        }
        seconds = double(timer.nsecsElapsed()) / 1e9;
        ended = wizard->step() == ImportWizardScreen::Step::columns ? QStringLiteral("columns step")
                                                                    : wizard->error().value_or(QString());
        {
            LoopGaps gaps;
            delete wizard;
            QApplication::processEvents();
            closeGap = gaps.longestMs();
        }
        backgroundPool().waitForDone();
        malloc_trim(0);
    }
    QFile::remove(path);
    state.counters["ui_gap_ms"] = std::max(toHeader, toColumns);
    state.counters["header_gap_ms"] = toHeader;
    state.counters["columns_gap_ms"] = toColumns;
    state.counters["ui_cpu_ms"] = busiest;
    state.counters["close_gap_ms"] = closeGap;
    state.counters["pick_s"] = seconds;
    state.SetLabel(ended.left(60).toStdString());
}

const int kRegistered = [] {
    for (const LimitCase& c : limitCases()) {
        if (c.scanOnly)
            continue;
        benchmark::RegisterBenchmark(c.name, BM_PickedToTheColumnStep, &c)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, BenchTheme::Light);
}
