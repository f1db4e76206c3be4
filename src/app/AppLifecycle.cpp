/*
 * Turns application state changes into resumed: any non-active state after an activation marks the
 * app away, and the next activation reports one return.
 */
#include "app/AppLifecycle.h"

#include <QGuiApplication>

AppLifecycle::AppLifecycle(QGuiApplication* app, QObject* parent)
    : QObject(parent) {
    if (!app)
        return;
    m_wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(app, &QGuiApplication::applicationStateChanged, this, &AppLifecycle::handleStateChange);
}

void AppLifecycle::handleStateChange(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
        // Away counts only after an activation, so inactive states before the first one never make
        // it a return.
        m_away = m_away || m_wasActive;
        return;
    }
    const bool returning = m_away;
    m_wasActive = true;
    m_away = false;
    if (returning)
        Q_EMIT resumed();
}
