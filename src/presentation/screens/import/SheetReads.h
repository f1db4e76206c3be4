#pragma once

#include "services/import/SheetTable.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the import wizard reads of a sheet on the UI thread besides the column guesses: single rows and
// cells (the values below the header come with the guess, and the rows with data are counted on the
// reading worker). A text is read to its first few hundred characters (ColumnGuesser::guessedText),
// so no cell, however long its text, costs more than a short one.
namespace SheetReads {

[[nodiscard]] int rowCount(const SheetTable& sheet);
// The texts (ImportValues::text, cut) of the row's cells that are not empty after trimming, in column order.
[[nodiscard]] QStringList rowTexts(const SheetTable& sheet, int row);
// The text of one cell, cut; empty outside the sheet.
[[nodiscard]] QString cellText(const SheetTable& sheet, int row, int column);

} // namespace SheetReads
