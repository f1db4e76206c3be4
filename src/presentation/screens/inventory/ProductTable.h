#pragma once

#include "presentation/widgets/DeskColumn.h"

#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

// The inventory's desktop table, drawn with the desk kit's geometry (DeskTable::columnSpans, DeskRow's
// padding) but painted: a heading strip widget over a list view whose ProductRowDelegate paints each
// product's seven cells. Nothing is built per row.
namespace ProductTable {

[[nodiscard]] const QList<DeskColumn>& columns();
inline constexpr int kRowHeight = 62;
inline constexpr int kAvatarSize = 36;

} // namespace ProductTable

// The upper-cased column headings on the pale strip.
class ProductTableHeading : public QWidget {
    Q_OBJECT
public:
    explicit ProductTableHeading(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Paints one product row of a ProductListModel in the seven columns.
class ProductRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
