#pragma once

#include "theme/Glyph.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>

// Icons drawn from the bundled Material Icons font, in any colour and size.
class AppIcons {
public:
    [[nodiscard]] static QFont font(int pixelSize);
    // A square pixmap of `size` logical pixels for the given device pixel ratio.
    [[nodiscard]] static QPixmap pixmap(Glyph glyph, const QColor& color, int size, qreal dpr = 1.0);
    // An icon holding the glyph at 1x and 2x, so it stays sharp on high-density screens.
    [[nodiscard]] static QIcon icon(Glyph glyph, const QColor& color, int size = 20);
};
