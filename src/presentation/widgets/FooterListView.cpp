#include "presentation/widgets/FooterListView.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

FooterListView::FooterListView(QWidget* parent)
    : QListView(parent)
    , m_footer(*this, [this] { updateGeometries(); }) {
    setVerticalScrollMode(ScrollPerPixel);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT rowActivated(index.row());
    });
}

void FooterListView::updateGeometries() {
    // The base sets the scroll range from the contents' size (with pixel scrolling, their height less
    // the viewport's). The footer is counted in for that call: a range of the rows alone, widened only
    // afterwards, would first pull a list that stands in its footer back to its last row.
    const int rowsHeight = contentsSize().height() - m_footerCounted;
    m_footer.keepEnd(model() ? model()->rowCount(rootIndex()) : 0, [this, rowsHeight] {
        const QScopedValueRollback counted(m_footerCounted, m_footer.height());
        resizeContents(contentsSize().width(), rowsHeight + m_footerCounted);
        QListView::updateGeometries();
        resizeContents(contentsSize().width(), rowsHeight);
    });
    m_footer.place(rowsHeight - verticalOffset());
}

void FooterListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    m_footer.place(contentsSize().height() - m_footerCounted - verticalOffset());
}

void FooterListView::setModel(QAbstractItemModel* model) {
    if (QAbstractItemModel* old = this->model())
        disconnect(old, &QAbstractItemModel::modelReset, this, nullptr);
    QListView::setModel(model);
    if (!model)
        return;
    // Once the rows read anew are placed (their owner may scroll to them) and the selection model has
    // forgotten the row before.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (hasFocus())
                    markRowInSight();
            },
            Qt::QueuedConnection);
    });
}

void FooterListView::focusInEvent(QFocusEvent* event) {
    // Qt would start on the first row, scrolled away or not.
    markRowInSight();
    QListView::focusInEvent(event);
}

void FooterListView::markRowInSight() {
    if (!model())
        return;
    // Rows read anew are laid out on the next turn of the loop: where they stand is wanted now.
    executeDelayedItemsLayout();
    if (viewport()->rect().contains(visualRect(currentIndex())))
        return;
    QModelIndex first = indexAt(QPoint(0, 0));
    // A row cut at the top gives way to the next.
    if (const QModelIndex next = first.siblingAtRow(first.row() + 1);
        next.isValid() && visualRect(first).top() < 0)
        first = next;
    if (first.isValid())
        selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

void FooterListView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (opens && modifiers == Qt::NoModifier && currentIndex().isValid()) {
        event->accept();
        // A held key opens the row once.
        if (!event->isAutoRepeat())
            Q_EMIT rowActivated(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}
