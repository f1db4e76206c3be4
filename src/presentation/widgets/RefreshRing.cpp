/*
 * Draws a 36-pixel ring whose arc shows how far a pull has come, and turns it with a timer while
 * spinning. setProgress shows it still with a partial arc; setSpinning shows or hides it, restores
 * the full arc, and starts or stops the turn.
 */
#include "presentation/widgets/RefreshRing.h"

#include "theme/AppTheme.h"

#include <QPainter>
#include <QTimer>

RefreshRing::RefreshRing(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("refreshRing"));
    setAccessibleName(QStringLiteral("Refreshing"));
    setFixedSize(sizeHint());
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Each 16 ms tick moves the start 8 degrees: 45 ticks, about 0.72 s, per turn.
        m_angle = (m_angle + 8) % 360;
        update();
    });
    hide();
}

void RefreshRing::setSpinning(bool spinning) {
    setVisible(spinning);
    m_progress = 1.0;
    if (spinning) {
        m_timer->start();
    } else {
        m_timer->stop();
        m_angle = 0;
    }
}

void RefreshRing::setProgress(qreal progress) {
    m_timer->stop();
    m_progress = qBound(0.0, progress, 1.0);
    show();
    update();
}

bool RefreshRing::isSpinning() const {
    return m_timer->isActive();
}

void RefreshRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline keeps the ring seen over a white list.
    p.setPen(QPen(AppTheme::fill(AppTheme::line), 1));
    p.setBrush(AppTheme::fill(Qt::white));
    p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    // Short of the distance that reloads, the arc is paler: letting go there does nothing.
    QPen pen(AppTheme::text(m_progress < 1.0 ? AppTheme::muted : AppTheme::brand), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc
    // starts at twelve o'clock less the turn and sweeps clockwise; at progress 0.5 it spans 135
    // degrees.
    p.drawArc(QRectF(rect()).adjusted(9, 9, -9, -9), (90 - m_angle) * 16, -int(270 * 16 * m_progress));
}
