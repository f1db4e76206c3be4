#include "theme/KitStyle.h"

#include "theme/AppTheme.h"
#include "theme/FocusRing.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyleFactory>

namespace {

// The corners of the ring round a part of a control, such as a calendar's day.
constexpr qreal kPartRadius = 8;

} // namespace

KitStyle::KitStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_FrameFocusRect) {
        if (qobject_cast<const QAbstractButton*>(widget) || FocusRing::marks(widget))
            return;
        // A control that marks a part of itself, such as the current day of a calendar, marks it with
        // the ring, while the keyboard is in use.
        if (FocusRing::keyboardInUse())
            FocusRing::paint(*painter, QRectF(option->rect), kPartRadius);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QPixmap KitStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                      const QStyleOption* option) const {
    if (mode != QIcon::Disabled)
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    // The icon at the strength of disabled text. Fusion's grey keeps a dark icon dark and a white one
    // white, so a disabled button looked like an enabled one in both themes.
    QPixmap faded(pixmap.size());
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(AppTheme::disabledOpacity);
    p.drawPixmap(0, 0, pixmap);
    return faded;
}
