#include "presentation/screens/import/SheetReads.h"

#include "services/import/ImportValues.h"

#include <algorithm>

namespace {

bool isDataCell(const CellValue& cell) {
    if (std::holds_alternative<std::monostate>(cell))
        return false;
    if (const QString* text = std::get_if<QString>(&cell))
        return !std::all_of(text->cbegin(), text->cend(), &ImportValues::isBlank);
    return true;
}

} // namespace

namespace SheetReads {

int rowCount(const SheetTable& sheet) {
    return int(sheet.rows.size());
}

QStringList rowTexts(const SheetTable& sheet, int row) {
    QStringList texts;
    if (row < 0 || row >= sheet.rows.size())
        return texts;
    const SheetRow& cells = sheet.rows.at(row);
    for (qsizetype k = 0; k < cells.storedCount(); ++k) {
        if (isDataCell(cells.storedCell(k)))
            texts << ImportValues::text(cells.storedCell(k));
    }
    return texts;
}

QString cellText(const SheetTable& sheet, int row, int column) {
    if (row < 0 || row >= sheet.rows.size() || column < 0)
        return {};
    const SheetRow& cells = sheet.rows.at(row);
    return column < cells.size() ? ImportValues::text(cells.at(column)) : QString();
}

int columnCount(const SheetTable& sheet) {
    qsizetype longest = 0;
    for (const SheetRow& cells : sheet.rows)
        longest = std::max(longest, cells.size());
    return int(longest);
}

} // namespace SheetReads
