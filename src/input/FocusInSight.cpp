#include "input/FocusInSight.h"

#include "input/AppFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace {

// The room Qt's scroll areas leave round a control they bring into view.
constexpr int kRoom = 50;

bool byKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

// Scrolls `scroll` so that the whole of `control` is in view, with its ring (drawn inside its box) and room
// round it as far as the view allows. Qt's ensureWidgetVisible looks at a field's caret alone: a field at
// the foot of the view, its caret just in sight, stayed half under what follows the view (a sheet's Cancel
// and Save). A list shows its keyboard's row, its caret, as there; so does a control larger than the view.
void showWhole(QScrollArea& scroll, QWidget& control) {
    const QSize view = scroll.viewport()->size();
    const QRect box(control.mapTo(scroll.widget(), QPoint()), control.size());
    if (qobject_cast<QAbstractItemView*>(&control) || box.width() > view.width() ||
        box.height() > view.height()) {
        scroll.ensureWidgetVisible(&control);
        return;
    }
    if (QRect(-scroll.widget()->pos(), view).contains(box))
        return;
    const int xRoom = qMin(kRoom, (view.width() - box.width()) / 2);
    const int yRoom = qMin(kRoom, (view.height() - box.height()) / 2);
    scroll.ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + xRoom,
                         box.height() / 2 + yRoom);
}

} // namespace

void FocusInSight::bringIntoView(QWidget* control) {
    if (!control || !control->isVisible())
        return;
    // Innermost first: an outer area then shows the inner one where it holds the control.
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(p);
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(control))
            showWhole(*scroll, *control);
    }
}

void FocusInSight::install() {
    installAppFilter<FocusInSight>();
}

bool FocusInSight::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (watched->isWidgetType()) {
            m_unseen.insert(watched, static_cast<QWidget*>(watched));
            if (m_unseen.size() >= m_forgetAt)
                forgetGone();
        }
        break;
    case QEvent::Paint:
        if (!m_unseen.isEmpty())
            m_unseen.remove(watched);
        break;
    case QEvent::FocusIn: {
        if (!watched->isWidgetType())
            break;
        auto* control = static_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool handedOn = !m_focus || !m_focus->isVisible();
        m_focus = control;
        if (!byKeyboard(reason) && !(reason == Qt::OtherFocusReason && (handedOn || newlyShown(control))))
            break;
        bringIntoView(control);
        QTimer::singleShot(0, control, [guarded = QPointer<QWidget>(control)] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (guarded && guarded->hasFocus())
                bringIntoView(guarded);
        });
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool FocusInSight::newlyShown(QWidget* control) const {
    const auto it = m_unseen.constFind(control);
    return it != m_unseen.cend() && it.value() == control;
}

void FocusInSight::forgetGone() {
    m_unseen.removeIf([](const auto& entry) { return entry.value().isNull(); });
    m_forgetAt = std::max<qsizetype>(1024, 2 * m_unseen.size());
}
