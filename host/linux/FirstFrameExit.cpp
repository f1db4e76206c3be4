#include "FirstFrameExit.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

bool FirstFrameExit::requested() {
    return qEnvironmentVariableIntValue(kVariable) == 1;
}

FirstFrameExit::FirstFrameExit(QWidget& window)
    : QObject(&window)
    , m_window(window) {
    window.installEventFilter(this);
}

bool FirstFrameExit::eventFilter(QObject* watched, QEvent* event) {
    // The widget's native window exists once it is shown. Its first exposure paints and flushes the
    // whole window at once (a window covered by its children never gets a paint event of its own).
    if (watched == &m_window && event->type() == QEvent::Show && m_window.windowHandle()) {
        m_window.removeEventFilter(this);
        m_window.windowHandle()->installEventFilter(this);
    } else if (watched == m_window.windowHandle() && event->type() == QEvent::Expose &&
               m_window.windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, [] {
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(0);
        });
    }
    return false;
}
