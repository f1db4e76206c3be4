#pragma once

#include "services/import/CellValue.h"
#include "services/import/ImportField.h"
#include "services/import/SheetBudget.h"
#include "services/import/SheetTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// Proposes which row of a sheet holds the column names and which column holds each ImportField, so
// the import wizard starts the user's column matching from a good guess. Header texts are scored
// against a built-in synonym list per field; headers that name a neighbouring concept (a free
// quantity, a supplier) are rejected; the values under a header are checked against the field's
// kind; fields take columns greedily by score. Pure static functions over constant tables. They
// look at the first 30 rows for the header, at the first 500 columns (all a sheet keeps) and at the
// values below the header once, cell by stored cell, so a guess costs what the sheet holds.
class ColumnGuesser {
public:
    ColumnGuesser() = delete;

    static constexpr int headerSearchRows = 30;
    static constexpr int defaultSamples = 30;
    static constexpr qsizetype maxColumns = SheetLimits::maxColumns;
    // While guessing, a longer text is neither taken for a column name nor read as a number, date
    // or quantity (no real one comes near), so long texts cannot slow a guess down.
    static constexpr qsizetype longestGuessedText = 100;

    // The row index of the header row, or -1 when the sheet starts with data or is empty.
    [[nodiscard]] static int guessHeaderRow(const SheetTable& table);

    // A column per field, no column shared; empty when headerRow is outside the sheet.
    [[nodiscard]] static ColumnMap guessColumns(const SheetTable& table, int headerRow);

    // 0 for no match, 50 to 149 for a partial match, 165 to 200 for an exact one.
    [[nodiscard]] static int headerScore(ImportField field, const QString& header);

    // The first `max` values below the header row in the column, skipping none and blank texts.
    [[nodiscard]] static QList<CellValue> sampleValues(const SheetTable& table, int headerRow, int column,
                                                       int max = defaultSamples);
    // sampleValues of columns 0 to `columns` - 1 at once, in one walk over the rows.
    [[nodiscard]] static QList<QList<CellValue>> sampleColumns(const SheetTable& table, int headerRow,
                                                               qsizetype columns, int max = defaultSamples);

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
                                                 const std::vector<bool>& wanted, int max);
    static int contentPenalty(ImportField field, const QList<CellValue>& samples);
    static std::optional<ImportField> bestField(const QString& header);
};
