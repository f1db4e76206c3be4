#include "input/WheelGuard.h"

#include "input/AppFilter.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

void WheelGuard::install() {
    installAppFilter<WheelGuard>();
}

bool WheelGuard::guards(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish: {
        // Qt gives these fields focus on a wheel turn before the turn is delivered; a field the pointer
        // only crossed would then take it.
        auto* w = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (w && guards(w) && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        break;
    }
    case QEvent::Wheel: {
        auto* w = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (w && guards(w)) {
            // Ignored and held back from the field: Qt offers the turn to the field's parents, up to
            // the scroll area around them.
            event->ignore();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
