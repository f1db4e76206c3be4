/*
 * Shows an image file scaled to fit its box and centred, loading it lazily. prefetch may start a
 * background decode, and picture() hands that pending result and the path to AssetPicture::take on
 * its first call, with m_tried recording that the attempt was made.
 */
#include "presentation/screens/onboarding/FittedPicture.h"

#include "theme/AssetPicture.h"

#include <QPainter>

FittedPicture::FittedPicture(const QString& path, QWidget* parent)
    : QWidget(parent)
    , m_path(path) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize FittedPicture::sizeHint() const {
    return {320, 240};
}

QSize FittedPicture::minimumSizeHint() const {
    return {120, 90};
}

bool FittedPicture::isLoaded() const {
    return !picture().isNull();
}

void FittedPicture::prefetch() {
    if (!m_tried && !m_pending.isValid())
        m_pending = AssetPicture::decodeInBackground(m_path);
}

// Runs only once: a failed load stays a null pixmap and is never retried, and after the first call
// prefetch starts nothing.
const QPixmap& FittedPicture::picture() const {
    if (!m_tried) {
        m_tried = true;
        m_picture = AssetPicture::take(m_pending, m_path);
    }
    return m_picture;
}

void FittedPicture::paintEvent(QPaintEvent*) {
    const QPixmap& picture = this->picture();
    if (picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400 × 300 picture in a 200 × 200 box fits as 200 × 150 and is drawn at (0, 25).
    const QSize fitted = picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawPixmap(target, picture);
}
