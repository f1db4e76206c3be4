#pragma once

#include "services/import/CellValue.h"

#include <QList>
#include <QString>

// A row of cells: element j is column j (column A is 0). The row ends at its last stored cell, so
// rows differ in length; a missing cell before the last one is none.
using SheetRow = QList<CellValue>;

// One sheet of a read file. Element i of `rows` is sheet row i + 1; a sheet row without stored cells
// is an empty row. The lists are implicitly shared, so handing a table to a background worker or a
// planning run copies no cells; a table is built once by a reader and only read afterwards.
struct SheetTable {
    QString name;
    QList<SheetRow> rows;

    // True when a cell is neither none nor a text that is empty after trimming; numbers (0 too),
    // flags (false too) and dates count as data.
    [[nodiscard]] static bool rowHasData(const SheetRow& cells);

    friend bool operator==(const SheetTable&, const SheetTable&) = default;
};
