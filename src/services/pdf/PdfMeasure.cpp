/*
 * Shapes text into positioned glyphs from the document's two raw fonts. Faces are cached by
 * weight, size and letter spacing, and shaped texts by string within each face. draw either paints
 * a shaped text at once or hands it to the thread's active PdfGlyphBatch. That batch collects
 * glyphs by font, colour and transform and draws them as few glyph runs when it is destroyed.
 * Batches nest through a thread-local pointer: each one remembers the batch before it and restores
 * it.
 */
#include "services/pdf/PdfMeasure.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

PdfMeasure::PdfMeasure(PdfFontPair fonts)
    : m_fonts(std::move(fonts)) {}

PdfMeasure::Face& PdfMeasure::faceFor(const PdfTextStyle& style) {
    // The key includes letter spacing because spacing is baked into the cached positions. The font
    // is a copy of the regular or bold face set to the style's size.
    const auto key = std::make_tuple(style.bold, style.size, style.letterSpacing);
    auto it = m_faces.find(key);
    if (it == m_faces.end()) {
        Face face;
        face.font = style.bold ? m_fonts.bold : m_fonts.regular;
        face.font.setPixelSize(style.size);
        face.letterSpacing = style.letterSpacing;
        it = m_faces.emplace(key, std::move(face)).first;
    }
    return it->second;
}

PdfShapedText PdfMeasure::shape(const QString& text, const PdfTextStyle& style) {
    return shapeKept(text, style);
}

const PdfShapedText& PdfMeasure::shapeKept(const QString& text, const PdfTextStyle& style) {
    // Counted on every call, cache hits included, so shapedCount reveals repeated requests.
    ++m_shaped;
    Face& face = faceFor(style);
    const auto known = face.shaped.find(text);
    if (known != face.shaped.end())
        return known->second;
    PdfShapedText shaped;
    shaped.font = face.font;
    shaped.glyphs = shaped.font.glyphIndexesForString(text);
    const QList<QPointF> advances =
        shaped.font.advancesForGlyphIndexes(shaped.glyphs, QRawFont::KernedAdvances);
    shaped.positions.reserve(advances.size());
    double x = 0;
    // Each glyph starts at the sum of the earlier kerned advances plus letter spacing. Advances 5
    // and 6 with spacing 1 give positions 0 and 6 and a width of 13, trailing spacing included.
    for (const QPointF& advance : advances) {
        shaped.positions.append(QPointF(x, 0));
        x += advance.x() + style.letterSpacing;
    }
    shaped.width = x;
    // The map is node-based, so the returned reference stays valid as other texts are added.
    return face.shaped.emplace(text, std::move(shaped)).first->second;
}

double PdfMeasure::width(const QString& text, const PdfTextStyle& style) {
    return shape(text, style).width;
}

double PdfMeasure::ascent(const PdfTextStyle& style) {
    return faceFor(style).font.ascent();
}

double PdfMeasure::descent(const PdfTextStyle& style) {
    return faceFor(style).font.descent();
}

double PdfMeasure::lineHeight(const PdfTextStyle& style) {
    return ascent(style) + descent(style);
}

void PdfMeasure::draw(QPainter& painter, QPointF baseline, const PdfShapedText& text, const QColor& color) {
    if (text.glyphs.isEmpty())
        return;
    // Inside a batch the glyphs are only queued; they reach the page when the batch flushes.
    if (PdfGlyphBatch* batch = PdfGlyphBatch::active()) {
        batch->add(baseline, text, color);
        return;
    }
    QGlyphRun run;
    run.setRawFont(text.font);
    run.setGlyphIndexes(text.glyphs);
    run.setPositions(text.positions);
    painter.setPen(color);
    painter.drawGlyphRun(baseline, run);
}

namespace {

thread_local PdfGlyphBatch* activeBatch = nullptr;

constexpr double kGlyphUnits = 64;

} // namespace

PdfGlyphBatch::PdfGlyphBatch(QPainter& painter)
    : m_painter(painter)
    , m_previous(activeBatch) {
    // This batch becomes the active one until it is destroyed, and it remembers the previous one.
    activeBatch = this;
}

PdfGlyphBatch::~PdfGlyphBatch() {
    // The previous batch is restored before flushing, so an enclosing batch is active again
    // afterwards.
    activeBatch = m_previous;
    flush();
}

PdfGlyphBatch* PdfGlyphBatch::active() {
    return activeBatch;
}

void PdfGlyphBatch::add(QPointF baseline, const PdfShapedText& text, const QColor& color) {
    const QTransform& transform = m_painter.worldTransform();
    // The transform is captured when text is added, so glyphs added under a different transform
    // form a separate run. Positions are shifted by the baseline into that transform's
    // coordinates.
    auto run = std::find_if(m_runs.begin(), m_runs.end(), [&](const Run& r) {
        return r.color == color && r.transform == transform && r.font == text.font;
    });
    if (run == m_runs.end())
        run = m_runs.insert(m_runs.end(), Run{text.font, color, transform, {}, {}});
    run->glyphs.append(text.glyphs);
    for (const QPointF& position : text.positions)
        run->positions.append(position + baseline);
}

void PdfGlyphBatch::flush() {
    if (m_runs.empty())
        return;
    const QTransform current = m_painter.worldTransform();
    // The PDF writer writes each glyph's distance from the one before it, with nine decimals unless
    // it is whole. The painter keeps glyph positions in 64ths of a unit anyway, so into a PDF a run is
    // drawn in 64ths of a point (its font 64 times the size, scaled back by the transform) at
    // positions rounded to whole ones: the same page in shorter content that compresses faster.
    // Other devices (a printer's own engine) get the run as it is.
    const QPaintEngine* engine = m_painter.paintEngine();
    const double units = engine && engine->type() == QPaintEngine::Pdf ? kGlyphUnits : 1;
    for (const Run& run : m_runs) {
        QGlyphRun glyphs;
        glyphs.setGlyphIndexes(run.glyphs);
        QTransform transform = run.transform;
        if (units == 1) {
            glyphs.setRawFont(run.font);
            glyphs.setPositions(run.positions);
        } else {
            QRawFont font = run.font;
            font.setPixelSize(run.font.pixelSize() * units);
            glyphs.setRawFont(font);
            QList<QPointF> positions;
            positions.reserve(run.positions.size());
            // Example: a position x of 12.3456 becomes 790.1184 and rounds to 790, which the 1/64
            // scale draws at 12.34375 points.
            for (const QPointF& position : run.positions)
                positions.append(QPointF(std::round(position.x() * units), std::round(position.y() * units)));
            glyphs.setPositions(positions);
            transform.scale(1 / units, 1 / units);
        }
        if (m_painter.worldTransform() != transform)
            m_painter.setWorldTransform(transform);
        m_painter.setPen(run.color);
        m_painter.drawGlyphRun(QPointF(0, 0), glyphs);
    }
    // The painter's transform is put back to what it was before the flush.
    if (m_painter.worldTransform() != current)
        m_painter.setWorldTransform(current);
    m_runs.clear();
}
