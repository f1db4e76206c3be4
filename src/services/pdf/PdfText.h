#pragma once

#include "services/pdf/PdfBlock.h"

#include <QString>
#include <QVarLengthArray>

// A paragraph of text runs, each in its own style, wrapped at word boundaries (a word wider than
// the line is cut between characters) and aligned left, centred or right. "\n" starts a new line.
// The text is always drawn as plain text. Every word is measured once, whatever the number of
// layout passes.
class PdfText final : public PdfBlock {
public:
    PdfText(const QString& text, const PdfTextStyle& style, PdfAlign align = PdfAlign::Left);

    PdfText& add(const QString& text, const PdfTextStyle& style);
    // A text wider than its width is drawn smaller (down to minScale of its size) on one line
    // instead of being wrapped; for codes that must not break.
    PdfText& shrinkToFit(double minScale) {
        m_minScale = minScale;
        return *this;
    }

    [[nodiscard]] double naturalWidth(PdfMeasure& measure) override;
    [[nodiscard]] double minimumWidth(PdfMeasure& measure) override;
    double layout(PdfMeasure& measure, double width) override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    void appendBands(QList<PdfBand>& bands, double dx) const override;

    [[nodiscard]] int lineCount() const { return static_cast<int>(m_lines.size()); }

private:
    struct Run {
        QString text;
        PdfTextStyle style;
    };
    struct Word {
        PdfShapedText shaped;
        QColor color;
        double spaceBefore = 0; // the width of the blank before it; 0 at the start of a run line
        bool lineBreakBefore = false;
    };
    // A word, or the glyphs [from, to) of a word cut to fit, at x on its line.
    struct Item {
        int word;
        int from;
        int to;
        double x;
    };
    struct Line {
        QVarLengthArray<Item, 2> items;
        double width = 0;
    };

    void shapeWords(PdfMeasure& measure);
    [[nodiscard]] double shrinkDrop() const { return m_ascent * (1 - m_scale); }
    void paintLine(QPainter& painter, QPointF topLeft, int index) const;

    // Most texts are one run of one word on one line (a table cell): kept inline, without an
    // allocation each.
    QVarLengthArray<Run, 1> m_runs;
    PdfAlign m_align;
    double m_minScale = 1;
    double m_scale = 1;
    bool m_shaped = false;
    QVarLengthArray<Word, 1> m_words;
    double m_natural = 0;
    double m_widestWord = 0;
    double m_ascent = 0;
    double m_lineHeight = 0;
    QVarLengthArray<Line, 1> m_lines;
};
