#pragma once

#include "theme/Glyph.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Icons drawn from the bundled Material Icons font, in any colour and size. The glyphs come straight
// from the bundled file (QRawFont), never through the font database: registering its 350 KB of
// glyphs would cost the start, and some Linux desktops install a "Material Icons" of their own that
// the database could pick instead.
class AppIcons {
public:
    // A square pixmap of `size` logical pixels for the given device pixel ratio, the glyph centred as
    // a line of text is; transparent when the font has no such glyph.
    [[nodiscard]] static QPixmap pixmap(Glyph glyph, const QColor& color, int size, qreal dpr = 1.0);
    // An icon holding the glyph at 1x and 2x, so it stays sharp on high-density screens.
    [[nodiscard]] static QIcon icon(Glyph glyph, const QColor& color, int size = 20);
};
