#include "theme/AppIcons.h"

#include "theme/AssetPicture.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

namespace {

// Read once; each drawing makes its own face from it (cheap), so no font object outlives the
// application's font machinery at exit.
const QByteArray& iconFontData() {
    static const QByteArray data =
        ResourceBytes::of(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf"));
    return data;
}

// The glyph drawn with a face already made, so the pixmaps of one icon share it.
QPixmap draw(const QRawFont& font, Glyph glyph, const QColor& color, int size, qreal dpr) {
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    if (!font.isValid())
        return pm;
    const QList<quint32> indexes = font.glyphIndexesForString(QString(QChar(static_cast<char16_t>(glyph))));
    if (indexes.size() != 1 || indexes.first() == 0)
        return pm;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    run.setPositions({QPointF(0, 0)});
    // Where a centred line of text would put it: its advance across, its ascent and descent down.
    const qreal advance = font.advancesForGlyphIndexes(indexes).first().x();
    const QPointF origin((size - advance) / 2, (size - font.ascent() - font.descent()) / 2 + font.ascent());
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    p.drawGlyphRun(origin, run);
    return pm;
}

} // namespace

QPixmap AppIcons::pixmap(Glyph glyph, const QColor& color, int size, qreal dpr) {
    return draw(QRawFont(iconFontData(), size), glyph, color, size, dpr);
}

QIcon AppIcons::icon(Glyph glyph, const QColor& color, int size) {
    const QRawFont font(iconFontData(), size);
    QIcon icon;
    icon.addPixmap(draw(font, glyph, color, size, 1.0));
    icon.addPixmap(draw(font, glyph, color, size, 2.0));
    return icon;
}
