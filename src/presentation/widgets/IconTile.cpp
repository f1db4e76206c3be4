/*
 * Paints a fixed square tile that never takes focus: a rounded fill, the brand tint when the theme
 * is dark and the given light fill otherwise, with the brand-coloured glyph centred on it.
 */
#include "presentation/widgets/IconTile.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QPainter>

IconTile::IconTile(Glyph glyph, int tileSize, int iconSize, qreal radius, const QColor& lightFill,
                   QWidget* parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_iconSize(iconSize)
    , m_radius(radius)
    , m_lightFill(lightFill) {
    setFixedSize(tileSize, tileSize);
    setFocusPolicy(Qt::NoFocus);
}

void IconTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::isDark(nullptr) ? AppTheme::fill(AppTheme::brandTint) : m_lightFill);
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    const QPixmap icon =
        AppIcons::pixmap(m_glyph, AppTheme::text(AppTheme::brand), m_iconSize, devicePixelRatioF());
    // Halving the spare room centres the icon: a 48 px tile with a 24 px icon draws it at (12,
    // 12).
    const QPoint at((width() - m_iconSize) / 2, (height() - m_iconSize) / 2);
    p.drawPixmap(at, icon);
}
