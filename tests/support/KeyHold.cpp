/*
 * Fakes X11 key input by feeding key events straight into Qt's window-system interface with
 * synchronous delivery, so each event is handled before the call returns. Each hold or tap takes a
 * fresh base time from nextStart and derives every event's time stamp from it. The program's
 * repeat handling therefore sees a keyboard's timing, not the moment of sending.
 */
#include "support/KeyHold.h"

#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

namespace {

// X11's default repeat delay and rate (25 a second).
constexpr ulong kRepeatDelayMs = 660;
constexpr ulong kRepeatIntervalMs = 40;

void send(QWindow* window, ulong time, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
          bool repeat) {
    // Return and Enter carry the carriage-return text a keyboard gives them; other keys carry no
    // text.
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r") : QString();
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, time, type, key, modifiers, text, repeat);
}

// Far past QTest's own time stamps, and apart from the last hold's or tap's.
ulong nextStart() {
    static ulong start = 2'000'000'000;
    // Each hold or tap moves the base by 100 000 ms, and a hold ends at 660 + 40·repeats + 20 ms,
    // so holds below about 2 480 repeats never overlap the next one.
    start += 100'000;
    return start;
}

} // namespace

void holdKey(QWindow* window, Qt::Key key, int repeats, Repeats marks, const std::function<void()>& whileHeld,
             Qt::KeyboardModifiers modifiers) {
    const ulong start = nextStart();
    send(window, start, QEvent::KeyPress, key, modifiers, false);
    if (whileHeld)
        whileHeld();
    for (int i = 0; i < repeats; ++i) {
        // Worked times for base S and 3 repeats: pairs at S+660, S+700 and S+740, then the final
        // release at S+800.
        const ulong time = start + kRepeatDelayMs + static_cast<ulong>(i) * kRepeatIntervalMs;
        // With SomeUnmarked, pairs 0, 2, 4… stay marked and the odd ones come unmarked.
        const bool marked = marks == Repeats::Marked || i % 2 == 0;
        // Release before press, both with one time stamp, as X11 sends a repeat.
        send(window, time, QEvent::KeyRelease, key, modifiers, marked);
        send(window, time, QEvent::KeyPress, key, modifiers, marked);
        if (whileHeld)
            whileHeld();
    }
    const ulong end = start + kRepeatDelayMs + static_cast<ulong>(repeats) * kRepeatIntervalMs + 20;
    send(window, end, QEvent::KeyRelease, key, modifiers, false);
}

void tapKey(QWindow* window, Qt::Key key, int taps, ulong heldMs, ulong gapMs,
            Qt::KeyboardModifiers modifiers) {
    ulong time = nextStart();
    for (int i = 0; i < taps; ++i) {
        send(window, time, QEvent::KeyPress, key, modifiers, false);
        time += heldMs;
        send(window, time, QEvent::KeyRelease, key, modifiers, false);
        time += gapMs;
    }
}

void tapKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // 80 ms is well inside the 660 ms repeat delay, so the pair reads as a tap; the gap does not
    // matter for a single tap.
    tapKey(window, key, 1, 80, 0, modifiers);
}

void giveKeysTo(QWindow* window) {
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window, Qt::ActiveWindowFocusReason);
}

} // namespace testsupport
