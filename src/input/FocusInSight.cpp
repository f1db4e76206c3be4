#include "input/FocusInSight.h"

#include "input/AppFilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace {

bool byKeyboard(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

} // namespace

void FocusInSight::bringIntoView(QWidget* control) {
    if (!control || !control->isVisible())
        return;
    // Innermost first: an outer area then shows the inner one where it holds the control.
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(p);
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(control))
            scroll->ensureWidgetVisible(control);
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
