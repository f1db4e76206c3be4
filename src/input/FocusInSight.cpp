#include "input/FocusInSight.h"

#include "input/AppFilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace {

// Scrolls every scroll area around `control` so that it is in view.
void bringIntoView(QWidget* control) {
    if (!control || !control->isVisible())
        return;
    // Innermost first: an outer area then shows the inner one where it holds the control.
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        auto* scroll = qobject_cast<QScrollArea*>(p);
        if (scroll && scroll->widget() && scroll->widget()->isAncestorOf(control))
            scroll->ensureWidgetVisible(control);
    }
}

} // namespace

void FocusInSight::install() {
    installAppFilter<FocusInSight>();
}

bool FocusInSight::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    switch (static_cast<QFocusEvent*>(event)->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: {
        auto* control = static_cast<QWidget*>(watched);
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
