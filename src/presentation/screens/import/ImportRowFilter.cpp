/*
 * A proxy that hides rows of the check step according to the chosen chip. It never sorts, so the
 * rows keep plan order. shows() holds the rule, and filterAcceptsRow() applies it to each
 * ImportRowModel row.
 */
#include "presentation/screens/import/ImportRowFilter.h"

#include "presentation/screens/import/ImportRowModel.h"

ImportRowFilter::ImportRowFilter(QObject* parent)
    : QSortFilterProxyModel(parent) {
    // With dynamic filtering off, a data change does not re-filter the rows; setFilter() does that
    // through invalidateFilter().
    setDynamicSortFilter(false);
}

void ImportRowFilter::setRowModel(ImportRowModel* model) {
    // The typed pointer gives filterAcceptsRow() access to at(), and it is set before
    // setSourceModel() runs.
    m_rows = model;
    setSourceModel(model);
}

void ImportRowFilter::setFilter(Filter filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    invalidateFilter();
}

bool ImportRowFilter::shows(Filter filter, const ImportRow& row) {
    switch (filter) {
    case Filter::all:
        return true;
    case Filter::importing:
        return row.action != RowAction::skip;
    case Filter::skipped:
        return row.action == RowAction::skip;
    case Filter::warnings:
        // The warnings chip leaves out skipped rows even when they carry warnings.
        return row.action != RowAction::skip && !row.warnings.isEmpty();
    }
    return true;
}

bool ImportRowFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    // Without a model, no row passes.
    if (!m_rows || sourceParent.isValid())
        return false;
    return shows(m_filter, m_rows->at(sourceRow));
}
