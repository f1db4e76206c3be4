#pragma once

// A page that may refuse to close (unsaved input, work in progress) inherits this as well as QWidget.
// The navigator asks it before a back action (the back button, Escape); Navigator::pop from code always
// closes. A page that refuses usually asks the user and then pops itself.
class PopGuard {
public:
    virtual ~PopGuard() = default;
    [[nodiscard]] virtual bool mayPop() = 0;
};
