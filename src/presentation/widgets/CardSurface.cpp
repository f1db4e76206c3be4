/*
 * A button that paints its own rounded card and takes its size from its layout. Whether it reacts
 * to input depends only on whether an action is set: setOnTap switches focus policy, cursor and
 * hit testing together, and a click runs the stored action. Colours are kept in light-theme terms
 * and passed through AppTheme::fill at each paint.
 */
#include "presentation/widgets/CardSurface.h"

#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QLayout>
#include <QPainter>

CardSurface::CardSurface(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent)
    , m_border(AppTheme::line) {
    // Cards in a row of a grid share its height, as cards do.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The focus ring follows the card's corner radius; setRadius updates both.
    FocusRing::setShape(this, m_radius);
    setOnTap(std::move(onTap));
    // The action is checked at click time, since setOnTap may clear it later.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

void CardSurface::setOnTap(std::function<void()> onTap) {
    m_onTap = std::move(onTap);
    const bool tappable = static_cast<bool>(m_onTap);
    // Tab focus only: keyboard users reach a tappable card, while clicking it does not move the
    // focus.
    setFocusPolicy(tappable ? Qt::TabFocus : Qt::NoFocus);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void CardSurface::setColors(const QColor& fill, const QColor& border) {
    m_fill = fill;
    m_border = border;
    update();
}

void CardSurface::setRadius(qreal radius) {
    m_radius = radius;
    FocusRing::setShape(this, radius);
    update();
}

bool CardSurface::hitButton(const QPoint& pos) const {
    // An inert card ignores the press, so it reaches the widget behind the card, while the card's own
    // children still take the mouse for themselves.
    return isTappable() && QAbstractButton::hitButton(pos);
}

// Without a layout the card asks for 100 by 60; with one it asks for what its content needs, and
// word-wrapped text inside gets its height through heightForWidth.
QSize CardSurface::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize(100, 60);
}

QSize CardSurface::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize(0, 0);
}

bool CardSurface::hasHeightForWidth() const {
    return layout() && layout()->hasHeightForWidth();
}

int CardSurface::heightForWidth(int width) const {
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void CardSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1 px border falls on whole pixels and is not clipped at the
    // edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppTheme::fill(m_border), 1));
    p.setBrush(AppTheme::fill(m_fill));
    p.drawRoundedRect(r, m_radius, m_radius);
    // Feedback appears only on tappable cards: ink at 0.035 opacity on hover and 0.07 while
    // pressed, over the same rounded shape.
    if (isTappable() && (underMouse() || isDown())) {
        QColor overlay = AppTheme::text(AppTheme::ink);
        overlay.setAlphaF(isDown() ? 0.07f : 0.035f);
        p.setPen(Qt::NoPen);
        p.setBrush(overlay);
        p.drawRoundedRect(r, m_radius, m_radius);
    }
}
