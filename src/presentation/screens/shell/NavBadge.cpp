#include "presentation/screens/shell/NavBadge.h"

#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal kHeight = 16;

QFont badgeFont() {
    return AppTheme::bodyFont(10, 800);
}

qreal widthFor(const QString& text) {
    return std::max(kHeight, QFontMetricsF(badgeFont()).horizontalAdvance(text) + 9);
}

} // namespace

QString NavBadge::text(int count, bool capped) {
    if (count <= 0)
        return {};
    if (capped && count > 99)
        return QStringLiteral("99+");
    return QString::number(count);
}

QString NavBadge::accessibleLabel(const QString& label, int count) {
    if (count <= 0)
        return label;
    return QStringLiteral("%1, %2 need attention").arg(label).arg(count);
}

QRectF NavBadge::besideIcon(const QRectF& icon, const QString& text, const QRectF& bounds) {
    // The bell fills its square but for a margin, and its top narrows to the handle: a pill whose left
    // edge is 5 px inside the square's right edge, from 7 px above the square to 9 px into it, covers
    // only that empty corner.
    const qreal w = widthFor(text);
    const qreal left = std::min(icon.right() - 5, bounds.right() - 1 - w);
    const qreal top = std::max(icon.top() - 7, bounds.top() + 1);
    return {left, top, w, kHeight};
}

QRectF NavBadge::trailing(qreal right, qreal centreY, const QString& text) {
    const qreal w = widthFor(text);
    return {right - w, centreY - kHeight / 2, w, kHeight};
}

void NavBadge::paint(QPainter& painter, const QRectF& pill, const QString& text) {
    if (text.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::danger);
    painter.drawRoundedRect(pill, kHeight / 2, kHeight / 2);
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, text);
    painter.restore();
}
