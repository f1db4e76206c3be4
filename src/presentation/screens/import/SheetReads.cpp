/*
 * Small readers over a SheetTable for the import wizard: rowLines joins the non-blank cell texts
 * of each of the first rows into one line, and cellText reads a single cell. Both pass every text
 * through ColumnGuesser::guessedText and ImportValues::text, so a cell reads the same either way.
 */
#include "presentation/screens/import/SheetReads.h"

#include "services/import/ColumnGuesser.h"
#include "services/import/ImportValues.h"

#include <algorithm>

namespace SheetReads {

int rowCount(const SheetTable& sheet) {
    return int(sheet.rows.size());
}

QStringList rowLines(const SheetTable& sheet, int rows, const QString& separator, qsizetype atMost) {
    QStringList lines;
    BlankTextCheck blanks;
    // Rows past the sheet's end are not produced, so the list can be shorter than `rows`.
    for (int r = 0; r < std::min(rows, rowCount(sheet)); ++r) {
        const SheetRow& cells = sheet.rows.at(r);
        QString line;
        bool first = true;
        // The length is checked before each cell, so a line can pass atMost by the last cell's
        // text before it stops.
        for (qsizetype k = 0; k < cells.storedCount() && line.size() <= atMost; ++k) {
            if (!blanks.isData(cells.storedCell(k)))
                continue;
            if (!first)
                line += separator;
            first = false;
            line += ImportValues::text(ColumnGuesser::guessedText(cells.storedCell(k)));
        }
        lines << line;
    }
    return lines;
}

QString cellText(const SheetTable& sheet, int row, int column) {
    // A row outside the sheet or a negative column reads as empty; so does a column past that
    // row's cells.
    if (row < 0 || row >= sheet.rows.size() || column < 0)
        return {};
    const SheetRow& cells = sheet.rows.at(row);
    return column < cells.size() ? ImportValues::text(ColumnGuesser::guessedText(cells.at(column)))
                                 : QString();
}

} // namespace SheetReads
