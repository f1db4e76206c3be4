#pragma once

#include <QObject>

// Keeps the active window of the widgets in step with the window that has the keys. Qt leaves its active
// window as it was when the window system moves the keys to another window while a popup is open (a
// completer's list, a menu), and does not look again once the popup closes. A file dialog closed by
// Enter on a typed name, its completion list still open, gave the keys back to the main window with no
// widget of it focused: Tab moved nothing, and a form opened afterwards took no keys until the window
// was activated again. Once no popup is open, the window that has the keys is made the active one,
// with the focus where that window had it.
class ActiveWindowSync : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Installs one on the application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void queueSync();
    void sync();

    bool m_queued = false;
};
