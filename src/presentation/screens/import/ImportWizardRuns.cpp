// The wizard's operations that wait: reading a picked file, planning the rows and saving them.
#include "presentation/screens/import/ImportWizardScreen.h"

#include "services/import/ImportFileException.h"
#include "services/import/SpreadsheetReadWorker.h"
#include "services/import/StockImportPlanWorker.h"
#include "state/MedicineProvider.h"

#include <QDebug>
#include <QPointer>

#include <exception>

QCoro::Task<> ImportWizardScreen::pickFile() {
    if (busy())
        co_return;
    m_reading = true;
    m_error.reset();
    m_matchWhenGuessed = false;
    // Whatever still works for an earlier file stops.
    stopWork();
    refresh();
    const QPointer<ImportWizardScreen> self(this);

    bool cancelled = false;
    std::optional<QString> error;
    QString name;
    SpreadsheetReadAnswer answer;
    try {
        QCoro::Task<std::optional<PickedSpreadsheet>> picking = m_pickFile(this);
        std::optional<PickedSpreadsheet> picked = co_await std::move(picking);
        if (!self)
            co_return;
        if (!picked) {
            cancelled = true;
        } else {
            name = picked->name;
            SpreadsheetReadRequest request{QByteArray(), picked->name, picked->path};
            request.limits.stop = m_readStop.get_token();
            SpreadsheetReadCall read = m_readFunction;
            QCoro::Task<SpreadsheetReadAnswer> reading =
                readSpreadsheetInBackground(std::move(request), std::move(read));
            answer = co_await std::move(reading);
            if (!self)
                co_return;
            // A read asked to stop shows nothing of its file, as a cancelled pick.
            if (answer.stopped)
                cancelled = true;
            else if (!answer.error.isEmpty())
                error = answer.error;
        }
    } catch (const ImportFileException& refusal) {
        error = refusal.message();
    } catch (const std::exception& failure) {
        qWarning().noquote() << "[Import] could not open the file:" << failure.what();
        error = QStringLiteral("This file could not be opened.");
    } catch (...) {
        qWarning().noquote() << "[Import] could not open the file: unknown error";
        error = QStringLiteral("This file could not be opened.");
    }
    if (!self)
        co_return;
    m_reading = false;
    if (cancelled) {
        refresh();
        co_return;
    }
    // The worker kept only the sheets with data and counted their rows: neither a large sheet nor a
    // workbook of many sheets is walked here.
    if (error || answer.sheets.isEmpty()) {
        m_error = error.value_or(QStringLiteral("This file has no rows to import."));
        refresh();
        co_return;
    }
    m_fileName = name;
    releaseSheets();
    m_sheets = std::move(answer.sheets);
    m_sheetDataRows = std::move(answer.dataRows);
    ++m_fileGeneration;
    m_step = Step::header;
    m_sheetIndex = 0;
    // The worker guessed the first sheet with data, the first one kept, as it read the file.
    if (answer.firstGuess) {
        ++m_guessRun;
        applyGuess(*answer.firstGuess);
    } else {
        selectSheet(0);
    }
}

QCoro::Task<> ImportWizardScreen::guess(std::optional<int> headerRow, std::optional<ColumnMap> dateColumns) {
    const int run = ++m_guessRun;
    m_guessing = true;
    // A guess still under way is of no use any more.
    m_guessStop.request_stop();
    m_guessStop = std::stop_source();
    refresh();
    const QPointer<ImportWizardScreen> self(this);
    const bool datesOnly = dateColumns.has_value();
    SheetGuessRequest request{sheet(), headerRow, std::move(dateColumns), {}};
    request.limits.stop = m_guessStop.get_token();
    SheetGuessFunction guessing = m_guessFunction;
    QCoro::Task<SheetGuessAnswer> work = guessSheetInBackground(std::move(request), std::move(guessing));
    SheetGuessAnswer answer;
    try {
        answer = co_await std::move(work);
    } catch (const std::exception& failure) {
        answer.failure = QString::fromUtf8(failure.what());
    } catch (...) {
        answer.failure = QStringLiteral("unknown error");
    }
    if (!self || m_guessRun != run)
        co_return;
    m_guessing = false;
    const bool toColumns = std::exchange(m_matchWhenGuessed, false);
    if (!answer.guess) {
        if (!answer.failure.isEmpty())
            guessFailed(answer.failure);
        else
            refresh();
        co_return;
    }
    if (datesOnly) {
        m_dateOrder = answer.guess->dateOrder;
        refresh();
        co_return;
    }
    if (toColumns && m_step == Step::header)
        m_step = Step::columns;
    applyGuess(*answer.guess);
}

void ImportWizardScreen::guessFailed(const QString& failure) {
    // What the guess was made on could not be worked through: the file is told apart as one that
    // could not be read, and its sheets are let go.
    qWarning().noquote() << "[Import] guessing the columns failed:" << failure;
    // A plan of its rows is of no use either.
    ++m_runId;
    m_planStop.request_stop();
    m_planning = false;
    m_matchWhenGuessed = false;
    m_error = QStringLiteral("This file could not be read.");
    m_step = Step::file;
    m_fileName.clear();
    releaseSheets();
    refresh();
}

QCoro::Task<> ImportWizardScreen::check() {
    const int run = ++m_runId;
    m_planning = true;
    // A run still under way is of no use any more.
    m_planStop.request_stop();
    m_planStop = std::stop_source();
    refresh();
    const QPointer<ImportWizardScreen> self(this);
    // The stock as it is now, in product order: a change made while the run works is not seen by it.
    StockImportPlanRequest request{settings(), sheet(), m_stock.medicines(), &m_clock,
                                   m_planStop.get_token()};
    StockImportPlanFunction plan = m_planFunction;
    QCoro::Task<StockImportPlanAnswer> planning =
        planStockImportInBackground(std::move(request), std::move(plan));
    StockImportPlanAnswer answer = co_await std::move(planning);
    if (!self || m_runId != run)
        co_return;
    m_planning = false;
    if (!answer.plan) {
        qWarning().noquote() << "[Import] check failed:" << answer.failure;
        toast(QStringLiteral("Could not check the rows. Please try again."));
        refresh();
        co_return;
    }
    m_plan = std::move(answer.plan);
    ++m_planGeneration;
    m_step = Step::check;
    refresh();
}

QCoro::Task<> ImportWizardScreen::importRows() {
    if (!m_plan || m_plan->stockRows.empty() || busy() || m_step != Step::check)
        co_return;
    m_step = Step::saving;
    m_savedRows = 0;
    m_totalRows = int(m_plan->stockRows.size());
    refresh();
    const QPointer<ImportWizardScreen> self(this);
    std::vector<StockImportRow> rows = m_plan->stockRows;
    MedicineRepository::Progress progress = [self](int done, int total) {
        if (self)
            self->setProgress(done, total);
    };
    std::optional<StockImportResult> result;
    try {
        QCoro::Task<StockImportResult> saving = m_stock.importStock(std::move(rows), std::move(progress));
        result = co_await std::move(saving);
    } catch (const std::exception& failure) {
        qWarning().noquote() << "[Import] save failed:" << failure.what();
    } catch (...) {
        qWarning().noquote() << "[Import] save failed: unknown error";
    }
    if (!self)
        co_return;
    if (!result) {
        m_step = Step::check;
        toast(QStringLiteral("Import failed and nothing was saved. Please try again."));
        refresh();
        co_return;
    }
    m_result = result;
    m_step = Step::done;
    refresh();
}
