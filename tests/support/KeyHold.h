#pragma once

#include <Qt>

#include <functional>

class QWindow;

namespace testsupport {

// How the platform marks the auto-repeats of a held key. X11 sends each repeat as a release and a press
// with one time stamp; Qt's xcb marks both isAutoRepeat() when the press has come in by the time it reads
// the release, and under load it often has not (seen under Xvfb with xdotool on a busy machine): the
// pair then comes as a plain release and press.
enum class Repeats { Marked, SomeUnmarked };

// `key` held down on `window` as X11 delivers it: one press, `repeats` auto-repeated release and press
// pairs from the repeat delay on (every second one unmarked with Repeats::SomeUnmarked), then the
// release. The events carry the time stamps a real keyboard gives them. `whileHeld` runs after the
// first press and after each repeat, so what the program does meanwhile (a page it opens, an answer it
// awaits) happens while the key is still down.
void holdKey(QWindow* window, Qt::Key key, int repeats, Repeats marks,
             const std::function<void()>& whileHeld = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// `key` pressed and let go `taps` times on `window` as a user's deliberate presses: each let go `heldMs`
// after its press (no repeat comes within X11's repeat delay), the next pressed `gapMs` after that
// release.
void tapKey(QWindow* window, Qt::Key key, int taps, ulong heldMs, ulong gapMs,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// `key` tapped once on `window` as a hand taps it: a press and its release 80 ms later, with time stamps
// of their own far from the last tap's. QTest's key clicks carry the time they are sent: on a busy
// machine a release may come long after its press and the next press within its millisecond, which
// reads as a key held down and repeating.
void tapKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The window system gives the keys to `window`, as X11 does when a window above it closes: Qt hears of it
// as the platform tells it, popups open or not.
void giveKeysTo(QWindow* window);

} // namespace testsupport
