/*
 * Breaks a title into lines with QTextLayout and paints them stacked one line height apart. wrap
 * fills lines and lineHeight, and paint only reads them.
 */
#include "presentation/screens/reports/ReportLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

ReportLines ReportLines::wrap(const QString& text, const QFont& font, qreal width, int maxLines) {
    const QFontMetricsF metrics(font);
    ReportLines out;
    // lineHeight is set before the early return, so empty text or a non-positive width gives no
    // lines and a height() of 0.
    out.lineHeight = metrics.height();
    if (text.isEmpty() || width <= 0)
        return out;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int n = 0; n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = n == maxLines - 1;
        const int end = line.textStart() + line.textLength();
        // When text remains after the last allowed line, the rest is collapsed to single spaces
        // and elided. With maxLines 2 and three lines' worth of text, the second line ends in "…".
        if (last && end < text.size()) {
            // The rest of the text on one line, cut at the end.
            const QString rest = text.mid(line.textStart()).simplified();
            out.lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        out.lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

void ReportLines::paint(QPainter& painter, const QPointF& topLeft, qreal width, Qt::Alignment align) const {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Line i is drawn in its own box, i line heights below topLeft. TextSingleLine stops a
        // stored line from wrapping again.
        const QRectF box(topLeft.x(), topLeft.y() + i * lineHeight, width, lineHeight);
        painter.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, lines.at(i));
    }
}
