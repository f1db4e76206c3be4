#pragma once

#include <QStyledItemDelegate>

class QListView;

// Paints each row of a list view as a MedicineTile from the row's TileLook (TileDelegate::LookRole),
// `gutter` px in from the left and right, with `gap` px under each tile. Rows have one height, so the
// view can use uniform item sizes. A tile whose title is cut shows the whole title as its tooltip.
class TileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int LookRole = Qt::UserRole + 100;

    explicit TileDelegate(int gutter, int gap = 10, QObject* parent = nullptr);

    void setGutter(int gutter) { m_gutter = gutter; }
    [[nodiscard]] int rowHeight() const;
    // Where the tile of a row of this rect is drawn.
    [[nodiscard]] QRect tileRect(const QRect& row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The whole title as the tooltip of a tile that shows it cut.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    int m_gutter;
    int m_gap;
};

// A scrolling page list of painted rows on the page's background: uniform rows, no frame or selection,
// pixel scrolling, no horizontal bar, a pointing hand over the rows.
void setUpTileList(QListView& view);
