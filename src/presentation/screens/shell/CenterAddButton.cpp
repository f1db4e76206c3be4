/*
 * Paints the raised add button: a 54 px rounded brand square centred horizontally 2 px below the
 * top, a three-layer shadow below it, and a white add icon in its centre. It calls onTap on each
 * click.
 */
#include "presentation/screens/shell/CenterAddButton.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QPainter>
#include <QPainterPath>

CenterAddButton::CenterAddButton(std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent) {
    const QString label = QStringLiteral("Add medicine");
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    // Reached with the Tab key but not focused by a click.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::setShape(this, 18);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        // Guards against an empty function being passed.
        if (onTap)
            onTap();
    });
}

void CenterAddButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr qreal kSide = 54;
    const QRectF square((width() - kSide) / 2.0, 2, kSide, kSide);
    // A soft shadow lifts the square off the bar.
    for (int i = 3; i >= 1; --i) {
        QColor shadow = AppTheme::brand;
        shadow.setAlphaF(0.07f * static_cast<float>(4 - i));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(square.adjusted(-i + 1, i + 1, i - 1, i + 2), 18, 18);
    }
    // A darker brand colour while the button is pressed.
    p.setBrush(isDown() ? AppTheme::brand.darker(120) : AppTheme::brand);
    p.drawRoundedRect(square, 18, 18);
    constexpr int kIcon = 28;
    // The pixmap is made at the device pixel ratio so it stays sharp on high-density screens, and
    // it is centred on the square.
    p.drawPixmap(QPointF(square.center().x() - kIcon / 2.0, square.center().y() - kIcon / 2.0),
                 AppIcons::pixmap(Glyph::Add, Qt::white, kIcon, devicePixelRatioF()));
}
