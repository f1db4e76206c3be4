#pragma once

#include "services/import/CellValue.h"
#include "services/import/ImportField.h"
#include "services/import/ImportValues.h"
#include "services/import/SheetBudget.h"
#include "services/import/SheetTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// What the import wizard starts from once a sheet is chosen or its header row set: the header row,
// the column of each field, the order dates are written in, and the first value of every column below
// the header row (texts cut as the guesser cuts them), none for a column without one, up to the
// sheet's widest row.
struct SheetGuess {
    int headerRow = -1;
    ColumnMap columns;
    DateOrder dateOrder = DateOrder::dayFirst;
    QList<std::optional<CellValue>> firstValues;

    friend bool operator==(const SheetGuess&, const SheetGuess&) = default;
};

// Proposes which row of a sheet holds the column names and which column holds each ImportField, so
// the import wizard starts the user's column matching from a good guess. Header texts are scored
// against a built-in synonym list per field; headers that name a neighbouring concept (a free
// quantity, a supplier) are rejected; the values under a header are checked against the field's
// kind; fields take columns greedily by score. Pure static functions over constant tables. They
// look at the first 30 rows for the header, at the first 500 columns (all a sheet keeps) and at the
// values below the header once, cell by stored cell, so a guess costs what the sheet holds; of a
// text they read only its first few hundred characters (guessedText), so no cell costs more than a
// short one. Given a budget, every row and cell walked takes a step from it, every header text matched
// and every value read for its kind takes what that costs (by its characters), and a stop asked of it
// ends the guess.
class ColumnGuesser {
public:
    ColumnGuesser() = delete;

    static constexpr int headerSearchRows = 30;
    static constexpr int defaultSamples = 30;
    static constexpr qsizetype maxColumns = SheetLimits::maxColumns;
    static constexpr int dateSamples = 1000;
    // While guessing, a longer text is neither taken for a column name nor read as a number, date
    // or quantity (no real one comes near), so long texts cannot slow a guess down.
    static constexpr qsizetype longestGuessedText = 100;
    // The characters of a text a guess reads, and the values it hands on, at most.
    static constexpr qsizetype guessedCharacters = 256;

    // The row index of the header row, or -1 when the sheet starts with data or is empty.
    [[nodiscard]] static int guessHeaderRow(const SheetTable& table, SheetBudget* budget = nullptr);

    // A column per field, no column shared; empty when headerRow is outside the sheet.
    [[nodiscard]] static ColumnMap guessColumns(const SheetTable& table, int headerRow,
                                                SheetBudget* budget = nullptr);

    // The order of the dates in the expiry and mfg columns of `columns` (up to dateSamples values of
    // each below the header row).
    [[nodiscard]] static DateOrder guessDateOrder(const SheetTable& table, int headerRow,
                                                  const ColumnMap& columns, SheetBudget* budget = nullptr);

    // Everything the wizard guesses for a sheet: with `headerRow` its columns, without it the header
    // row first.
    [[nodiscard]] static SheetGuess guessSheet(const SheetTable& table, std::optional<int> headerRow,
                                               SheetBudget* budget = nullptr);

    // The value as a guess reads it: a text cut to its first guessedCharacters characters.
    [[nodiscard]] static CellValue guessedText(const CellValue& cell);

    // 0 for no match, 50 to 149 for a partial match, 165 to 200 for an exact one.
    [[nodiscard]] static int headerScore(ImportField field, const QString& header);

    // The first `max` values below the header row in the column, skipping none and blank texts;
    // texts cut to their first guessedCharacters characters.
    [[nodiscard]] static QList<CellValue> sampleValues(const SheetTable& table, int headerRow, int column,
                                                       int max = defaultSamples,
                                                       SheetBudget* budget = nullptr);
    // sampleValues of columns 0 to `columns` - 1 at once, in one walk over the rows.
    [[nodiscard]] static QList<QList<CellValue>> sampleColumns(const SheetTable& table, int headerRow,
                                                               qsizetype columns, int max = defaultSamples,
                                                               SheetBudget* budget = nullptr);

    // Lower-cased with everything but a-z and 0-9 removed: "Batch No." gives "batchno".
    [[nodiscard]] static QString compact(const QString& text);

    // Lower-cased a-z0-9 pieces, runs of one-letter pieces joined: "M.R.P." gives ["mrp"],
    // "B. No" gives ["b", "no"].
    [[nodiscard]] static QStringList words(const QString& text);

private:
    // headerScore of every field, by ImportField's index.
    static std::array<int, 13> scores(const QString& header);
    // Samples of the columns marked wanted; the others stay empty.
    static QList<QList<CellValue>> sampleColumns(const SheetTable& table, int headerRow,
                                                 const std::vector<bool>& wanted, int max,
                                                 SheetBudget* budget);
    // How many times contentPenalty reads each sample for the field (as a number, a date or a quantity).
    static int readingsPerSample(ImportField field);
    static int contentPenalty(ImportField field, const QList<CellValue>& samples);
    static std::optional<ImportField> bestField(const QString& header);
};
