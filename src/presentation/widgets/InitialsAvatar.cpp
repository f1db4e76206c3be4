#include "presentation/widgets/InitialsAvatar.h"

#include "theme/AppTheme.h"

#include <QPainter>

InitialsAvatar::InitialsAvatar(const QString& text, qreal size, const QColor& color, const QColor& background,
                               QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_size(size)
    , m_color(color)
    , m_background(background) {
    const int s = qRound(size);
    setFixedSize(s, s);
    setFont(AppTheme::display(color, size * 0.34).font);
    setFocusPolicy(Qt::NoFocus);
}

void InitialsAvatar::setText(const QString& text) {
    m_text = text;
    update();
}

void InitialsAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()), m_size * 0.28, m_size * 0.28);
    p.setPen(m_color);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
