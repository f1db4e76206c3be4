#include "theme/KitStyle.h"

#include "theme/AppTheme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QStyleFactory>

KitStyle::KitStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton*>(widget))
        return;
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
