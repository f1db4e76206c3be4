#include "presentation/screens/import/SheetReads.h"

#include "services/import/ColumnGuesser.h"
#include "services/import/ImportValues.h"

#include <algorithm>

namespace SheetReads {

int rowCount(const SheetTable& sheet) {
    return int(sheet.rows.size());
}

QStringList rowTexts(const SheetTable& sheet, int row) {
    QStringList texts;
    if (row < 0 || row >= sheet.rows.size())
        return texts;
    const SheetRow& cells = sheet.rows.at(row);
    // A text that many cells share is looked at once.
    BlankTextCheck blanks;
    for (qsizetype k = 0; k < cells.storedCount(); ++k) {
        if (blanks.isData(cells.storedCell(k)))
            texts << ImportValues::text(ColumnGuesser::guessedText(cells.storedCell(k)));
    }
    return texts;
}

QString cellText(const SheetTable& sheet, int row, int column) {
    if (row < 0 || row >= sheet.rows.size() || column < 0)
        return {};
    const SheetRow& cells = sheet.rows.at(row);
    return column < cells.size() ? ImportValues::text(ColumnGuesser::guessedText(cells.at(column)))
                                 : QString();
}

} // namespace SheetReads
