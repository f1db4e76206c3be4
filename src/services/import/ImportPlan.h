#pragma once

#include "data/models/StockImportRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

// What an import does with one sheet row.
enum class RowAction { newMedicine, newBatch, addStock, skip };

// One row of the plan as the wizard shows it.
struct ImportRow {
    // The sheet row number, counting from 1.
    int row = 0;
    QString name{};
    QString maker{};
    QString batchNo{};
    // Stock units as read; none when the quantity cell gave an error.
    std::optional<qint64> quantity{};
    // The unit the row will have in stock; empty when none is known.
    QString unit{};
    std::optional<QDate> expiry{};
    RowAction action = RowAction::skip;
    // One sentence about the target of a new-batch or add-stock row.
    std::optional<QString> detail{};
    // Why the row is skipped; empty for rows that are imported.
    QStringList errors{};
    // What was dropped, shortened or noticed; never blocks the row.
    QStringList warnings{};

    bool operator==(const ImportRow&) const = default;
};

// A planned import: a display row per data row read and the stock rows to write in one transaction.
struct ImportPlan {
    QList<ImportRow> rows{};
    // In the order rows first planned them.
    std::vector<StockImportRow> stockRows{};
    int newMedicines = 0;
    // Rows creating a new batch of a medicine in stock or created by an earlier row.
    int newBatches = 0;
    int stockAdditions = 0;
    int skipped = 0;
    // Rows whose medicine and batch were already in stock or on an earlier row, whatever the policy.
    int duplicates = 0;
    // Rows read without errors whose quantity is exactly 0, skipped or not.
    int zeroQuantity = 0;
    // The sheet had more data rows than the planner reads.
    bool truncated = false;

    // Imported rows with at least one warning.
    [[nodiscard]] int withWarnings() const;
};
