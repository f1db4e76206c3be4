#pragma once

#include "presentation/screens/reports/BatchLine.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

// The lines of one report list. Display is the title, the accessible text the merged element, the
// tooltip the trailing action's label. The lines may be shared with the tab that made them (made
// off the UI thread, once per load): a list shows the first `count` of them without copying any.
class BatchLineModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TrailingLabelRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;
    ~BatchLineModel() override;

    using Shared = std::shared_ptr<const std::vector<BatchLine>>;

    void setLines(std::vector<BatchLine> lines);
    // The first `count` of `lines` (all of them when there are fewer).
    void setLines(Shared lines, size_t count);
    [[nodiscard]] const BatchLine& line(int row) const { return m_lines->at(size_t(row)); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    Shared m_lines = std::make_shared<const std::vector<BatchLine>>();
    size_t m_count = 0;
};
