/*
 * Sets up the inventory's desktop table: the column headings, a DeskTable over a ProductListModel,
 * and one ProductCellDelegate for the two cells the standard desk cell does not draw. The name
 * cell gets an initials avatar before its text, and the status cell gets a coloured pill. Any
 * other column that reaches the delegate is handed back to DeskCellDelegate.
 */
#include "presentation/screens/inventory/ProductTable.h"

#include "presentation/screens/inventory/ProductListModel.h"
#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/InitialsOf.h"
#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/TilePaint.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace ProductTable {

const QList<DeskColumn>& columns() {
    // The headings are in the same order as ProductListModel's Column enum, so heading i sits over
    // the model's column i; reordering one without the other would put the wrong heading over a
    // cell.
    static const QList<DeskColumn> kColumns = {
        {QStringLiteral("Medicine"), 5},
        {QStringLiteral("Category"), 2},
        {QStringLiteral("Stock"), 2},
        {QStringLiteral("Batches"), 1},
        {QStringLiteral("MRP"), 2, Qt::AlignRight},
        {QStringLiteral("Nearest expiry"), 2},
        {QStringLiteral("Status"), 2},
    };
    return kColumns;
}

DeskTable* create(ProductListModel& model, QWidget* parent) {
    auto* table = new DeskTable(columns(), &model, DeskTable::Form::Scrolling, nullptr, parent);
    // One delegate, parented to the table so it is deleted with it, serves both the name and
    // status columns; paint() tells them apart by index.column().
    auto* cells = new ProductCellDelegate(table);
    table->setColumnDelegate(ProductListModel::NameColumn, cells);
    table->setColumnDelegate(ProductListModel::StatusColumn, cells);
    return table;
}

} // namespace ProductTable

QSize ProductCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize own = DeskCellDelegate::sizeHint(option, index);
    // Only the name cell changes its size; every other column keeps the base class's hint.
    if (index.column() != ProductListModel::NameColumn)
        return own;
    // Width adds the avatar and its 12px gap to the text's width, e.g. 36 + 12 + 120 = 168. Height
    // is fixed so every row is the same height whether or not it has a maker line.
    return {ProductTable::kAvatarSize + 12 + own.width(), ProductTable::kRowHeight - 2 * DeskRow::kPadY - 1};
}

void ProductCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QRect area = option.rect;
    // The pill comes from PillRole, sits at the cell's left and is centred vertically. Its width
    // is capped at the cell's width so a long status cannot spill into the next column, and the
    // early return keeps the base class from also drawing text there.
    if (index.column() == ProductListModel::StatusColumn) {
        const PillLook pill = index.data(ProductListModel::PillRole).value<PillLook>();
        const QSize size = StatusPill::pillSize(pill.text);
        StatusPill::paintPill(*painter,
                              QRectF(area.left(), area.top() + (area.height() - size.height()) / 2.0,
                                     qMin(size.width(), area.width()), size.height()),
                              pill.text, pill.color, pill.background);
        return;
    }
    if (index.column() != ProductListModel::NameColumn) {
        DeskCellDelegate::paint(painter, option, index);
        return;
    }
    const int s = ProductTable::kAvatarSize;
    // The avatar is centred vertically; in a 60px-high cell with a 36px avatar its top is 12px
    // down.
    TilePaint::avatar(*painter, QRectF(area.left(), area.top() + (area.height() - s) / 2.0, s, s),
                      initialsOf(index.data(Qt::DisplayRole).toString()), AppTheme::brand,
                      QColor::fromRgba(0xFFDDF5EE));
    // A copy of the option, shifted right by the avatar plus the same 12px gap that sizeHint
    // reserves, lets the base class draw the name text beside the avatar.
    QStyleOptionViewItem text = option;
    text.rect = area.adjusted(s + 12, 0, 0, 0);
    DeskCellDelegate::paint(painter, text, index);
}
