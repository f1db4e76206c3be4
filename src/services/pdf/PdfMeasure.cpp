#include "services/pdf/PdfMeasure.h"

#include <QPainter>

PdfMeasure::PdfMeasure(PdfFontPair fonts)
    : m_fonts(std::move(fonts)) {}

const QRawFont& PdfMeasure::fontFor(const PdfTextStyle& style) {
    const auto key = std::make_tuple(style.bold, style.size);
    auto it = m_sized.find(key);
    if (it == m_sized.end()) {
        QRawFont font = style.bold ? m_fonts.bold : m_fonts.regular;
        font.setPixelSize(style.size);
        it = m_sized.emplace(key, font).first;
    }
    return it->second;
}

PdfShapedText PdfMeasure::shape(const QString& text, const PdfTextStyle& style) {
    ++m_shaped;
    PdfShapedText shaped;
    shaped.font = fontFor(style);
    shaped.glyphs = shaped.font.glyphIndexesForString(text);
    const QList<QPointF> advances =
        shaped.font.advancesForGlyphIndexes(shaped.glyphs, QRawFont::KernedAdvances);
    shaped.positions.reserve(advances.size());
    double x = 0;
    for (const QPointF& advance : advances) {
        shaped.positions.append(QPointF(x, 0));
        x += advance.x() + style.letterSpacing;
    }
    shaped.width = x;
    return shaped;
}

double PdfMeasure::width(const QString& text, const PdfTextStyle& style) {
    return shape(text, style).width;
}

double PdfMeasure::ascent(const PdfTextStyle& style) {
    return fontFor(style).ascent();
}

double PdfMeasure::descent(const PdfTextStyle& style) {
    return fontFor(style).descent();
}

double PdfMeasure::lineHeight(const PdfTextStyle& style) {
    return ascent(style) + descent(style);
}

void PdfMeasure::draw(QPainter& painter, QPointF baseline, const PdfShapedText& text, const QColor& color) {
    if (text.glyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(text.font);
    run.setGlyphIndexes(text.glyphs);
    run.setPositions(text.positions);
    painter.setPen(color);
    painter.drawGlyphRun(baseline, run);
}
