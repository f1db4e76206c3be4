#pragma once

#include "../../medicine/FormWindow.h"

#include "core/Clock.h"
#include "domain/Medicine.h"
#include "presentation/screens/import/ImportWizardScreen.h"
#include "state/MedicineProvider.h"
#include "support/PlatformFakes.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"

#include <QByteArray>
#include <QDate>
#include <QPointer>
#include <QSemaphore>
#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

class ImportCheckStep;
class ImportColumnsStep;
class ImportHeaderStep;

class DatabaseHelper;
class QComboBox;

// Holds every planning run of the wizard on its worker until the test lets it go, so a test can look
// at the screen while a run is under way. Going, it lets every run go and waits for them.
class PlanHold {
public:
    explicit PlanHold(ImportWizardScreen& wizard);
    ~PlanHold();
    PlanHold(const PlanHold&) = delete;
    PlanHold& operator=(const PlanHold&) = delete;
    void release();
    // Lets every run go and waits until they are done.
    void finish();
    // The runs that ended because the wizard asked them to stop.
    [[nodiscard]] int stoppedRuns() const { return *m_stopped; }

private:
    std::shared_ptr<QSemaphore> m_gate;
    std::shared_ptr<std::atomic<int>> m_stopped;
};

// The wizard's reads made slow: each reads the picked workbook through the reader with the wizard's
// stop token, from a file that, once it has given the start of its data, waits until the test lets
// it go. It counts the steps each read took and whether it ended stopped.
class ReadHold {
public:
    explicit ReadHold(ImportWizardScreen& wizard);
    ~ReadHold();
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;
    // Waits, the event loop turning, until a read waits inside the file; false when none came.
    [[nodiscard]] bool waitUntilHeld();
    // Lets every read go and waits until they are done.
    void finish();
    [[nodiscard]] qint64 steps() const { return m_state->steps; }
    [[nodiscard]] bool stopped() const { return m_state->stopped; }

    struct State {
        QSemaphore held;
        QSemaphore gate;
        std::atomic<qint64> steps{-1};
        std::atomic<bool> stopped{false};
    };

private:
    std::shared_ptr<State> m_state;
};

// Keeps every thread of the background pool busy until released (at the latest when it goes), so
// work the wizard starts there, a guess of the columns, waits in the pool's queue.
class PoolHold {
public:
    PoolHold();
    ~PoolHold();
    PoolHold(const PoolHold&) = delete;
    PoolHold& operator=(const PoolHold&) = delete;
    void release();

private:
    std::shared_ptr<QSemaphore> m_gate;
    int m_threads;
    bool m_released = false;
};

// Keeps the database worker busy until released, so a save waits behind it.
class DatabaseHold {
public:
    explicit DatabaseHold(DatabaseHelper& db);
    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;
    void release();

private:
    std::shared_ptr<QSemaphore> m_gate;
    std::optional<QCoro::Task<>> m_job;
};

// Chooses the drop-down's item `index` as a user does: the list opened, the item taken with Enter.
void chooseItem(QComboBox* box, int index);

// The day the fixture's clock shows.
inline const QDate kImportToday(2026, 6, 15);

// A stock database in a temporary folder under a fixed clock, the stock view over it, the recording
// file picker, and a shown window with a navigator on which the wizard is opened as the app opens it
// (a dialog from 900 px, a full page below).
class ImportWizardFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of this size with the wizard opened on it (replacing both).
    void openWizard(int width = 1280, int height = 900);
    // Stores batches through the stock store and reloads the stock view.
    void store(const QList<Medicine>& rows);
    // A file of the temporary folder with these bytes; answers its path.
    [[nodiscard]] QString writeFile(const QString& name, const QByteArray& bytes) const;
    // A CSV file of these lines.
    [[nodiscard]] QString writeCsv(const QString& name, const QStringList& lines) const;
    // Answers the picker with `path` (none: cancel), presses "Choose file" and waits for the answer.
    void pick(const std::optional<QString>& path);
    // A CSV picked and read, header and columns guessed; "Match columns" pressed when `toColumns`.
    void pickCsv(const QStringList& lines, bool toColumns = true);
    // Presses the primary button of the columns or check step and waits for the plan.
    void checkRows();
    // Waits until the background workers are done and their answers applied.
    void waitForWorkers();
    bool waitUntil(const std::function<bool()>& done);

    void click(QWidget* widget);
    void clickNamed(const QString& objectName);
    void pressEscape();
    [[nodiscard]] QString toast() const;
    // The buttons a press through the window does not reach.
    [[nodiscard]] QStringList unreachable() const;

    template <class T> [[nodiscard]] T* find(const QString& name) const {
        return m_win->window->findChild<T*>(name);
    }
    [[nodiscard]] ImportHeaderStep* headerStep() const;
    [[nodiscard]] ImportColumnsStep* columnsStep() const;
    [[nodiscard]] ImportCheckStep* checkStep() const;
    [[nodiscard]] QString primaryText() const;
    [[nodiscard]] bool primaryEnabled() const;

    static void settle();
    // An xlsx workbook of named sheets, each a list of rows of text cells from column A.
    [[nodiscard]] static QByteArray workbook(const QList<std::pair<QString, QList<QStringList>>>& sheets);

    testsupport::TempDatabase m_db;
    FixedClock m_clock{QDateTime(kImportToday, QTime(10, 0))};
    std::unique_ptr<MedicineProvider> m_stock;
    std::shared_ptr<FakeFilePicker> m_files = std::make_shared<FakeFilePicker>();
    std::unique_ptr<formtest::FormWindow> m_win;
    QPointer<ImportWizardScreen> m_wizard;
    int m_paintThreads = 0;
};
