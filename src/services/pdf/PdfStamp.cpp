/*
 * Paints a text rotated about the page centre at a set opacity. The text is shaped on the first
 * call and reused on later calls. Saving and restoring the painter keeps the transform and opacity
 * from reaching later painting.
 */
#include "services/pdf/PdfStamp.h"

#include <QPainter>

#include <numbers>

PdfStamp::PdfStamp(QString text, PdfTextStyle style, double angleRadians, double opacity)
    : m_text(std::move(text))
    , m_style(style)
    , m_angle(angleRadians)
    , m_opacity(opacity) {}

void PdfStamp::operator()(QPainter& painter, const QRectF& page, PdfMeasure& measure) const {
    if (!m_shaped)
        m_shaped = measure.shape(m_text, m_style);
    const PdfShapedText& shaped = *m_shaped;
    const double ascent = measure.ascent(m_style);
    const double descent = measure.descent(m_style);
    painter.save();
    painter.translate(page.center());
    // Positive QPainter angles turn clockwise on the y-down page, so the angle is negated and
    // converted to degrees.
    painter.rotate(-m_angle * 180.0 / std::numbers::pi);
    painter.setOpacity(m_opacity);
    // Shifting by half the width and (ascent − descent)/2 puts the text's centre on the origin.
    PdfMeasure::draw(painter, QPointF(-shaped.width / 2, (ascent - descent) / 2), shaped, m_style.color);
    painter.restore();
}
