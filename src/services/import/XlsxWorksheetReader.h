#pragma once

#include "services/import/SheetBudget.h"
#include "services/import/SheetTable.h"
#include "services/import/XlsxPackage.h"
#include "services/import/XlsxParts.h"

#include <QList>

// Reads the rows of a worksheet part in one pass over its XML events.
class XlsxWorksheetReader {
public:
    XlsxWorksheetReader() = delete;

    // Rows of a worksheet: element i is sheet row i + 1. Cells past row 100,000 or column 500 are
    // dropped; the cells and row slots kept and their own texts are taken from the budget, and every
    // cell seen takes a step. Reading stops at the first row past row 100,000 unless the rows before it
    // were out of order. Cells may come in any order, a row's cells sorted once when it is done, so
    // cells out of order cost what cells in order do.
    [[nodiscard]] static QList<SheetRow> rows(XlsxPart& part, const XlsxWorkbookData& workbook,
                                              const XlsxLimits& limits, SheetBudget& budget);
};
