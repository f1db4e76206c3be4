/*
 * Draws a white disc with a three-quarter arc in the brand colour and turns the arc on a 16 ms
 * timer. setSpinning shows the widget and starts the timer together, and isSpinning reads the
 * timer, so being visible and turning go together.
 */
#include "presentation/screens/home/RefreshRing.h"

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
        // Each tick adds 8 degrees, so one turn takes 45 ticks, about 720 ms. The modulo keeps the
        // angle within 0 to 359.
        m_angle = (m_angle + 8) % 360;
        update();
    });
    hide();
}

void RefreshRing::setSpinning(bool spinning) {
    setVisible(spinning);
    if (spinning)
        m_timer->start();
    else
        m_timer->stop();
}

bool RefreshRing::isSpinning() const {
    return m_timer->isActive();
}

void RefreshRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    QPen pen(AppTheme::brand, 2.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // Qt arc angles are in sixteenths of a degree, and positive angles run counter-clockwise.
    // Negating the start angle makes the arc turn clockwise as m_angle grows.
    p.drawArc(QRectF(rect()).adjusted(9, 9, -9, -9), -m_angle * 16, 270 * 16);
}
