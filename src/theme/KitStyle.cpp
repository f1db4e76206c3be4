#include "theme/KitStyle.h"

#include <QAbstractButton>
#include <QStyleFactory>

KitStyle::KitStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == PE_FrameFocusRect && qobject_cast<const QAbstractButton*>(widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
