#pragma once

#include "services/import/ColumnGuesser.h"
#include "services/import/SheetBudget.h"
#include "services/import/SheetTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

// What a background read of a picked file takes and gives back: plain records, so the worker
// shares nothing with the screen.
struct SpreadsheetReadRequest {
    QByteArray bytes;
    QString fileName;
    // When set, the file is read from here (SpreadsheetReader::readFile) and `bytes` is unused.
    QString path;
    // The caps of the read, with the stop token of the screen that asked for it.
    SheetLimits limits = {};
};

struct SpreadsheetReadAnswer {
    // A sentence for the user when the file could not be read; empty otherwise.
    QString error;
    // At least one table when there is no error; from a background read only those with a row of
    // data, so none when no sheet has one.
    QList<SheetTable> sheets;
    // The rows with data of each sheet (SheetTable::dataRowCount), counted on the worker once for each
    // part however many sheets name it.
    QList<int> dataRows;
    // The guesses for the first sheet with data, the one the wizard shows first; none when no sheet
    // has data.
    std::optional<SheetGuess> firstGuess;
    // The read was asked to stop and ended early: nothing of it is for the screen.
    bool stopped = false;
};

using SpreadsheetReadFunction = QList<SheetTable> (*)(const QByteArray& bytes, const QString& fileName);

// Reads the file on the calling thread, counts the rows with data of its sheets and guesses the first
// sheet with data, all from the one budget of the request's limits; never throws: a refusal becomes its
// own sentence, any other failure "This file could not be read.". `read` is SpreadsheetReader::read but
// for tests; it reads the bytes of a request without a path.
[[nodiscard]] SpreadsheetReadAnswer readSpreadsheetFile(const SpreadsheetReadRequest& request,
                                                        SpreadsheetReadFunction read = nullptr);

// readSpreadsheetFile on a thread of the background pool, awaited without blocking the event loop; as
// below, only the sheets with a row of data stay.
[[nodiscard]] QCoro::Task<SpreadsheetReadAnswer>
readSpreadsheetInBackground(SpreadsheetReadRequest request, SpreadsheetReadFunction read = nullptr);

// How a screen has a picked file read: readSpreadsheetFile but for tests.
using SpreadsheetReadCall = std::function<SpreadsheetReadAnswer(const SpreadsheetReadRequest& request)>;

// `read` (readSpreadsheetFile when empty) on a thread of the background pool; of its answer only the
// sheets with a row of data stay (with their counts), in file order.
[[nodiscard]] QCoro::Task<SpreadsheetReadAnswer> readSpreadsheetInBackground(SpreadsheetReadRequest request,
                                                                             SpreadsheetReadCall read);

// What the wizard has guessed on a worker: for a sheet chosen or a header row set, everything
// (ColumnGuesser::guessSheet, with `headerRow` or the header row guessed too); for a date column
// chosen, only the order of the dates in `dateColumns` below `headerRow` (ColumnGuesser::guessDateOrder),
// the guess's dateOrder.
struct SheetGuessRequest {
    SheetTable table;
    std::optional<int> headerRow;
    std::optional<ColumnMap> dateColumns;
    // The caps of the guess (a table's guess is bounded by what the table holds), with the stop token
    // of the screen that asked for it.
    SheetLimits limits = {};
};

struct SheetGuessAnswer {
    // None when the guess was asked to stop or failed.
    std::optional<SheetGuess> guess;
    // Why the guess failed, for the log; empty otherwise.
    QString failure;
};

// How a screen has its guesses made: makeSheetGuess's own but for tests.
using SheetGuessFunction = std::function<SheetGuess(const SheetGuessRequest& request, SheetBudget& budget)>;

// The guess the request asks for, within its caps; never throws. Past the steps a file may take it is
// a guess of nothing, which the user completes; asked to stop, none; any other failure is told.
[[nodiscard]] SheetGuessAnswer makeSheetGuess(const SheetGuessRequest& request,
                                              const SheetGuessFunction& guess = {});

// makeSheetGuess on a thread of the background pool, awaited without blocking the event loop.
[[nodiscard]] QCoro::Task<SheetGuessAnswer> guessSheetInBackground(SheetGuessRequest request,
                                                                   SheetGuessFunction guess = {});
