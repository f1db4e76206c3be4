#pragma once

#include "services/pdf/PdfStyle.h"

#include <QGlyphRun>
#include <QHash>
#include <QString>
#include <QTransform>

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

// A measured piece of text: its glyphs in one face and size, with their unhinted advances.
struct PdfShapedText {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions; // pen positions relative to the start of the text
    double width = 0;
};

// Font metrics and glyph shaping for the layout passes. Glyphs come straight from the document's
// two faces (never through the font database's matching), so nothing falls back to another font,
// and advances are unhinted design advances, so line breaks do not depend on the device. A text is
// shaped once per face, size and spacing: a long report repeats its dates, units and categories on
// every page, and the copies share the glyphs.
class PdfMeasure {
public:
    explicit PdfMeasure(PdfFontPair fonts);

    [[nodiscard]] PdfShapedText shape(const QString& text, const PdfTextStyle& style);
    // The same, kept by the measure: valid as long as it lives.
    [[nodiscard]] const PdfShapedText& shapeKept(const QString& text, const PdfTextStyle& style);
    [[nodiscard]] double width(const QString& text, const PdfTextStyle& style);
    [[nodiscard]] double ascent(const PdfTextStyle& style);
    [[nodiscard]] double descent(const PdfTextStyle& style);
    // Ascent plus descent: the height of one line of text.
    [[nodiscard]] double lineHeight(const PdfTextStyle& style);

    // How many texts were shaped so far, repeats counted (benchmarks and tests check that each text
    // is measured once).
    [[nodiscard]] qint64 shapedCount() const { return m_shaped; }

    // Draws shaped text with its baseline start at the given point: into the thread's
    // PdfGlyphBatch when there is one, else at once.
    static void draw(class QPainter& painter, QPointF baseline, const PdfShapedText& text,
                     const QColor& color);

private:
    struct TextHash {
        size_t operator()(const QString& text) const noexcept { return qHash(text); }
    };
    struct Face {
        QRawFont font;
        // By text, at one letter spacing; its entries stay where they are.
        std::unordered_map<QString, PdfShapedText, TextHash> shaped;
        double letterSpacing = 0;
    };
    Face& faceFor(const PdfTextStyle& style);

    PdfFontPair m_fonts;
    std::map<std::tuple<bool, double, double>, Face> m_faces;
    qint64 m_shaped = 0;
};

// Glyphs gathered while a part of a page is painted, and drawn when it ends as one run for each face,
// colour and transform: the PDF writer gives every run a text object of its own with its colour and
// matrix, so a page of table rows drawn cell by cell is several times the file and the time. While
// one lives it is the one PdfMeasure::draw adds to on its thread. Text never overlaps in our
// documents, so the order between runs does not show; everything drawn otherwise (fills, rules)
// comes out under the text.
class PdfGlyphBatch {
public:
    explicit PdfGlyphBatch(QPainter& painter);
    ~PdfGlyphBatch();
    PdfGlyphBatch(const PdfGlyphBatch&) = delete;
    PdfGlyphBatch& operator=(const PdfGlyphBatch&) = delete;

    void add(QPointF baseline, const PdfShapedText& text, const QColor& color);
    [[nodiscard]] static PdfGlyphBatch* active();

private:
    struct Run {
        QRawFont font;
        QColor color;
        QTransform transform;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    void flush();

    QPainter& m_painter;
    PdfGlyphBatch* m_previous;
    std::vector<Run> m_runs;
};
