#include "presentation/screens/onboarding/FittedPicture.h"

#include <QPainter>

FittedPicture::FittedPicture(const QString& path, QWidget* parent)
    : QWidget(parent)
    , m_path(path)
    , m_picture(path) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize FittedPicture::sizeHint() const {
    return {320, 240};
}

QSize FittedPicture::minimumSizeHint() const {
    return {120, 90};
}

void FittedPicture::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawPixmap(target, m_picture);
}
