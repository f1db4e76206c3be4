/*
 * Stores the initials and colours and leaves all drawing to TilePaint::avatar on each paint;
 * setText only stores the text and schedules a repaint.
 */
#include "presentation/widgets/InitialsAvatar.h"

#include "presentation/widgets/TilePaint.h"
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
    // The font scales with the size: a size of 40 asks for 13.6.
    setFont(AppTheme::display(color, size * 0.34).font);
    setFocusPolicy(Qt::NoFocus);
}

void InitialsAvatar::setText(const QString& text) {
    m_text = text;
    update();
}

void InitialsAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    TilePaint::avatar(p, QRectF(rect()), m_text, m_color, m_background);
}
