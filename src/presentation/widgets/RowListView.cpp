/*
 * Routes this list's model, rows about to go, focus, keys and cursor rectangle through its
 * RowKeys, and turns clicks (while m_clicksOpen is set), Enter or Space into rowActivated and a
 * row button's press into buttonPressed.
 */
#include "presentation/widgets/RowListView.h"

#include <QKeyEvent>

RowListView::RowListView(QWidget* parent)
    : QListView(parent)
    , m_keys(*this, [this] { executeDelayedItemsLayout(); }) {
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && m_clicksOpen)
            Q_EMIT rowActivated(index.row());
    });
    connect(&m_keys, &RowKeys::activated, this, &RowListView::rowActivated);
    connect(&m_keys, &RowKeys::pressed, this, &RowListView::buttonPressed);
}

void RowListView::setModel(QAbstractItemModel* model) {
    QListView::setModel(model);
    // After the base class, so RowKeys hooks the new model and selection model.
    m_keys.modelSet();
}

QVariant RowListView::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImCursorRectangle)
        return m_keys.keyboardRect();
    return QListView::inputMethodQuery(query);
}

void RowListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    // First, while the current row still stands on the going rows.
    m_keys.rowsGoing(parent, start, end);
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void RowListView::focusInEvent(QFocusEvent* event) {
    m_keys.focusIn(event->reason());
    QListView::focusInEvent(event);
}

void RowListView::keyPressEvent(QKeyEvent* event) {
    if (!m_keys.keyPress(event))
        QListView::keyPressEvent(event);
}
