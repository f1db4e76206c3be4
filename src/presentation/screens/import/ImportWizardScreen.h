#pragma once

#include "data/models/StockImportResult.h"
#include "presentation/screens/import/ColumnChoices.h"
#include "presentation/screens/import/ImportRowFilter.h"
#include "presentation/screens/import/PickSpreadsheet.h"
#include "presentation/widgets/PopGuard.h"
#include "services/import/ImportField.h"
#include "services/import/ImportPlan.h"
#include "services/import/ImportSettings.h"
#include "services/import/ImportValues.h"
#include "services/import/SheetTable.h"
#include "services/import/SpreadsheetReadWorker.h"
#include "services/import/StockImportPlanWorker.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <stop_token>

class AppBar;
class Clock;
class KitButton;
class MedicineProvider;
class QProgressBar;
class QVBoxLayout;
class WizardStepBar;

// Brings stock in from a spreadsheet: choose a file, find the row with the column names, match the
// columns, check every planned row, then save and see the result. Nothing is written before the user
// confirms on the check step. The file is read and the rows are planned on background workers with
// plain records; an answer is applied only while the screen exists, and a plan only when it belongs to
// the latest run (runId grows with every run and every Back). The header row, the columns and the
// date order are guessed on a worker too (with the read for the first sheet), so nothing that grows
// with the sheet's cells runs on the UI thread; a guess that fails is told as a file that could not be
// read. Closing the screen, going back and
// picking another file also stop the read or plan under way on its worker, so none runs on for
// nothing. Saving goes through the stock view in one transaction, its progress driving the bar.
//
// The screen holds the wizard's state and its operations; the step views (ImportFileStep and the
// others) show the state and call the operations. The screen closes only from the file and done steps:
// a close request (back arrow, Escape) on header, columns or check goes back a step, and is refused while
// saving.
//
// Object names for tests: "stepBar", "busyLine", "bottomBar", "primaryButton", "backButton"; each view
// names its own controls.
class ImportWizardScreen : public QWidget, public PopGuard {
    Q_OBJECT
public:
    enum class Step { file, header, columns, check, saving, done };
    using Filter = ImportRowFilter::Filter;

    // The units offered for rows without one, in this order.
    static const QStringList& units();

    ImportWizardScreen(PickFile pickFile, MedicineProvider& stock, const Clock& clock,
                       QWidget* parent = nullptr);
    ~ImportWizardScreen() override;

    [[nodiscard]] bool mayPop() override;

    // The state.
    [[nodiscard]] Step step() const { return m_step; }
    [[nodiscard]] bool busy() const { return m_reading || m_guessing || m_planning; }
    [[nodiscard]] const std::optional<QString>& error() const { return m_error; }
    [[nodiscard]] const QString& fileName() const { return m_fileName; }
    [[nodiscard]] const QList<SheetTable>& sheets() const { return m_sheets; }
    // The rows with data of each sheet, counted once when the file is read.
    [[nodiscard]] const QList<int>& sheetDataRows() const { return m_sheetDataRows; }
    [[nodiscard]] int sheetIndex() const { return m_sheetIndex; }
    // The current sheet; an empty one before a file is read.
    [[nodiscard]] const SheetTable& sheet() const;
    [[nodiscard]] int headerRow() const { return m_headerRow; }
    [[nodiscard]] const ColumnMap& columns() const { return m_columns; }
    [[nodiscard]] DateOrder dateOrder() const { return m_dateOrder; }
    [[nodiscard]] const QString& defaultUnit() const { return m_defaultUnit; }
    [[nodiscard]] DuplicatePolicy duplicatePolicy() const { return m_duplicatePolicy; }
    [[nodiscard]] bool skipZeroQuantity() const { return m_skipZeroQuantity; }
    [[nodiscard]] const std::optional<ImportPlan>& plan() const { return m_plan; }
    [[nodiscard]] Filter filter() const { return m_filter; }
    [[nodiscard]] int runId() const { return m_runId; }
    [[nodiscard]] int savedRows() const { return m_savedRows; }
    [[nodiscard]] int totalRows() const { return m_totalRows; }
    [[nodiscard]] const std::optional<StockImportResult>& result() const { return m_result; }
    // Grows each time a file is read, so views made for an earlier file are made again.
    [[nodiscard]] int fileGeneration() const { return m_fileGeneration; }
    // Grows each time a plan is stored, so the check step knows when to show new rows.
    [[nodiscard]] int planGeneration() const { return m_planGeneration; }

    // What the views show.
    // The columns offered for the current sheet and header row (made when those were chosen).
    [[nodiscard]] const ColumnChoices& columnChoices() const { return m_columnChoices; }
    // The file name and, when the file has more than one sheet, the sheet's name, joined by " · ".
    [[nodiscard]] QString fileLabel() const;
    // The required fields without a column, in declared order.
    [[nodiscard]] QList<ImportField> missingFields() const;
    // Plan rows less skipped rows; 0 without a plan.
    [[nodiscard]] int importCount() const;
    [[nodiscard]] QString primaryLabel() const;
    [[nodiscard]] bool primaryEnabled() const;
    [[nodiscard]] static QString stepTitle(Step step);

