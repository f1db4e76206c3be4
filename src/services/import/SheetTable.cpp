#include "services/import/SheetTable.h"

#include "services/import/ImportValues.h"

bool SheetTable::rowHasData(const SheetRow& cells) {
    for (const CellValue& cell : cells) {
        if (std::holds_alternative<std::monostate>(cell))
            continue;
        if (const QString* text = std::get_if<QString>(&cell); text && ImportValues::trimmed(*text).isEmpty())
            continue;
        return true;
    }
    return false;
}
