/*
 * Sets the pointing-hand cursor on clickable standard widgets as Qt polishes them, through one
 * filter installed on the application.
 */
#include "input/ClickCursor.h"

#include "input/AppFilter.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QTabBar>

void ClickCursor::install() {
    installAppFilter<ClickCursor>();
}

bool ClickCursor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const bool clickable = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QTabBar*>(w) ||
                               (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w));
        // WA_SetCursor marks a cursor already set explicitly, and that cursor is left alone.
        if (clickable && !w->testAttribute(Qt::WA_SetCursor))
            w->setCursor(Qt::PointingHandCursor);
    }
    return QObject::eventFilter(watched, event);
}
