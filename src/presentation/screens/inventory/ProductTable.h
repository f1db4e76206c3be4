#pragma once

#include "presentation/widgets/DeskCellDelegate.h"
#include "presentation/widgets/DeskColumn.h"

#include <QList>

class DeskTable;
class ProductListModel;
class QWidget;

// The inventory's desktop table: a DeskTable over a ProductListModel's seven columns. The table paints
// the rows, their fill and line, and moves the keyboard's current row; ProductCellDelegate adds the
// medicine's initials avatar and the coloured status pill. The headings are plain labels: the rows keep
// the stock view's order.
namespace ProductTable {

[[nodiscard]] const QList<DeskColumn>& columns();
inline constexpr int kRowHeight = 62;
inline constexpr int kAvatarSize = 36;

// The table over `model` (which it does not own), its cells painted by ProductCellDelegate.
[[nodiscard]] DeskTable* create(ProductListModel& model, QWidget* parent = nullptr);

} // namespace ProductTable

// The two cells of a product row that the standard cell does not draw: the name column with the
// initials avatar before the name and maker, and the status column's pill in the status's own colours
// (ProductListModel::PillRole). The name cell keeps room for the maker's line in every row, so rows are
// ProductTable::kRowHeight high whatever the first product has.
class ProductCellDelegate : public DeskCellDelegate {
    Q_OBJECT
public:
    using DeskCellDelegate::DeskCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
