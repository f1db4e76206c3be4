/*
 * Paints one bottom-bar slot itself: an icon at the top of a 44-pixel block, the label shrunk to
 * fit under it, and the capped badge at the icon's corner. setSelected and setBadgeCount each
 * store their value and repaint, and setBadgeCount also refreshes the accessible name. A click
 * only runs the tap callback and leaves the selection to the caller.
 */
#include "presentation/screens/shell/NavItem.h"

#include "presentation/screens/shell/NavBadge.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>

NavItem::NavItem(Glyph icon, const QString& label, bool selected, int badgeCount, std::function<void()> onTap,
                 QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_label(label)
    , m_selected(selected)
    , m_badgeCount(badgeCount) {
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, 12);
    // The callback is moved into the lambda, so the connection holds it; an empty function makes a
    // click do nothing.
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    // Run once here so the accessible name carries the initial count before any setBadgeCount
    // call.
    updateAccessibility();
}

void NavItem::setSelected(bool selected) {
    m_selected = selected;
    setChecked(selected);
    update();
}

void NavItem::setBadgeCount(int count) {
    m_badgeCount = count;
    updateAccessibility();
    update();
}

QString NavItem::badgeText() const {
    return NavBadge::text(m_badgeCount, true);
}

QSize NavItem::sizeHint() const {
    return {64, 58};
}

QSize NavItem::minimumSizeHint() const {
    return {48, 48};
}

void NavItem::updateAccessibility() {
    setAccessibleName(NavBadge::accessibleLabel(m_label, m_badgeCount));
}

void NavItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = AppTheme::text(m_selected ? AppTheme::navy : AppTheme::muted);
    if (isDown()) {
        QColor fill = colour;
        fill.setAlphaF(isDown() ? 0.10f : 0.06f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 12, 12);
    }
    constexpr int kIcon = 24;
    // The 24-pixel icon, a 2-pixel gap and the 18-pixel label line make 44, so at the 58-pixel
    // hint height the block starts at 7.
    const qreal top = (height() - 44) / 2.0;
    const QPointF iconPos((width() - kIcon) / 2.0, top);
    p.drawPixmap(iconPos, AppIcons::pixmap(m_icon, colour, kIcon, devicePixelRatioF()));

    // One line, shrunk to fit a narrow slot.
    QFont font = AppTheme::bodyFont(11.5, m_selected ? 800 : 600);
    const qreal available = width() - 6;
    // Steps from 11.5 down to 8.5 by 0.5, and qRound turns these into pixel sizes 12, 11, 11, 10,
    // 10, 9 and 9; if nothing fits, the label is drawn at 9 and may still overflow.
    for (qreal size = 11.5; size > 8; size -= 0.5) {
        font.setPixelSize(qRound(size));
        if (QFontMetricsF(font).horizontalAdvance(m_label) <= available)
            break;
    }
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRectF(3, top + kIcon + 2, width() - 6, 18), Qt::AlignHCenter | Qt::AlignTop, m_label);

    const QString badge = badgeText();
    NavBadge::paint(p, NavBadge::besideIcon(QRectF(iconPos, QSizeF(kIcon, kIcon)), badge, rect()), badge);
}
