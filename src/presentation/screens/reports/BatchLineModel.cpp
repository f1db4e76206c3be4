#include "presentation/screens/reports/BatchLineModel.h"

#include "presentation/widgets/PlainTip.h"

void BatchLineModel::setLines(std::vector<BatchLine> lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

int BatchLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant BatchLineModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BatchLine& entry = m_lines.at(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return entry.title;
    case Qt::AccessibleTextRole:
        return entry.accessibleText();
    case Qt::ToolTipRole:
        return entry.hasTrailing() ? QVariant(plainTip(entry.trailingLabel)) : QVariant();
    case TrailingLabelRole:
        return entry.hasTrailing() ? QVariant(entry.trailingLabel) : QVariant();
    default:
        return {};
    }
}
