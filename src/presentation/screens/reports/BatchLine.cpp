/*
 * Lays out and paints one BatchLine in a row rect given by the list's delegate. The trailing icon
 * is placed first at the right, then the right column (value over secondary) is measured, and the
 * left column (title over detail) wraps into the width that remains. rowHeight() and
 * trailingRect() are static, so the delegate and the view compute the same geometry.
 */
#include "presentation/screens/reports/BatchLine.h"

#include "presentation/screens/reports/ReportLines.h"
#include "presentation/screens/reports/ReportNote.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBatchValueGap = 8;
constexpr int kBatchTrailingGap = 4;

QFont lineTitleFont() {
    return AppTheme::bodyFont(14, 700);
}
QFont lineValueFont() {
    return AppTheme::display(AppTheme::ink, 14.5).font;
}
QFont lineNoteFont() {
    return ReportNote::style().font;
}
qreal noteLineHeight() {
    return std::ceil(QFontMetricsF(lineNoteFont()).height());
}
qreal titleLineHeight() {
    return std::ceil(QFontMetricsF(lineTitleFont()).height());
}

} // namespace

QString BatchLine::accessibleText() const {
    return title + QStringLiteral(", ") + detail + QStringLiteral(", ") + value + QStringLiteral(", ") +
           secondary;
}

int BatchLine::rowHeight() {
    // Sized for a two-line title over one note line plus 4 px, then kSpaceBelow; each column is
    // centred vertically within the part above that space.
    return int(2 * titleLineHeight() + noteLineHeight()) + 4 + kSpaceBelow;
}

QRect BatchLine::trailingRect(const QRect& row) {
    const int content = row.height() - kSpaceBelow;
    // The button sits flush with the row's right edge and is centred in the content part, which
    // excludes kSpaceBelow; e.g. a 70 px row has 58 px of content, so the 48 px button starts 5 px
    // below the row top.
    return {row.right() + 1 - kTrailingSize, row.top() + (content - kTrailingSize) / 2, kTrailingSize,
            kTrailingSize};
}

void BatchLine::paint(QPainter& painter, const QRect& row, bool trailingEnabled) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect content(row.left(), row.top(), row.width(), row.height() - kSpaceBelow);
    int right = content.right() + 1;
    // With a trailing action the right column ends 4 px left of the button; without one it ends at
    // the content's right edge.
    if (hasTrailing()) {
        const QRect target = trailingRect(row);
        const QColor colour = trailingEnabled ? AppTheme::danger : AppTheme::fill(AppTheme::line);
        const QPixmap icon =
            AppIcons::pixmap(Glyph::CleaningServices, colour, 22, painter.device()->devicePixelRatioF());
        // The 22 px icon is centred on the 48 px target by offsetting 11 px from the target's
        // centre.
        painter.drawPixmap(target.center() - QPoint(11, 11), icon);
        right = target.left() - kBatchTrailingGap;
    }

    const QFontMetricsF valueMetrics(lineValueFont());
    const QFontMetricsF noteMetrics(lineNoteFont());
    const qreal rightWidth =
        std::max(valueMetrics.horizontalAdvance(value), noteMetrics.horizontalAdvance(secondary));
    // The left column takes what remains after the right column and the 8 px gap, but at least 1
    // px so wrapping always gets a positive width.
    const qreal leftWidth = std::max<qreal>(1, right - content.left() - rightWidth - kBatchValueGap);
    const ReportLines titleLines = ReportLines::wrap(title, lineTitleFont(), leftWidth);
    // A one-line title leaves room for the detail to take a second line (narrow windows need it).
    ReportLines detailLines =
        ReportLines::wrap(detail, lineNoteFont(), leftWidth, titleLines.lines.size() > 1 ? 1 : 2);
    // The detail's line height is set to the ceiled note height, the same noteLineHeight() that
    // rowHeight() counts.
    detailLines.lineHeight = noteLineHeight();
    const qreal leftHeight = titleLines.height() + 2 + detailLines.height();
    const qreal leftTop = content.top() + (content.height() - leftHeight) / 2;

    painter.setPen(AppTheme::text(AppTheme::ink));
    painter.setFont(lineTitleFont());
    titleLines.paint(painter, QPointF(content.left(), leftTop), leftWidth);
    painter.setPen(AppTheme::text(AppTheme::muted));
    painter.setFont(lineNoteFont());
    detailLines.paint(painter, QPointF(content.left(), leftTop + titleLines.height() + 2), leftWidth);

    const qreal rightHeight = valueMetrics.height() + 2 + noteLineHeight();
    const qreal rightTop = content.top() + (content.height() - rightHeight) / 2;
    const QRectF valueBox(right - rightWidth, rightTop, rightWidth, valueMetrics.height());
    painter.setPen(AppTheme::text(AppTheme::ink));
    painter.setFont(lineValueFont());
    painter.drawText(valueBox, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, value);
    painter.setPen(AppTheme::text(AppTheme::muted));
    painter.setFont(lineNoteFont());
    painter.drawText(QRectF(valueBox.left(), valueBox.bottom() + 2, rightWidth, noteLineHeight()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, secondary);
    painter.restore();
}
