/*
 * Presents the draft's lines as a flat list, read live through a reference to the draft, which
 * must outlive the model. rowCount and data always reflect the draft as it stands. After the
 * screen edits the draft, it calls lineChanged or allChanged so views repaint.
 */
#include "presentation/screens/accounts/ReturnLinesModel.h"

#include "domain/ReturnDraft.h"

ReturnLinesModel::ReturnLinesModel(const ReturnDraft& draft, QObject* parent)
    : QAbstractListModel(parent)
    , m_draft(draft) {}

int ReturnLinesModel::rowCount(const QModelIndex& parent) const {
    // Child indexes have no rows, which keeps the list flat.
    return parent.isValid() ? 0 : int(m_draft.lines().size());
}

QVariant ReturnLinesModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReturnLine& line = m_draft.lines().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return line.name;
    case Qt::AccessibleTextRole:
        // Read aloud as, for example, "Dolo 650, 2 of 5".
        return line.name + QStringLiteral(", ") + QString::number(line.qty) + QStringLiteral(" of ") +
               QString::number(line.maxQty);
    default:
        return {};
    }
}

void ReturnLinesModel::lineChanged(int row) {
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

void ReturnLinesModel::allChanged() {
    // An empty draft emits nothing, since index(rowCount() - 1) would then be index(-1).
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
}
