/*
 * A list view that never scrolls itself. It grows to the full height of its rows so the page
 * around it does the scrolling, and it keeps the delegate's width equal to its viewport's. The
 * constructor turns off scroll bars, selection, editing and focus. resizeEvent() passes width
 * changes on to the delegate, and updateGeometries() resizes the widget to fit its content.
 */
#include "presentation/screens/import/ImportRowsView.h"

#include "presentation/screens/import/ImportRowDelegate.h"

#include <QResizeEvent>
#include <QWheelEvent>

ImportRowsView::ImportRowsView(ImportRowDelegate* delegate, QWidget* parent)
    : QListView(parent)
    , m_delegate(delegate) {
    setObjectName(QStringLiteral("importRows"));
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    // The view starts 0 px tall, and updateGeometries() sets its height once the rows are laid
    // out.
    setFixedHeight(0);
}

QSize ImportRowsView::sizeHint() const {
    return {m_delegate->width(), height()};
}

void ImportRowsView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // Only a width change matters here. setFixedHeight() causes resizes at the same width, and
    // those must not clear the delegate's cached heights.
    if (event->oldSize().width() != event->size().width() && viewport()->width() != m_delegate->width()) {
        m_delegate->setWidth(viewport()->width());
        // A new layout makes the view ask sizeHint() again, now at the new width.
        scheduleDelayedItemsLayout();
    }
}

void ImportRowsView::updateGeometries() {
    QListView::updateGeometries();
    // An empty or missing model makes the view 0 px tall.
    const int rowsHeight = model() && model()->rowCount() > 0 ? contentsSize().height() : 0;
    // The comparison avoids setting the same height again.
    if (rowsHeight != height())
        setFixedHeight(rowsHeight);
}

void ImportRowsView::wheelEvent(QWheelEvent* event) {
    // The page scrolls; this view never does.
    event->ignore();
}
