#include "presentation/screens/shell/RailItem.h"

#include "presentation/screens/shell/NavBadge.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QPainter>

RailItem::RailItem(Glyph icon, const QString& label, bool extended, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_label(label)
    , m_extended(extended) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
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
    indicator.setAlphaF(m_selected ? 0.14f : (m_hover || hasFocus() ? 0.06f : 0.0f));
    constexpr int kIcon = 22;
    QPointF iconPos;
    if (m_extended) {
        const QRectF pill = QRectF(rect()).adjusted(10, 3, -10, -3);
        p.setPen(Qt::NoPen);
        p.setBrush(indicator);
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        if (m_selected) {
            p.setBrush(AppTheme::accent);
            p.drawRoundedRect(QRectF(pill.left() + 6, pill.center().y() - 8, 3, 16), 1.5, 1.5);
        }
        iconPos = QPointF(pill.left() + 18, (height() - kIcon) / 2.0);
        p.setFont(AppTheme::bodyFont(14, m_selected ? 700 : 600));
        p.setPen(m_selected ? QColor(Qt::white) : AppTheme::onNavyMuted);
        const QRectF text(iconPos.x() + kIcon + 14, 0, pill.right() - iconPos.x() - kIcon - 22, height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(p.font()).elidedText(m_label, Qt::ElideRight, qRound(text.width())));
    } else {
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
    }
    p.drawPixmap(iconPos, AppIcons::pixmap(m_icon, iconColour, kIcon, devicePixelRatioF()));
    NavBadge::paint(p, iconPos + QPointF(kIcon, 0), badgeText());
}
