/*
 * Reads one spreadsheet under a single SheetBudget, counts each sheet's rows with data and guesses
 * the columns of the first sheet that has any, turning refusals, stops and failures into answers
 * rather than exceptions. The background variants run this on backgroundPool through QtConcurrent
 * and await it, dropping the sheets without data there. makeSheetGuess makes later guesses for a
 * chosen sheet under a budget of its own.
 */
#include "services/import/SpreadsheetReadWorker.h"

#include "core/BackgroundPool.h"
#include "services/import/ImportFileException.h"
#include "services/import/SpreadsheetReader.h"

#include <QtConcurrent>

#include <QCoro/QCoroFuture>

#include <QDebug>

#include <algorithm>

namespace {

// The rows with data of each sheet, each part's rows counted once: sheets that name one part share
// its list of rows.
QList<int> dataRowsOf(const QList<SheetTable>& sheets, SheetBudget& budget) {
    QList<int> counts;
    counts.reserve(sheets.size());
    // Sheets that share one implicitly shared list have the same data pointer, so its rows are
    // counted and charged once.
    QHash<const SheetRow*, int> counted;
    for (const SheetTable& sheet : sheets) {
        // Every sheet costs a step, even an empty one.
        budget.takeSteps(1);
        if (sheet.rows.isEmpty()) {
            counts.append(0);
            continue;
        }
        auto known = counted.constFind(sheet.rows.constData());
        if (known == counted.cend())
            known = counted.insert(sheet.rows.constData(), SheetTable::dataRowCount(sheet.rows, &budget));
        counts.append(*known);
    }
    return counts;
}

// Only the sheets with a row of data, and their counts, stay; the guess was made for the first of them.
// A workbook may name up to a thousand sheets, so this is done here, not where the answer is taken.
void keepSheetsWithData(SpreadsheetReadAnswer& answer) {
    // Sheets past the shorter list are dropped too; when every sheet has a positive count the
    // answer is left untouched. Counts {0, 12, 3} keep the second and third sheets with {12, 3}.
    const qsizetype counted = std::min(answer.sheets.size(), answer.dataRows.size());
    const bool allKept =
        counted == answer.sheets.size() && counted == answer.dataRows.size() &&
        std::all_of(answer.dataRows.cbegin(), answer.dataRows.cend(), [](int rows) { return rows > 0; });
    if (allKept)
        return;
    QList<SheetTable> sheets;
    QList<int> dataRows;
    for (qsizetype s = 0; s < counted; ++s) {
        if (answer.dataRows.at(s) > 0) {
            sheets.append(std::move(answer.sheets[s]));
            dataRows.append(answer.dataRows.at(s));
        }
    }
    answer.sheets = std::move(sheets);
    answer.dataRows = std::move(dataRows);
}

} // namespace

SpreadsheetReadAnswer readSpreadsheetFile(const SpreadsheetReadRequest& request,
                                          SpreadsheetReadFunction read) {
    try {
        SpreadsheetReadAnswer answer;
        // The read, the counting and the guess draw on this one budget, so their steps add up
        // against one cap.
        SheetBudget budget(request.limits);
        if (!request.path.isEmpty())
            answer.sheets = SpreadsheetReader::readFile(request.path, request.fileName, budget);
        else if (read)
            answer.sheets = read(request.bytes, request.fileName);
        else
            answer.sheets = SpreadsheetReader::read(request.bytes, request.fileName, budget);
        answer.dataRows = dataRowsOf(answer.sheets, budget);
        // The guess goes to the first sheet with data, which keepSheetsWithData, keeping the
        // order, leaves first.
        for (qsizetype s = 0; s < answer.sheets.size(); ++s) {
            if (answer.dataRows.at(s) > 0) {
                answer.firstGuess = ColumnGuesser::guessSheet(answer.sheets.at(s), std::nullopt, &budget);
                break;
            }
        }
        return answer;
    } catch (const ImportFileException& refusal) {
        return {refusal.message(), {}, {}, {}, false};
    } catch (const WorkStopped&) {
        return {QString(), {}, {}, {}, true};
    } catch (const std::exception& failure) {
        qWarning().noquote() << "[Import] reading" << request.fileName << "failed:" << failure.what();
    } catch (...) {
        qWarning().noquote() << "[Import] reading" << request.fileName << "failed";
    }
    return {QStringLiteral("This file could not be read."), {}, {}, {}, false};
}

QCoro::Task<SpreadsheetReadAnswer> readSpreadsheetInBackground(SpreadsheetReadRequest request,
                                                               SpreadsheetReadFunction read) {
    SpreadsheetReadCall call = [read](const SpreadsheetReadRequest& input) {
        return readSpreadsheetFile(input, read);
    };
    return readSpreadsheetInBackground(std::move(request), std::move(call));
}

QCoro::Task<SpreadsheetReadAnswer> readSpreadsheetInBackground(SpreadsheetReadRequest request,
                                                               SpreadsheetReadCall read) {
    if (!read)
        read = [](const SpreadsheetReadRequest& input) {
            return readSpreadsheetFile(input);
        };
    // The filtering runs in the pooled task with the read, so the answer is trimmed before it is
    // awaited.
    const auto readAndKeep = [](const SpreadsheetReadCall& call, const SpreadsheetReadRequest& input) {
        SpreadsheetReadAnswer answer = call(input);
        keepSheetsWithData(answer);
        return answer;
    };
    // The future is made in its own statement: temporaries inside a co_await expression are not
    // safe with every compiler we build on.
    QFuture<SpreadsheetReadAnswer> work =
        QtConcurrent::run(&backgroundPool(), readAndKeep, std::move(read), std::move(request));
    co_return co_await work;
}

SheetGuessAnswer makeSheetGuess(const SheetGuessRequest& request, const SheetGuessFunction& guess) {
    try {
        SheetBudget budget(request.limits);
        if (guess)
            return {guess(request, budget), {}};
        // With dateColumns set only the date order is guessed, -1 standing for no header row.
        if (!request.dateColumns)
            return {ColumnGuesser::guessSheet(request.table, request.headerRow, &budget), {}};
        SheetGuess dates;
        dates.headerRow = request.headerRow.value_or(-1);
        dates.dateOrder =
            ColumnGuesser::guessDateOrder(request.table, dates.headerRow, *request.dateColumns, &budget);
        return {std::move(dates), {}};
    } catch (const WorkStopped&) {
        return {};
    } catch (const ImportFileException&) {
        // Past the steps a file may take: a guess of nothing, which the user completes.
        SheetGuess empty;
        empty.headerRow = request.headerRow.value_or(-1);
        return {std::move(empty), {}};
    } catch (const std::exception& failure) {
        return {std::nullopt, QString::fromUtf8(failure.what())};
    } catch (...) {
        return {std::nullopt, QStringLiteral("unknown error")};
    }
}

QCoro::Task<SheetGuessAnswer> guessSheetInBackground(SheetGuessRequest request, SheetGuessFunction guess) {
    QFuture<SheetGuessAnswer> work = QtConcurrent::run(
        &backgroundPool(),
        [guess = std::move(guess)](const SheetGuessRequest& input) { return makeSheetGuess(input, guess); },
        std::move(request));
    co_return co_await work;
}
