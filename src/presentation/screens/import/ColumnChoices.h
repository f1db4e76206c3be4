#pragma once

#include "services/import/CellValue.h"
#include "services/import/SheetTable.h"

#include <QList>
#include <QString>

#include <optional>

// The columns the wizard offers for a sheet and a header row, made once when the sheet or the header
// row is chosen from the first value of each column below it, which the guess found on its worker
// (finding that a column is empty reads the whole sheet). A column is offered when it has a header
// text or a value below the header row; its item reads "B · Batch No" with a header text, else
// "Column B · e.g. 12/27".
class ColumnChoices {
public:
    struct Item {
        int column = 0;
        QString text;
    };

    ColumnChoices() = default;
    // `firstValues`: the first value of each column below the header row (SheetGuess::firstValues).
    ColumnChoices(const SheetTable& sheet, int headerRow, QList<std::optional<CellValue>> firstValues);

    [[nodiscard]] const QList<Item>& items() const { return m_items; }
    // The first value of the column below the header row, or none.
    [[nodiscard]] std::optional<CellValue> sample(int column) const;

    // The spreadsheet name of a 0-based column: A to Z, then AA, AB and so on.
    [[nodiscard]] static QString letters(int column);

private:
    QList<Item> m_items;
    QList<std::optional<CellValue>> m_samples;
};