    // The operations, run by the controls; public for tests.
    QCoro::Task<> pickFile();
    // Both guess the columns (and for a sheet its header row) on a worker, busy until the guess comes.
    void selectSheet(int index);
    void setHeaderRow(int index);
    // Gives the field the column (taking it from any field that had it); none takes the field's away.
    // For a date field the date order is guessed again.
    void setColumn(ImportField field, std::optional<int> column);
    // Guesses the order of the dates in the expiry and mfg columns on a worker, busy until it comes.
    void detectDateOrder();
    void setDateOrder(DateOrder order);
    void setDefaultUnit(const QString& unit);
    // "Match columns": the guesses were made with the sheet and the header row; pressed while they are
    // still made, the columns step comes with them.
    void matchColumns();
    // Plans the rows on a worker; the answer of the latest run shows the check step.
    QCoro::Task<> check();
    void setDuplicatePolicy(DuplicatePolicy policy);
    void setSkipZeroQuantity(bool skip);
    void setFilter(Filter filter);
    // Saves the plan's stock rows through the stock view.
    QCoro::Task<> importRows();
    void back();
    void restart();

    [[nodiscard]] ImportSettings settings() const;

    // What the planning runs call on their worker; StockImportPlanner::plan unless a test sets another.
    void setPlanFunction(StockImportPlanFunction plan) { m_planFunction = std::move(plan); }
    // What reads a picked file on the worker; readSpreadsheetFile unless a test sets another.
    void setReadFunction(SpreadsheetReadCall read) { m_readFunction = std::move(read); }
    // What makes the guesses on the worker; makeSheetGuess's own unless a test sets another.
    void setGuessFunction(SheetGuessFunction guess) { m_guessFunction = std::move(guess); }

private:
    // Shows the state: the frame and the current step's view.
    void refresh();
    void refreshFrame();
    void refreshBottomBar();
    [[nodiscard]] QWidget* makeView();
    void replaceView(QWidget* view);
    void setProgress(int done, int total);
    void toast(const QString& text);
    void runPrimary();
    void runSecondary();
    // Asks the read, the guess and the planning run under way, if any, to stop: their answers are not
    // wanted.
    void stopWork();
    // Lets go of the file's sheets, freed on a worker.
    void releaseSheets();
    // Guesses the current sheet's columns, with `headerRow` or the header row guessed too, or with
    // `dateColumns` only the order of their dates, on a worker; the latest guess is applied when it
    // comes.
    QCoro::Task<> guess(std::optional<int> headerRow, std::optional<ColumnMap> dateColumns);
    void applyGuess(const SheetGuess& guess);
    // A guess failed otherwise than by a stop: back to the file step, told as a file not read.
    void guessFailed(const QString& failure);

    PickFile m_pickFile;
    StockImportPlanFunction m_planFunction;
    SpreadsheetReadCall m_readFunction;
    SheetGuessFunction m_guessFunction;
    // Each read and each planning run gets a token of these; a stop ends it within a few
    // milliseconds on its worker.
    std::stop_source m_readStop;
    std::stop_source m_guessStop;
    std::stop_source m_planStop;
    MedicineProvider& m_stock;
    const Clock& m_clock;

    Step m_step = Step::file;
    // A file read, a guess or a planning run under way (busy()); the last two may overlap on the columns
    // step.
    bool m_reading = false;
    bool m_guessing = false;
    bool m_planning = false;
    std::optional<QString> m_error;
    QString m_fileName;
    QList<SheetTable> m_sheets;
    QList<int> m_sheetDataRows;
    int m_sheetIndex = 0;
    int m_headerRow = -1;
    ColumnMap m_columns;
    DateOrder m_dateOrder = DateOrder::dayFirst;
    QString m_defaultUnit = QStringLiteral("Tablets");
    DuplicatePolicy m_duplicatePolicy = DuplicatePolicy::skip;
    bool m_skipZeroQuantity = true;
    std::optional<ImportPlan> m_plan;
    Filter m_filter = Filter::all;
    int m_runId = 0;
    // Grows with every guess and every Back; an older guess's answer is dropped.
    int m_guessRun = 0;
    // "Match columns" was pressed while a guess was made: its answer shows the columns step.
    bool m_matchWhenGuessed = false;
    int m_savedRows = 0;
    int m_totalRows = 0;
    std::optional<StockImportResult> m_result;
    int m_fileGeneration = 0;
    int m_planGeneration = 0;
    ColumnChoices m_columnChoices;

    // What the current view was made for; another key makes it again.
    struct ViewKey {
        Step step = Step::file;
        int fileGeneration = -1;
        int sheetIndex = -1;
        int headerRow = -2;
        bool operator==(const ViewKey&) const = default;
    };
    ViewKey m_viewKey;
    AppBar* m_appBar;
    WizardStepBar* m_stepBar;
    QWidget* m_stepBox;
    QProgressBar* m_busyLine;
    QVBoxLayout* m_body;
    QWidget* m_view = nullptr;
    QWidget* m_bottomBar;
    KitButton* m_backButton;
    KitButton* m_primaryButton;
    KitButton* m_chooseButton;
    QWidget* m_backSlot;
};
