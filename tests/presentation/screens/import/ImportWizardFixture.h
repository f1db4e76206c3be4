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

private:
    std::shared_ptr<QSemaphore> m_gate;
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
