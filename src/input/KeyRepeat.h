#pragma once

#include <QtGlobal>

#include <optional>

class QKeyEvent;

// Tells the auto-repeats of one held key from new presses of it, as X11 delivers them: each repeat is a
// release and a press with one time stamp, which Qt's xcb marks as repeats only when it has read the press
// by the time it reads the release, and under load it often has not. A press is a repeat when it is marked
// so, or when it comes at the time stamp of the key's last release once the key was down long enough to
// repeat. It hears every press and release of the key, and answers for the presses.
class KeyRepeat {
public:
    // Keyboards start repeating a held key later than this after its press (X11's default is 660 ms, the
    // desktops' settings start at about 250 ms); a key let go sooner, without a marked repeat, was tapped.
    static constexpr quint64 kDelayMs = 200;

    // For a press: whether it repeats the press before it. A release is taken note of, and is no repeat.
    bool repeats(const QKeyEvent& event);

private:
    quint64 m_pressedAt = 0;
    std::optional<quint64> m_releasedAt;
};
