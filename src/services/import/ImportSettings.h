#pragma once

#include "services/import/ImportField.h"
#include "services/import/ImportValues.h"

#include <QString>

// What happens to a row whose medicine and batch already exist, in stock or on an earlier row.
enum class DuplicatePolicy { skip, addQuantity };

// The import wizard's choices for one planning run, handed over as a copy.
struct ImportSettings {
    // The 0-based row of the column names; -1 when the sheet has none.
    int headerRow = -1;
    ColumnMap columns{};
    DateOrder dateOrder = DateOrder::dayFirst;
    DuplicatePolicy duplicatePolicy = DuplicatePolicy::skip;
    // Rows with quantity 0 are skipped.
    bool skipZeroQuantity = true;
    // The unit of a new medicine whose row names no recognised unit.
    QString defaultUnit = QStringLiteral("Tablets");
};
