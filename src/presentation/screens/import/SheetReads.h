#pragma once

#include "services/import/SheetTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the import wizard reads of a sheet besides the column guesses: the only place in the wizard
// that walks a SheetTable's rows (the values below the header come from ColumnGuesser::sampleColumns,
// and the rows with data are counted on the reading worker). Each function reads each stored cell at
// most once, so even the widest sheet the reader keeps (100,000 rows of 500 columns) is read in one pass.
namespace SheetReads {

[[nodiscard]] int rowCount(const SheetTable& sheet);
// The texts (ImportValues::text) of the row's cells that are not empty after trimming, in column order.
[[nodiscard]] QStringList rowTexts(const SheetTable& sheet, int row);
// The text of one cell; empty outside the sheet.
[[nodiscard]] QString cellText(const SheetTable& sheet, int row, int column);
// The number of cells of the longest row.
[[nodiscard]] int columnCount(const SheetTable& sheet);

} // namespace SheetReads
