#include "presentation/widgets/RowKeys.h"

#include "input/EnterPress.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>

#include <utility>

RowKeys::RowKeys(QAbstractItemView& view, std::function<void()> layOut)
    : QObject(&view)
    , m_view(view)
    , m_layOut(std::move(layOut)) {
    view.setFocusPolicy(Qt::TabFocus);
    view.viewport()->installEventFilter(this);
}

void RowKeys::modelSet() {
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_model = m_view.model();
    m_selection = m_view.selectionModel();
    if (m_model) {
        connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { m_rowBeforeReset = m_view.currentIndex().row(); });
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            // Once the rows read anew are placed (their owner may scroll to them) and the selection
            // model has forgotten the row before: the keyboard stays on that row's place while it
            // is in sight (the list read again as a page it opened closed).
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const int before = std::exchange(m_rowBeforeReset, -1);
                    if (!m_view.hasFocus())
                        return;
                    m_layOut();
                    // Made current only in sight: the view scrolls to a new current row.
                    const QModelIndex again = m_view.model()->index(before, 0, m_view.rootIndex());
                    if (again.isValid() && !m_view.currentIndex().isValid() &&
                        sight().contains(m_view.visualRect(again)))
                        m_view.selectionModel()->setCurrentIndex(again, QItemSelectionModel::NoUpdate);
                    markRowInSight();
                },
                Qt::QueuedConnection);
        });
    }
    if (m_selection) {
        // After the view's own scroll to the row.
        connect(m_selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
            if (current.isValid() && m_view.hasFocus())
                showInPage(m_view, m_view.visualRect(current));
        });
    }
}

void RowKeys::focusIn() {
    watchPage();
    // Qt would start on the first row, scrolled away or not.
    markRowInSight();
}

void RowKeys::watchPage() {
    for (QWidget* w = m_view.parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(&m_view))
            area->viewport()->installEventFilter(this); // once: installing again replaces it
    }
}

bool RowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Resize || m_keepQueued || !m_view.hasFocus())
        return QObject::eventFilter(watched, event);
    const QModelIndex current = m_view.currentIndex();
    auto* viewport = static_cast<QWidget*>(watched);
    if (!current.isValid() || (viewport != m_view.viewport() && !viewport->isAncestorOf(&m_view)))
        return QObject::eventFilter(watched, event);
    // Heard before the view or the area lays out for the new size: the row still stands where it was.
    const QRect row = m_view.visualRect(current);
    const QRect before(QPoint(0, 0), static_cast<QResizeEvent*>(event)->oldSize());
    if (before.contains(QRect(m_view.viewport()->mapTo(viewport, row.topLeft()), row.size()))) {
        m_keepQueued = true;
        QMetaObject::invokeMethod(this, &RowKeys::keepRowInSight, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void RowKeys::keepRowInSight() {
    m_keepQueued = false;
    // A resize lays out again the widgets that depend on it on a later turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QModelIndex current = m_view.currentIndex();
    if (!m_view.hasFocus() || !current.isValid())
        return;
    m_layOut();
    m_view.scrollTo(current);
    showInPage(m_view, m_view.visualRect(current));
}

bool RowKeys::keyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    const QModelIndex current = m_view.currentIndex();
    if (!opens || modifiers != Qt::NoModifier || !current.isValid())
        return false;
    event->accept();
    if (event->isAutoRepeat())
        return true;
    EnterPress::holdAfter(*event);
    Q_EMIT activated(current.row()); // last: the receiver may close the list
    return true;
}

QRect RowKeys::keyboardRect() const {
    const QModelIndex row = keyboardRow();
    if (!row.isValid())
        return m_view.rect();
    return m_view.visualRect(row).translated(m_view.viewport()->pos());
}

void RowKeys::showInPage(QAbstractItemView& view, const QRect& rect) {
    if (rect.isEmpty())
        return;
    // Innermost first: an outer area then shows the inner one where it holds the row.
    for (QWidget* w = view.parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(&view))
            continue;
        const QPoint centre = view.viewport()->mapTo(area->widget(), rect.center());
        area->ensureVisible(centre.x(), centre.y(), 0, rect.height() / 2 + 1);
    }
}

QRect RowKeys::sight() const {
    QWidget* viewport = m_view.viewport();
    QRect shown = viewport->rect();
    for (QWidget* w = viewport->parentWidget(); w && !shown.isEmpty(); w = w->parentWidget()) {
        shown &= QRect(viewport->mapFrom(w, QPoint(0, 0)), w->size());
        if (w->isWindow())
            break;
    }
    return shown;
}

QModelIndex RowKeys::keyboardRow() const {
    const QAbstractItemModel* model = m_view.model();
    const QModelIndex root = m_view.rootIndex();
    const int rows = model ? model->rowCount(root) : 0;
    if (rows == 0)
        return {};
    const QRect shown = sight();
    const QModelIndex current = m_view.currentIndex();
    if (current.isValid() && shown.contains(m_view.visualRect(current)))
        return current;
    const auto rectOf = [&](int row) {
        return m_view.visualRect(model->index(row, 0, root));
    };
    // The first row that begins in sight: the rows stand one under another.
    int first = 0;
    for (int last = rows; first < last;) {
        const int middle = first + (last - first) / 2;
        if (rectOf(middle).top() < shown.top())
            first = middle + 1;
        else
            last = middle;
    }
    if (first < rows && shown.contains(rectOf(first)))
        return model->index(first, 0, root);
    // No row shows whole (one higher than what shows of the list): the one at the top.
    if (first > 0 && rectOf(first - 1).intersects(shown))
        return model->index(first - 1, 0, root);
    if (first < rows && rectOf(first).intersects(shown))
        return model->index(first, 0, root);
    return current.isValid() ? current : model->index(0, 0, root);
}

void RowKeys::markRowInSight() {
    if (!m_view.model() || !m_view.selectionModel())
        return;
    // Rows read anew are laid out on the next turn of the loop: where they stand is wanted now.
    m_layOut();
    const QModelIndex row = keyboardRow();
    if (row.isValid() && row != m_view.currentIndex())
        m_view.selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
}
