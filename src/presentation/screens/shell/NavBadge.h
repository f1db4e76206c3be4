#pragma once

#include <QPointF>
#include <QString>

class QPainter;

// The red count badge of the alerts destination, shared by the bottom bar and the rail.
class NavBadge {
public:
    NavBadge() = delete;

    // The bar caps the count at "99+"; the rail shows it whole. Empty for 0 or less (no badge).
    [[nodiscard]] static QString text(int count, bool capped);
    // The accessible name of a destination: "Alerts", or "Alerts, 5 need attention".
    [[nodiscard]] static QString accessibleLabel(const QString& label, int count);
    // Draws the pill with its left edge near `anchor` (the icon's top right corner).
    static void paint(QPainter& painter, QPointF anchor, const QString& text);
};
