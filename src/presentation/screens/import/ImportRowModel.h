#pragma once

#include "services/import/ImportPlan.h"

#include <QAbstractListModel>
#include <QList>

// The planned rows of the check step, one list row per sheet row, in plan order. A new plan replaces
// them all (the list is implicitly shared with the plan, so no row is copied). The delegate paints a
// row from the ImportRow itself (at()); the roles serve the filter, tests and screen readers.
class ImportRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        // The row's RowAction as an int.
        ActionRole = Qt::UserRole + 1,
        // True when the row has a warning.
        HasWarningsRole,
        // The sheet row number.
        SheetRowRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setRows(const QList<ImportRow>& rows);
    [[nodiscard]] const ImportRow& at(int row) const { return m_rows.at(row); }
    [[nodiscard]] const QList<ImportRow>& rows() const { return m_rows; }

    // The name as shown: "(no name)" when it is empty.
    [[nodiscard]] static QString shownName(const ImportRow& row);
    // Whether the row has a part for the grey line.
    [[nodiscard]] static bool hasDetails(const ImportRow& row);
    // The grey line: maker, "Batch …", the quantity and unit (or "Qty …"), "Exp …", present parts
    // joined by " · ".
    [[nodiscard]] static QString detailsLine(const ImportRow& row);
    // "New medicine", "New batch", "Add stock" or "Skipped".
    [[nodiscard]] static QString actionText(RowAction action);
    // Everything the tile says, in reading order.
    [[nodiscard]] static QString spoken(const ImportRow& row);

private:
    QList<ImportRow> m_rows;
};
