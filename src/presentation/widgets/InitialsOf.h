#pragma once

#include <QString>

// The one or two upper-case letters of an avatar: "?" for a blank name, the first two letters of a single
// word, else the first letters of the first two words ("dolo 650" gives "D6").
[[nodiscard]] QString initialsOf(const QString& name);
