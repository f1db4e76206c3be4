#pragma once

#include "services/pdf/PdfStyle.h"

#include <QGlyphRun>
#include <QString>

#include <map>
#include <tuple>

// A measured piece of text: its glyphs in one face and size, with their unhinted advances.
struct PdfShapedText {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions; // pen positions relative to the start of the text
    double width = 0;
};

// Font metrics and glyph shaping for the layout passes. Glyphs come straight from the document's
// two faces (never through the font database's matching), so nothing falls back to another font,
// and advances are unhinted design advances, so line breaks do not depend on the device.
class PdfMeasure {
public:
    explicit PdfMeasure(PdfFontPair fonts);

    [[nodiscard]] PdfShapedText shape(const QString& text, const PdfTextStyle& style);
    [[nodiscard]] double width(const QString& text, const PdfTextStyle& style);
    [[nodiscard]] double ascent(const PdfTextStyle& style);
    [[nodiscard]] double descent(const PdfTextStyle& style);
    // Ascent plus descent: the height of one line of text.
    [[nodiscard]] double lineHeight(const PdfTextStyle& style);

    // How many texts were shaped so far (benchmarks and tests check that each is measured once).
    [[nodiscard]] qint64 shapedCount() const { return m_shaped; }

    // Draws shaped text with its baseline start at the given point.
    static void draw(class QPainter& painter, QPointF baseline, const PdfShapedText& text,
                     const QColor& color);

private:
    const QRawFont& fontFor(const PdfTextStyle& style);

    PdfFontPair m_fonts;
    std::map<std::tuple<bool, double>, QRawFont> m_sized;
    qint64 m_shaped = 0;
};
