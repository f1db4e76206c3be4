#include "input/ActiveWindowSync.h"

#include "input/AppFilter.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

void ActiveWindowSync::install() {
    ActiveWindowSync* sync = installAppFilter<ActiveWindowSync>();
    if (!sync)
        return;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, sync, &ActiveWindowSync::queueSync,
            Qt::UniqueConnection);
}

bool ActiveWindowSync::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
        queueSync();
    return QObject::eventFilter(watched, event);
}

void ActiveWindowSync::queueSync() {
    if (m_queued)
        return;
    m_queued = true;
    // After whatever changed the focus window or closed the popup has run to its end.
    QMetaObject::invokeMethod(this, &ActiveWindowSync::sync, Qt::QueuedConnection);
}

void ActiveWindowSync::sync() {
    m_queued = false;
    // While a popup is open Qt keeps the keys to it; its closing brings this back.
    if (QApplication::activePopupWidget())
        return;
    const QWindow* focused = QGuiApplication::focusWindow();
    if (!focused)
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->windowHandle() == focused) {
            if (window->isVisible() && QApplication::activeWindow() != window)
                QApplication::setActiveWindow(window);
            return;
        }
    }
}
