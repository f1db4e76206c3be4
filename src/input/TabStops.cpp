#include "input/TabStops.h"

#include "input/AppFilter.h"

#include <QEvent>
#include <QScrollArea>

void TabStops::install() {
    installAppFilter<TabStops>();
}

bool TabStops::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // A scroll area is no control: Tab goes on to the controls in it.
        if (auto* scroll = qobject_cast<QScrollArea*>(watched);
            scroll && (scroll->focusPolicy() & Qt::TabFocus))
            scroll->setFocusPolicy(Qt::ClickFocus);
    }
    return QObject::eventFilter(watched, event);
}
