/*
 * Paints one rail destination in one of two layouts, fixed at construction. The extended layout is
 * a full-width row with the label elided before a trailing badge. The collapsed layout is a 56 by
 * 30 pill with the label beneath it and the badge at the icon's corner. The indicator behind the
 * item is white at 14% opacity when selected, 6% on hover and clear otherwise; enterEvent and
 * leaveEvent track the hover. A click never changes the checked state; only setSelected does.
 */
#include "presentation/screens/shell/RailItem.h"

#include "presentation/screens/shell/NavBadge.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>

#include <algorithm>

RailItem::RailItem(Glyph icon, const QString& label, bool extended, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_label(label)
    , m_extended(extended) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, 12);
    // The plain label is used until setBadgeCount adds the count; collapsed items also get the
    // label as a tooltip.
    setAccessibleName(label);
    if (!extended)
        setToolTip(label);
}

void RailItem::setSelected(bool selected) {
    m_selected = selected;
    setChecked(selected);
    update();
}

void RailItem::setBadgeCount(int count) {
    m_badgeCount = count;
    setAccessibleName(NavBadge::accessibleLabel(m_label, count));
    update();
}

QString RailItem::badgeText() const {
    // Passes false for the cap, where NavItem passes true.
    return NavBadge::text(m_badgeCount, false);
}

QSize RailItem::sizeHint() const {
    return m_extended ? QSize(200, 48) : QSize(80, 62);
}

void RailItem::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RailItem::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RailItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor iconColour = m_selected ? Qt::white : AppTheme::onNavyMuted;
    QColor indicator = Qt::white;
    indicator.setAlphaF(m_selected ? 0.14f : (m_hover ? 0.06f : 0.0f));
    constexpr int kIcon = 22;
    const QString badge = badgeText();
    QPointF iconPos;
    QRectF badgeRect;
    if (m_extended) {
        const QRectF pill = QRectF(rect()).adjusted(10, 3, -10, -3);
        p.setPen(Qt::NoPen);
        p.setBrush(indicator);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        if (m_selected) {
            p.setBrush(AppTheme::accent);
            // A 3 by 16 accent bar, centred vertically at the pill's left edge, marks the selected
            // row.
            p.drawRoundedRect(QRectF(pill.left() + 6, pill.center().y() - 8, 3, 16), 1.5, 1.5);
        }
        iconPos = QPointF(pill.left() + 18, (height() - kIcon) / 2.0);
        // The count closes the row, after the label.
        qreal textRight = pill.right() - 8;
        if (!badge.isEmpty()) {
            badgeRect = NavBadge::trailing(pill.right() - 12, pill.center().y(), badge);
            textRight = badgeRect.left() - 8;
        }
        p.setFont(AppTheme::bodyFont(14, m_selected ? 700 : 600));
        p.setPen(m_selected ? QColor(Qt::white) : AppTheme::onNavyMuted);
        // With the pill's left edge at 10, the icon starts at 28 and the label at 28 + 22 + 14 =
        // 64.
        const qreal textLeft = iconPos.x() + kIcon + 14;
        // Clamped at 0, so a badge that reaches past the label's start gives an empty text rect
        // rather than a negative width.
        const QRectF text(textLeft, 0, std::max<qreal>(0, textRight - textLeft), height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(p.font()).elidedText(m_label, Qt::ElideRight, qRound(text.width())));
    } else {
        // The pill is centred horizontally and starts 4 pixels from the top; its bottom at 34 puts
        // the label line from 37 to 55, inside the 62-pixel hint height.
        const QRectF pill((width() - 56) / 2.0, 4, 56, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(indicator);
        p.drawRoundedRect(pill, 15, 15);
        iconPos = QPointF(pill.center().x() - kIcon / 2.0, pill.center().y() - kIcon / 2.0);
        QFont font = AppTheme::bodyFont(11.5, m_selected ? 700 : 600);
        p.setFont(font);
        p.setPen(m_selected ? QColor(Qt::white) : AppTheme::onNavyMuted);
        p.drawText(QRectF(2, pill.bottom() + 3, width() - 4, 18), Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(font).elidedText(m_label, Qt::ElideRight, width() - 4));
        badgeRect = NavBadge::besideIcon(QRectF(iconPos, QSizeF(kIcon, kIcon)), badge, rect());
    }
    // Drawn after the indicator so the icon sits on top of it, and before the badge so the badge
    // covers the icon's corner.
    p.drawPixmap(iconPos, AppIcons::pixmap(m_icon, iconColour, kIcon, devicePixelRatioF()));
    // In extended form with no badge, badgeRect stays a null rect; the empty text is what stops
    // anything from being drawn.
    NavBadge::paint(p, badgeRect, badge);
}
