/*
 * Counts plan rows that will be imported, not skipped, yet carry a warning.
 */
#include "services/import/ImportPlan.h"

#include <algorithm>

int ImportPlan::withWarnings() const {
    return int(std::count_if(rows.begin(), rows.end(), [](const ImportRow& row) {
        return row.action != RowAction::skip && !row.warnings.isEmpty();
    }));
}
