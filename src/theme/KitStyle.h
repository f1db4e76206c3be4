#pragma once

#include <QProxyStyle>

// The app's style: Fusion, with the kit's marks. Fusion's focus frame is a faint tint, barely seen on the
// light theme and not at all on the dark one: the controls FocusRing marks (buttons, tab bars) get none,
// since the ring follows their shape, and a control that marks a part of itself (the current day of a
// calendar) gets the ring round that part. A disabled control's icon fades as its text does.
class KitStyle : public QProxyStyle {
    Q_OBJECT
public:
    KitStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    [[nodiscard]] QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                              const QStyleOption* option) const override;
};
