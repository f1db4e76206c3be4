#include "presentation/widgets/RowKeys.h"

#include "input/EnterPress.h"
#include "theme/FocusRing.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <limits>
#include <utility>

RowKeys::RowKeys(QAbstractItemView& view, std::function<void()> layOut)
    : QObject(&view)
    , m_view(view)
    , m_layOut(std::move(layOut)) {
    view.setFocusPolicy(Qt::TabFocus);
    // Tab reaches a widget only when Qt does not take it to move the focus; a resize is heard on the
    // viewport before the view lays out for it.
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
}

RowKeys* RowKeys::of(const QWidget* view) {
    return view && qobject_cast<const QAbstractItemView*>(view)
               ? view->findChild<RowKeys*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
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
        // A row that changed keeps the keyboard on its button, also one that turned disabled (a step up
        // to all that is left: a further press does nothing); only a button that went hands it on.
        connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { settleStop(true); });
        connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] { settleStop(true); });
        // The keyboard's row gone (removed by its own button): the row that took its place, else the
        // one before, at the same stop where it is live there (the selection model would take the row
        // before).
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
            const int going = std::exchange(m_rowGoing, -1);
            const int rows = m_view.model()->rowCount(m_view.rootIndex());
            if (going >= 0 && rows > 0)
                m_view.selectionModel()->setCurrentIndex(
                    m_view.model()->index(std::min(going, rows - 1), 0, m_view.rootIndex()),
                    QItemSelectionModel::NoUpdate);
            settleStop(false);
        });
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
                    // Made current only in sight: the view scrolls to a new current row. With fewer
                    // rows than before, the last one takes the place of those gone.
                    const int rows = m_view.model()->rowCount(m_view.rootIndex());
                    const QModelIndex again =
                        m_view.model()->index(std::min(before, rows - 1), 0, m_view.rootIndex());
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
            // Moved off a row that goes: rowsRemoved places the keyboard.
            if (m_rowGoing >= 0)
                return;
            settleStop(false);
            if (current.isValid() && m_view.hasFocus())
                showInPage(m_view, m_view.visualRect(current));
        });
    }
}

void RowKeys::rowsGoing(const QModelIndex& parent, int start, int end) {
    const QModelIndex current = m_view.currentIndex();
    if (parent == m_view.rootIndex() && current.isValid() && current.row() >= start && current.row() <= end)
        m_rowGoing = start;
}

void RowKeys::focusIn(Qt::FocusReason reason) {
    watchPage();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        startStopsAt(reason == Qt::BacktabFocusReason);
    // Qt would start on the first row, scrolled away or not.
    if (!m_entering)
        markRowInSight();
    settleStop(false);
}

RowKeys::Place RowKeys::place() const {
    return {m_view.currentIndex().row(), m_stop, m_stopAt};
}

bool RowKeys::enterAt(const Place& place, Qt::FocusReason reason) {
    const QAbstractItemModel* model = m_view.model();
    const int rows = model && m_view.selectionModel() ? model->rowCount(m_view.rootIndex()) : 0;
    if (rows == 0)
        return false;
    m_layOut();
    const QModelIndex row = model->index(std::clamp(place.row, 0, rows - 1), 0, m_view.rootIndex());
    m_stop = place.stop;
    m_stopAt = place.stopAt;
    m_view.selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
    m_view.scrollTo(row);
    showInPage(m_view, m_view.visualRect(row));
    m_entering = true;
    m_view.setFocus(reason);
    m_entering = false;
    settleStop(false);
    m_view.viewport()->update();
    return true;
}

void RowKeys::watchPage() {
    for (QWidget* w = m_view.parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(&m_view))
            area->viewport()->installEventFilter(this); // once: installing again replaces it
    }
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
    const QModelIndex current = m_view.currentIndex();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::NoModifier && buttons() &&
        current.isValid()) {
        moveStop(key == Qt::Key_Right ? 1 : -1);
        event->accept();
        return true;
    }
    const bool opens = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (!opens || modifiers != Qt::NoModifier || !current.isValid())
        return false;
    event->accept();
    if (event->isAutoRepeat())
        return true;
    EnterPress::holdAfter(*event);
    // Each signal last: the receiver may close the list.
    if (buttons()) {
        const std::optional<RowButtons::Stop> stop = currentStop();
        if (!stop || !stop->enabled)
            return true;
        if (stop->id != RowButtons::kWholeRow) {
            Q_EMIT pressed(current.row(), stop->id);
            return true;
        }
    }
    Q_EMIT activated(current.row());
    return true;
}

