#pragma once

#include <QRectF>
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
    // The pill at the top right corner of the icon drawn in `icon`: over the glyph's empty corner and
    // beside its body, never over the bell itself; moved in as far as needed to stay inside `bounds`.
    [[nodiscard]] static QRectF besideIcon(const QRectF& icon, const QString& text, const QRectF& bounds);
    // The pill ending at `right`, centred on `centreY` (after a destination's label).
    [[nodiscard]] static QRectF trailing(qreal right, qreal centreY, const QString& text);
    // Draws the pill with its count; nothing for an empty text.
    static void paint(QPainter& painter, const QRectF& pill, const QString& text);
};
