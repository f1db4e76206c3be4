#include "presentation/screens/shell/NavBadge.h"

#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>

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

void NavBadge::paint(QPainter& painter, QPointF anchor, const QString& text) {
    if (text.isEmpty())
        return;
    painter.save();
    const QFont font = AppTheme::bodyFont(10, 800);
    const QFontMetricsF fm(font);
    const qreal h = 16;
    const qreal w = qMax(h, fm.horizontalAdvance(text) + 9);
    const QRectF r(anchor.x() - 7, anchor.y() - 4, w, h);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::danger);
    painter.drawRoundedRect(r, h / 2, h / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(r, Qt::AlignCenter, text);
    painter.restore();
}
