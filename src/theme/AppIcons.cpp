#include "theme/AppIcons.h"

#include "theme/AppTheme.h"

#include <QPainter>

QFont AppIcons::font(int pixelSize) {
    AppTheme::loadFonts();
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QPixmap AppIcons::pixmap(Glyph glyph, const QColor& color, int size, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(size));
    p.setPen(color);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString(QChar(static_cast<char16_t>(glyph))));
    return pm;
}

QIcon AppIcons::icon(Glyph glyph, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(glyph, color, size, 1.0));
    icon.addPixmap(pixmap(glyph, color, size, 2.0));
    return icon;
}