bool RowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool tab = key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier;
        const bool backtab = (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab) &&
                             (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && !tab;
        if ((tab || backtab) && moveStop(tab ? 1 : -1)) {
            key->accept();
            return true;
        }
    }
    if (event->type() == QEvent::Resize && watched != &m_view)
        resized(static_cast<QWidget*>(watched), static_cast<QResizeEvent*>(event)->oldSize());
    return QObject::eventFilter(watched, event);
}

void RowKeys::resized(QWidget* viewport, const QSize& oldSize) {
    if (m_keepQueued || !m_view.hasFocus())
        return;
    const QModelIndex current = m_view.currentIndex();
    if (!current.isValid() || (viewport != m_view.viewport() && !viewport->isAncestorOf(&m_view)))
        return;
    // Heard before the view or the area lays out for the new size: the row still stands where it was.
    const QRect row = m_view.visualRect(current);
    const QRect before(QPoint(0, 0), oldSize);
    if (before.contains(QRect(m_view.viewport()->mapTo(viewport, row.topLeft()), row.size()))) {
        m_keepQueued = true;
        QMetaObject::invokeMethod(this, &RowKeys::keepRowInSight, Qt::QueuedConnection);
    }
}

std::optional<RowButtons::Stop> RowKeys::currentStop() const {
    const QList<RowButtons::Stop> stops = stopsOfCurrentRow();
    const int at = stopIndex(stops, true);
    if (at < 0)
        return std::nullopt;
    return stops.at(at);
}

void RowKeys::paintRing(QPainter& painter, const QStyleOptionViewItem& option, const QRectF& rowBox,
                        qreal radius) {
    if (!(option.state & QStyle::State_HasFocus) || !FocusRing::keyboardInUse())
        return;
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const auto* keys = view ? view->findChild<RowKeys*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    const std::optional<RowButtons::Stop> stop = keys ? keys->currentStop() : std::nullopt;
    if (stop && stop->id != RowButtons::kWholeRow)
        FocusRing::paint(painter, QRectF(stop->rect), stop->radius);
    else
        FocusRing::paint(painter, rowBox, radius);
}

const RowButtons* RowKeys::buttons() const {
    return dynamic_cast<const RowButtons*>(m_view.itemDelegate());
}

QList<RowButtons::Stop> RowKeys::stopsOfCurrentRow() const {
    const RowButtons* delegate = buttons();
    const QModelIndex current = m_view.currentIndex();
    if (!delegate || !current.isValid())
        return {};
    return delegate->stops(current.row(), m_view.visualRect(current));
}

int RowKeys::stopIndex(const QList<RowButtons::Stop>& stops, bool keepDisabled) const {
    const int count = int(stops.size());
    if (count == 0)
        return -1;
    const auto same = std::ranges::find(stops, m_stop, &RowButtons::Stop::id);
    if (same != stops.end() && (keepDisabled || same->enabled))
        return int(same - stops.begin());
    // The live stop nearest the place the keyboard stood at (the one before first), else that place.
    const int at = std::clamp(m_stopAt, 0, count - 1);
    for (int d = 0; d < count; ++d) {
        if (at - d >= 0 && stops.at(at - d).enabled)
            return at - d;
        if (at + d < count && stops.at(at + d).enabled)
            return at + d;
    }
    return at;
}

void RowKeys::settleStop(bool sameRow) {
    const QList<RowButtons::Stop> stops = stopsOfCurrentRow();
    const int at = stopIndex(stops, sameRow);
    if (at < 0)
        return;
    if (stops.at(at).id == m_stop && at == m_stopAt)
        return;
    m_stop = stops.at(at).id;
    m_stopAt = at;
    m_view.viewport()->update(m_view.visualRect(m_view.currentIndex()));
}

bool RowKeys::moveStop(int by) {
    const QList<RowButtons::Stop> stops = stopsOfCurrentRow();
    const int at = stopIndex(stops, true);
    if (at < 0)
        return false;
    for (int next = at + by; next >= 0 && next < stops.size(); next += by) {
        if (!stops.at(next).enabled)
            continue;
        m_stop = stops.at(next).id;
        m_stopAt = next;
        m_view.viewport()->update(m_view.visualRect(m_view.currentIndex()));
        return true;
    }
    return false;
}

void RowKeys::startStopsAt(bool last) {
    m_stop = kNoStop;
    m_stopAt = last ? std::numeric_limits<int>::max() : 0;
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
