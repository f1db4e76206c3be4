#pragma once

#include <QString>

// Text from outside the program (a medicine's, a party's or a file's name, an e-mail address) shown as
// it is where Qt would read marks into it. The program uses neither mark itself.
namespace LiteralText {

// For the text of a button, a menu action, a tab or a label that names a field: Qt reads "&" there as
// the mark of a keyboard shortcut, hides it and underlines the next letter ("J&J" showed as "JJ").
[[nodiscard]] QString onButton(const QString& text);

// For a window's title: Qt reads "[*]" there as the place of the unsaved-changes mark and hides it.
[[nodiscard]] QString inWindowTitle(const QString& text);

} // namespace LiteralText
