/*
 * A list model over a shared, immutable vector of BatchLines. setLines swaps in the new vector
 * inside a model reset and exposes only its first m_count entries; the old vector goes to
 * releaseInBackground, as it does in the destructor.
 */
#include "presentation/screens/reports/BatchLineModel.h"

#include "core/BackgroundPool.h"
#include "presentation/widgets/PlainTip.h"

#include <algorithm>
#include <utility>

void BatchLineModel::setLines(std::vector<BatchLine> lines) {
    const size_t count = lines.size();
    setLines(std::make_shared<const std::vector<BatchLine>>(std::move(lines)), count);
}

BatchLineModel::~BatchLineModel() {
    releaseInBackground(std::move(m_lines));
}

void BatchLineModel::setLines(Shared lines, size_t count) {
    beginResetModel();
    releaseInBackground(
        std::exchange(m_lines, lines ? std::move(lines) : std::make_shared<const std::vector<BatchLine>>()));
    // The count is capped at the vector's size; e.g. a count of 50 over 20 lines shows 20.
    m_count = std::min(count, m_lines->size());
    endResetModel();
}

int BatchLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_count);
}

QVariant BatchLineModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BatchLine& entry = m_lines->at(size_t(index.row()));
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
