#pragma once

#include <Qt>

namespace testsupport {

// The keys that press a focused button: Space, and Return and the keypad's Enter as Space does.
struct PressKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

inline const PressKey kPressKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
};

} // namespace testsupport
