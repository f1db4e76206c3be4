#include "input/EnterPress.h"

#include "input/AppFilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace {

bool isEnter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

} // namespace

void EnterPress::install() {
    installAppFilter<EnterPress>();
}

bool EnterPress::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isEnter(key))
        return QObject::eventFilter(watched, event);
    // Only the focused button itself: a key a field passed on to its parents is the field's.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button != QApplication::focusWidget())
        return QObject::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        if (!key->isAutoRepeat())
            m_down = button;
    } else if (m_down != button) {
        // The press went elsewhere (to a field that then handed the focus here).
        return QObject::eventFilter(watched, event);
    } else if (!key->isAutoRepeat()) {
        m_down = nullptr;
    }
    QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat(),
                    static_cast<quint16>(key->count()));
    QCoreApplication::sendEvent(button, &space);
    event->setAccepted(space.isAccepted());
    return true;
}
