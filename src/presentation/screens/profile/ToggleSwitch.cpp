/*
 * Paints a QCheckBox as a fixed 46 × 28 switch. The constructor fixes the size from sizeHint(),
 * and each repaint reads isChecked() and isEnabled() to pick the track colour, knob side and
 * opacity.
 */
#include "presentation/screens/profile/ToggleSwitch.h"

#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QCheckBox(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, 14);
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const {
    return {46, 28};
}

bool ToggleSwitch::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Off and faded while it cannot be used.
    p.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
    const qreal radius = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? AppTheme::brand : AppTheme::fill(AppTheme::line));
    p.drawRoundedRect(track, radius, radius);
    // The knob keeps 3 px inside the track on every edge: the track is 24 px tall (28 less 2 at
    // top and bottom), so the knob is 18 px across.
    const qreal knob = track.height() - 6;
    const qreal x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}
