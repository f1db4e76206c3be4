#include "presentation/screens/auth/AuthCard.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

AuthCard::AuthCard(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this)) {
    // The margins leave room around the card for the shadow painted below it.
    m_column->setContentsMargins(kShadow + 24, kShadow + 24, kShadow + 24, kShadow + 24);
    m_column->setSpacing(16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void AuthCard::addWidget(QWidget* widget, Qt::Alignment alignment) {
    m_column->addWidget(widget, 0, alignment);
}

void AuthCard::addSpacing(int size) {
    m_column->addSpacing(size);
}

void AuthCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow - 4, -kShadow, -kShadow - 4);
    constexpr qreal radius = 20;
    // A soft shadow: a few widening, fading outlines under the card, offset downwards.
    p.setPen(Qt::NoPen);
    for (int i = kShadow; i > 0; i -= 2) {
        QColor shade(4, 19, 42, 5);
        p.setBrush(shade);
        p.drawRoundedRect(card.adjusted(-i, -i + 6, i, i + 6), radius + i, radius + i);
    }
    p.setBrush(palette().color(QPalette::Base));
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
