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
// For each of the sheet's first `rows` rows: the texts (ImportValues::text, cut) of its cells that are
// not empty after trimming, in column order, joined by `separator`, empty for a row without data. A
// line ends once it holds more than `atMost` characters, since no more of it is shown (a row of 500
// long texts would otherwise make a line of 100,000 characters), and a long text that many rows share
// is looked at once.
[[nodiscard]] QStringList rowLines(const SheetTable& sheet, int rows, const QString& separator,
                                   qsizetype atMost);
// The text of one cell, cut; empty outside the sheet.
[[nodiscard]] QString cellText(const SheetTable& sheet, int row, int column);

} // namespace SheetReads
