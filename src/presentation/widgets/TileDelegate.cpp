/*
 * Draws each list row as a tile through TilePaint, from the TileLook stored under LookRole.
 * tileRect is the one geometry used both for painting and for the tooltip check, so both agree on
 * where the title sits. rowHeight and sizeHint give every row the same height. setUpTileList
 * prepares a QListView for these painted rows.
 */
#include "presentation/widgets/TileDelegate.h"

#include "presentation/widgets/PlainTip.h"
#include "presentation/widgets/TilePaint.h"
#include "theme/FocusRing.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QToolTip>

TileDelegate::TileDelegate(int gutter, int gap, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_gutter(gutter)
    , m_gap(gap) {}

int TileDelegate::rowHeight() const {
    return TilePaint::kTileHeight + m_gap;
}

QRect TileDelegate::tileRect(const QRect& row) const {
    // Example: a 400 px row with gutter 16 gives a tile 16 px in and 368 wide, kTileHeight tall.
    // When the gutters exceed the row, the width is clamped to 0.
    return QRect(row.left() + m_gutter, row.top(), qMax(0, row.width() - 2 * m_gutter),
                 TilePaint::kTileHeight);
}

void TileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    const TileLook look = index.data(LookRole).value<TileLook>();
    // Keyboard focus gets the same shade as hover.
    const bool hovered = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    const QRect tile = tileRect(option.rect);
    TilePaint::tile(*painter, tile, look, hovered);
    FocusRing::paintOnRow(*painter, option, QRectF(tile), TilePaint::kTileRadius);
}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Only the height matters here; the painted width comes from option.rect through tileRect.
    return {200, rowHeight()};
}

bool TileDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    // Other events and invalid indexes get the base class behaviour.
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const TileLook look = index.data(LookRole).value<TileLook>();
    if (TilePaint::titleIsCut(tileRect(option.rect), look)) {
        QToolTip::showText(event->globalPos(), plainTip(look.title), view);
        return true;
    }
    // When the title fits, a tooltip still showing from another row is hidden. The event is then
    // ignored and false is returned, so no tooltip appears.
    QToolTip::hideText();
    event->ignore();
    return false;
}

void setUpTileList(QListView& view) {
    view.setUniformItemSizes(true);
    // Without mouse tracking, State_MouseOver would not reach paint while no button is held, and
    // no hover shade would appear.
    view.setMouseTracking(true);
    view.setFrameShape(QFrame::NoFrame);
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    view.viewport()->setAutoFillBackground(false);
    view.viewport()->setCursor(Qt::PointingHandCursor);
}
