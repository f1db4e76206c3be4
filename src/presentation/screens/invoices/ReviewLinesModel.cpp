/*
 * Holds the lines under review as a flat list and tells attached views exactly which rows changed
 * (one replaced, inserted or removed, or a full reset), so a single edit does not reset the whole
 * view. It also keeps the set of duplicate line ids and signals only the rows whose duplicate flag
 * changes.
 */
#include "presentation/screens/invoices/ReviewLinesModel.h"

#include "presentation/screens/invoices/InvoiceLineTexts.h"

#include <algorithm>
#include <utility>

void ReviewLinesModel::reset(QList<InvoiceDraftLine> lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void ReviewLinesModel::replaceAt(int row, InvoiceDraftLine line) {
    // An out-of-range row is ignored and no signal is sent.
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines[row] = std::move(line);
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}

void ReviewLinesModel::insertAt(int row, InvoiceDraftLine line) {
    // The row is clamped into range: row 9 on a list of 3 appends at 3, and row -1 inserts at the
    // front.
    row = std::clamp(row, 0, int(m_lines.size()));
    beginInsertRows({}, row, row);
    m_lines.insert(row, std::move(line));
    endInsertRows();
}

void ReviewLinesModel::removeAt(int row) {
    if (row < 0 || row >= m_lines.size())
        return;
    beginRemoveRows({}, row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

void ReviewLinesModel::setDuplicates(const QSet<QString>& lineIds) {
    // Old and new sets are compared by line id; only rows whose flag flipped are signalled, and
    // ids with no row are ignored.
    const QSet<QString> before = std::exchange(m_duplicates, lineIds);
    for (int row = 0; row < m_lines.size(); ++row) {
        const QString& id = m_lines.at(row).id;
        if (before.contains(id) != m_duplicates.contains(id)) {
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed);
        }
    }
}

int ReviewLinesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no child rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ReviewLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const InvoiceDraftLine& line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return InvoiceLineTexts::title(line);
    // These roles let callers read a row's id and duplicate flag through the model.
    case LineIdRole:
        return line.id;
    case DuplicateRole:
        return m_duplicates.contains(line.id);
    default:
        return {};
    }
}
