#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

enum class Brightness { Light, Dark };

// One of the two themes: the colours that follow the brightness, and the palette and style sheet that
// make standard Qt widgets take them. Made by AppTheme::light() and AppTheme::dark().
struct ThemeData {
    Brightness brightness = Brightness::Light;
    QColor pageBackground;
    QColor surface;
    QColor onSurface;
    QColor muted;
    QColor line;
    QColor hover;     // a surface under the mouse
    QColor soft;      // soft fill of bars, the lines between table rows, a surface being pressed
    QColor tableHead; // the heading row of a table
    QColor textButton;
    bool darkStatusBarIcons = true;

    [[nodiscard]] bool isDark() const { return brightness == Brightness::Dark; }
    [[nodiscard]] QPalette palette() const;
    [[nodiscard]] QString styleSheet() const;
};
