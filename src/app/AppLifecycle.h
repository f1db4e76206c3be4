#pragma once

#include <QObject>

class QGuiApplication;

// Tells when the app's window really comes back to the foreground: the application becomes active
// again after having been inactive, hidden or suspended. The first activation at start-up is no
// return and is not reported.
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    // Follows `app`'s state changes; without one (tests), only handleStateChange() drives it.
    explicit AppLifecycle(QGuiApplication* app, QObject* parent = nullptr);

    void handleStateChange(Qt::ApplicationState state);

Q_SIGNALS:
    void resumed();

private:
    bool m_wasActive = false;
    bool m_away = false;
};
