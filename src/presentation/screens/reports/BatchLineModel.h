#pragma once

#include "presentation/screens/reports/BatchLine.h"

#include <QAbstractListModel>

#include <vector>

// The lines of one report list. Display is the title, the accessible text the merged element, the
// tooltip the trailing action's label.
class BatchLineModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TrailingLabelRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void setLines(std::vector<BatchLine> lines);
    [[nodiscard]] const BatchLine& line(int row) const { return m_lines.at(size_t(row)); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<BatchLine> m_lines;
};
