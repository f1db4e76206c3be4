/*
 * Draws one unwrapped line of text. It is shaped once through the measure's kept cache and shrunk
 * uniformly when laid out narrower than its natural width. Shaping runs lazily from naturalWidth
 * or layout, and paint draws nothing before that.
 */
#include "services/pdf/PdfLabel.h"

#include <QPainter>

#include <algorithm>

PdfLabel::PdfLabel(QString text, std::shared_ptr<const PdfTextStyle> style, PdfAlign align)
    : m_text(std::move(text))
    , m_style(std::move(style))
    , m_align(align) {
    // A line break or tab in outside text is drawn as a blank, as PdfText does.
    if (m_text.contains(QLatin1Char('\n')) || m_text.contains(QLatin1Char('\r')) ||
        m_text.contains(QLatin1Char('\t')))
        m_text = m_text.simplified();
}

// Shaping happens once. Later calls reuse the pointer into the measure's cache, which stays valid
// while the measure lives.
void PdfLabel::shape(PdfMeasure& measure) {
    if (m_glyphs)
        return;
    m_glyphs = &measure.shapeKept(m_text, *m_style);
    m_ascent = float(measure.ascent(*m_style));
    m_height = measure.ascent(*m_style) + measure.descent(*m_style);
}

double PdfLabel::naturalWidth(PdfMeasure& measure) {
    shape(measure);
    return m_glyphs->width;
}

double PdfLabel::layout(PdfMeasure& measure, double width) {
    shape(measure);
    m_width = width;
    // Example: text 120 wide laid out at 90 gets scale 0.75 and is drawn 90 wide. A layout width
    // of 0 keeps full size.
    m_scale = m_glyphs->width > width && width > 0 ? float(width / m_glyphs->width) : 1.0f;
    return m_height;
}

void PdfLabel::paint(QPainter& painter, QPointF topLeft) const {
    if (!m_glyphs)
        return;
    const double drawn = m_glyphs->width * m_scale;
    double x = topLeft.x();
    // Alignment uses the drawn width, so a shrunk label fills its width exactly and its offset is
    // 0.
    if (m_align == PdfAlign::Right)
        x += m_width - drawn;
    else if (m_align == PdfAlign::Center)
        x += (m_width - drawn) / 2;
    if (m_scale == 1) {
        PdfMeasure::draw(painter, QPointF(x, topLeft.y() + m_ascent), *m_glyphs, m_style->color);
        return;
    }
    // Smaller, on the baseline it would have at full size.
    painter.save();
    painter.translate(x, topLeft.y() + m_ascent);
    painter.scale(m_scale, m_scale);
    PdfMeasure::draw(painter, QPointF(0, 0), *m_glyphs, m_style->color);
    painter.restore();
}
