/*
 * Implements two blocks: a box that pads one child and can fill and outline it, and a horizontal
 * rule. Both follow the block sequence of naturalWidth, then layout at a given width, then paint
 * at a top-left point. Layout stores the width and height that paint later uses, so paint needs a
 * prior layout. The rule's static pen helper also draws the box border.
 */
#include "services/pdf/PdfBox.h"

#include <QPainter>

PdfBox::PdfBox(PdfBlockPtr child, QMarginsF padding, double borderWidth, QColor borderColor,
               std::optional<QColor> fill)
    : m_child(std::move(child))
    , m_padding(padding)
    , m_borderWidth(borderWidth)
    , m_borderColor(borderColor)
    , m_fill(fill) {}

double PdfBox::naturalWidth(PdfMeasure& measure) {
    return m_child->naturalWidth(measure) + m_padding.left() + m_padding.right();
}

double PdfBox::layout(PdfMeasure& measure, double width) {
    m_width = width;
    // Padding wider than the box leaves the child a width of 0 instead of a negative one.
    const double inner = std::max(0.0, width - m_padding.left() - m_padding.right());
    m_height = m_child->layout(measure, inner) + m_padding.top() + m_padding.bottom();
    return m_height;
}

void PdfBox::paint(QPainter& painter, QPointF topLeft) const {
    const QRectF rect(topLeft, QSizeF(m_width, m_height));
    if (m_fill)
        painter.fillRect(rect, *m_fill);
    // The child is painted after the fill so the fill stays beneath it, and before the border so
    // the border lies on top.
    m_child->paint(painter, topLeft + QPointF(m_padding.left(), m_padding.top()));
    if (m_borderWidth > 0) {
        painter.setPen(PdfRule::pen(m_borderWidth, m_borderColor));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

PdfRule::PdfRule(double thickness, QColor color, double spaceAbove, double spaceBelow, PdfDash dash)
    : m_thickness(thickness)
    , m_color(color)
    , m_above(spaceAbove)
    , m_below(spaceBelow)
    , m_dash(dash) {}

double PdfRule::layout(PdfMeasure&, double width) {
    m_width = width;
    m_height = m_above + m_thickness + m_below;
    return m_height;
}

void PdfRule::paint(QPainter& painter, QPointF topLeft) const {
    painter.setPen(pen(m_thickness, m_color, m_dash));
    const double y = topLeft.y() + m_above + m_thickness / 2;
    painter.drawLine(QPointF(topLeft.x(), y), QPointF(topLeft.x() + m_width, y));
}

QPen PdfRule::pen(double thickness, const QColor& color, PdfDash dash) {
    // QPen counts dashes in pen widths, so a 3-on, 2-off dash at thickness 0.5 becomes 6 and 4. A
    // zero thickness keeps a solid line and avoids dividing by zero.
    QPen pen(color, thickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (dash.on > 0 && thickness > 0)
        pen.setDashPattern({dash.on / thickness, dash.off / thickness});
    return pen;
}
