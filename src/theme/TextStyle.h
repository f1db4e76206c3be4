#pragma once

#include <QColor>
#include <QFont>

#include <optional>

class QWidget;

// A text style: font and colour, with an optional line height (a multiple of the font size) for
// multi-line text. `applyTo` gives a widget the font and the foreground colour through its palette,
// so the application style sheet never has to know about it.
struct TextStyle {
    QFont font;
    QColor color;
    std::optional<qreal> height;

    void applyTo(QWidget* widget) const;

    [[nodiscard]] TextStyle withColor(const QColor& c) const;
    [[nodiscard]] TextStyle withWeight(int weight) const;
};
