#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// The kit's card: a rounded rectangle (radius 18) with a 1 px border, white with an AppTheme::line border
// in the light theme, the theme's surface and line in the dark one. Colours given to setColors are the
// light theme's and follow the theme as AppTheme::fill() says. With an action it is a button:
// hover and press feedback, the hand cursor, Enter/Space and a tap anywhere run the action. Without one
// it is inert: a click on the card itself goes on to what lies under it, and the widgets inside the card
// take the mouse as anywhere else.
class CardSurface : public QAbstractButton {
    Q_OBJECT
public:
    explicit CardSurface(std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    [[nodiscard]] bool isTappable() const { return static_cast<bool>(m_onTap); }
    void setColors(const QColor& fill, const QColor& border);
    void setRadius(qreal radius);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override;
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    [[nodiscard]] bool hitButton(const QPoint& pos) const override;

private:
    std::function<void()> m_onTap;
    QColor m_fill = Qt::white;
    QColor m_border;
    qreal m_radius = 18;
};
