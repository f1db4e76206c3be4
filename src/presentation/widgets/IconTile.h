#pragma once

#include "theme/Glyph.h"

#include <QColor>
#include <QWidget>

// A brand-green icon on a rounded pale-green tile, as the dashboard's actions and the settings rows show
// them. On the dark theme the tile is a dark green tint and the icon the accent green.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(Glyph glyph, int tileSize, int iconSize, qreal radius, const QColor& lightFill,
             QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph m_glyph;
    int m_iconSize;
    qreal m_radius;
    QColor m_lightFill;
};
