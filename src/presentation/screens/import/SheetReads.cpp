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
    for (const CellValue& cell : sheet.rows.at(row)) {
        if (isDataCell(cell))
            texts << ImportValues::text(cell);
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

QList<std::optional<CellValue>> firstValues(const SheetTable& sheet, int headerRow, int columnCount) {
    QList<std::optional<CellValue>> values(std::max(columnCount, 0));
    qsizetype missing = values.size();
    for (qsizetype r = std::max(headerRow + 1, 0); r < sheet.rows.size() && missing > 0; ++r) {
        const SheetRow& cells = sheet.rows.at(r);
        const qsizetype width = std::min(cells.size(), values.size());
        for (qsizetype c = 0; c < width; ++c) {
            if (!values.at(c) && isDataCell(cells.at(c))) {
                values[c] = cells.at(c);
                --missing;
            }
        }
    }
    return values;
}

} // namespace SheetReads
