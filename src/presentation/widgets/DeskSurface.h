#pragma once

#include <QWidget>

// The desktop kit's surface: the theme's surface (white in the light theme), corner radius 18, a 1 px
// border in the theme's line colour, its content clipped to the rounded shape. DeskTable and DeskPanel
// sit on it; deskSurface(child) puts any control on one.
class DeskSurface : public QWidget {
    Q_OBJECT
public:
    explicit DeskSurface(QWidget* parent = nullptr);

    static constexpr qreal kRadius = 18;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    QWidget* m_edge = nullptr; // paints the rounded corners and border above the children
};

// `child` on a DeskSurface that fills it (no padding).
[[nodiscard]] DeskSurface* deskSurface(QWidget* child, QWidget* parent = nullptr);
