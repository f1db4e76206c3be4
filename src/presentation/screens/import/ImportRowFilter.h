#pragma once

#include "services/import/ImportPlan.h"

#include <QSortFilterProxyModel>

class ImportRowModel;

// The rows of the check step that pass the chosen chip, in plan order.
class ImportRowFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // The chips, in their order: every row, the rows imported, the rows skipped, the imported rows
    // with a warning.
    enum class Filter { all, importing, skipped, warnings };

    explicit ImportRowFilter(QObject* parent = nullptr);

    void setRowModel(ImportRowModel* model);
    void setFilter(Filter filter);
    [[nodiscard]] Filter filter() const { return m_filter; }

    // Whether `row` passes `filter`.
    [[nodiscard]] static bool shows(Filter filter, const ImportRow& row);

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    ImportRowModel* m_rows = nullptr;
    Filter m_filter = Filter::all;
};
