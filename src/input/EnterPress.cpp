#include "input/EnterPress.h"

#include "input/AppFilter.h"
#include "input/KeyRepeat.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

bool isEnter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

// A one-line text, number, date or time field: Enter there moves on or submits. A multi-line field's
// held Enter types more lines.
bool isOneLineField(const QObject* field) {
    return qobject_cast<const QLineEdit*>(field) || qobject_cast<const QAbstractSpinBox*>(field);
}

} // namespace

void EnterPress::install() {
    installAppFilter<EnterPress>();
}

bool EnterPress::presses(const QAbstractButton* button) {
    return !qobject_cast<const QCheckBox*>(button) && !qobject_cast<const QRadioButton*>(button) &&
           !(button->isCheckable() && button->autoExclusive());
}

bool EnterPress::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (m_held != 0 && key->key() == m_held && holds(key)) {
        event->accept();
        return true;
    }
    if (type != QEvent::KeyPress || key->isAutoRepeat() || !isEnter(key))
        return QObject::eventFilter(watched, event);
    if (watched == QApplication::focusWidget() && isOneLineField(watched)) {
        // Held from before the field acts: what it does may move the focus on or submit the form.
        hold(*key, nullptr);
        return QObject::eventFilter(watched, event);
    }
    // Only the focused button itself: a key a field passed on to its parents is the field's.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button != QApplication::focusWidget() || !presses(button))
        return QObject::eventFilter(watched, event);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &space);
    if (!space.isAccepted() || !button->isDown()) {
        // Space does not press it: the key goes on to its parents as it came.
        event->ignore();
        return true;
    }
    hold(*key, button);
    event->accept();
    return true;
}

void EnterPress::holdAfter(const QKeyEvent& press) {
    if (EnterPress* filter = installAppFilter<EnterPress>())
        filter->hold(press, nullptr);
}

void EnterPress::hold(const QKeyEvent& press, QAbstractButton* down) {
    m_held = press.key();
    m_pressedAt = press.timestamp();
    m_repeated = false;
    m_down = down;
    m_releasedAt.reset();
}

bool EnterPress::holds(const QKeyEvent* key) {
    if (key->isAutoRepeat()) {
        m_repeated = true;
        return true;
    }
    if (key->type() == QEvent::KeyRelease) {
        // X11 sends each repeat as a release and a press with one time stamp, and Qt marks the two as
        // repeats only when the press has come in by the time it reads the release, which a busy
        // program misses now and then: a held key may show a plain release and press. So the hold goes
        // on through a press at the time of its last release.
        if (m_repeated || key->timestamp() - m_pressedAt >= KeyRepeat::kDelayMs)
            m_releasedAt = key->timestamp();
        else
            m_held = 0;
        act();
        return true;
    }
    if (m_releasedAt == key->timestamp())
        return true;
    // The press that began the hold, on its way from a field that left it to the field's parents.
    if (!m_releasedAt && key->timestamp() == m_pressedAt)
        return false;
    // A new press: the last one was let go, or its release went to another window.
    forget();
    return false;
}

void EnterPress::act() {
    const QPointer<QAbstractButton> button = m_down;
    m_down = nullptr;
    // As on the release of Space, if it is still down: a focus that left it meanwhile raised it.
    if (button && button->isDown()) {
        QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &space);
    }
}

void EnterPress::forget() {
    if (m_down)
        m_down->setDown(false);
    m_held = 0;
    m_down = nullptr;
    m_releasedAt.reset();
}
