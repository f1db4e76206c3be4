/*
 * Gives a widget a text style, and makes copies of a style that differ only in colour or weight.
 */
#include "theme/TextStyle.h"

#include <QWidget>

void TextStyle::applyTo(QWidget* widget) const {
    widget->setFont(font);
    QPalette p = widget->palette();
    // Three roles are set so that labels, edit fields and buttons all draw their text in this
    // colour.
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

TextStyle TextStyle::withColor(const QColor& c) const {
    TextStyle s = *this;
    s.color = c;
    return s;
}

TextStyle TextStyle::withWeight(int weight) const {
    TextStyle s = *this;
    s.font.setWeight(static_cast<QFont::Weight>(weight));
    return s;
}
