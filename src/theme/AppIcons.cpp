#include "theme/AppIcons.h"

#include "theme/AssetPicture.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPixmapCache>
#include <QRawFont>

namespace {

// Read once; each drawing makes its own face from it (cheap), so no font object outlives the
// application's font machinery at exit.
const QByteArray& iconFontData() {
    static const QByteArray data =
        ResourceBytes::of(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf"));
    return data;
}

// The glyph drawn with a face made for it.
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
    // Making a face takes the font machinery a millisecond or more, and a page rebuilds its buttons
    // (a report tab on every reload): each icon is drawn once and kept in Qt's pixmap cache.
    const QString key = QStringLiteral("quillora-icon:%1:%2:%3:%4")
                            .arg(static_cast<int>(glyph))
                            .arg(color.rgba())
                            .arg(size)
                            .arg(dpr);
    QPixmap drawn;
    if (QPixmapCache::find(key, &drawn))
        return drawn;
    drawn = draw(QRawFont(iconFontData(), size), glyph, color, size, dpr);
    QPixmapCache::insert(key, drawn);
    return drawn;
}

QIcon AppIcons::icon(Glyph glyph, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(pixmap(glyph, color, size, 1.0));
    icon.addPixmap(pixmap(glyph, color, size, 2.0));
    return icon;
}
