#pragma once

#include <QProxyStyle>

// The app's style: Fusion, except that buttons never get Fusion's square focus frame. The kit shows
// keyboard focus on a button its own way (FocusRing: a rounded ring that follows the button's shape), and the
// square frame would otherwise be drawn inside rounded chips and pills once a click has focused them. A
// disabled control's icon fades as its text does.
class KitStyle : public QProxyStyle {
    Q_OBJECT
public:
    KitStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    [[nodiscard]] QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                              const QStyleOption* option) const override;
};
