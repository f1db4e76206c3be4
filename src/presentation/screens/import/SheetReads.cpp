#include "presentation/screens/import/SheetReads.h"

#include "services/import/ImportValues.h"

namespace {

bool isDataCell(const CellValue& cell) {
    if (std::holds_alternative<std::monostate>(cell))
        return false;
    if (const QString* text = std::get_if<QString>(&cell))
        return !ImportValues::trimmed(*text).isEmpty();
    return true;
}

} // namespace

namespace SheetReads {

int rowCount(const SheetTable& sheet) {
    return int(sheet.rows.size());
}

bool rowHasData(const SheetTable& sheet, int row) {
    return row >= 0 && row < sheet.rows.size() && SheetTable::rowHasData(sheet.rows.at(row));
}

int dataRowCount(const SheetTable& sheet) {
    int count = 0;
    for (const SheetRow& cells : sheet.rows) {
        if (SheetTable::rowHasData(cells))
            ++count;
    }
    return count;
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
