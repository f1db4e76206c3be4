/*
 * Draws the brand image scaled to a fixed square, sharing one decoded pixmap through QPixmapCache.
 * The constructor starts a background decode only on a cache miss, and the first paint that misses
 * takes the decoded result and caches it for every other mark.
 */
#include "presentation/widgets/BrandMark.h"

#include "theme/AssetPicture.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

BrandMark::BrandMark(qreal size, QWidget* parent)
    : QWidget(parent) {
    const int s = qRound(size);
    setFixedSize(s, s);
    setAccessibleName(QStringLiteral("Quillora"));
    // Decoded on a worker while the page around it is built and laid out.
    QPixmap cached;
    if (!QPixmapCache::find(QLatin1String(kAssetPath), &cached))
        m_pending = AssetPicture::decodeInBackground(QString::fromLatin1(kAssetPath));
}

void BrandMark::paintEvent(QPaintEvent*) {
    QPixmap mark;
    // Checked again at paint time, since another mark may have filled the cache after this one was
    // built.
    if (!QPixmapCache::find(QLatin1String(kAssetPath), &mark)) {
        mark = AssetPicture::take(m_pending, QString::fromLatin1(kAssetPath));
        QPixmapCache::insert(QLatin1String(kAssetPath), mark);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(rect(), mark);
}
