/*
 * Turns styled runs into measured words once, then breaks them into lines at each layout width and
 * paints every line at its own baseline. shapeWords caches the words, natural width, widest word
 * and line metrics until add changes the runs. layout rebuilds m_lines and the shrink scale on
 * every call, and paint and appendBands read them, so layout must come before painting. Every line
 * is as tall as the largest ascent plus the largest descent over all runs.
 */
#include "services/pdf/PdfText.h"

#include <QPainter>

#include <algorithm>

namespace {

// A tolerance so that rounding does not push a word that exactly fits onto the next line.
constexpr double lineSlack = 1e-6;

double glyphOffset(const PdfShapedText& shaped, int index) {
    // An index equal to the glyph count yields the full width, so glyphOffset(to) −
    // glyphOffset(from) measures glyphs [from, to).
    return index < shaped.glyphs.size() ? shaped.positions.at(index).x() : shaped.width;
}

// A text without blanks or line breaks, as most cells of a table are: one word, no splitting.
bool isSingleWordText(const QString& text) {
    for (const QChar c : text)
        if (c == u' ' || c == u'\n' || c == u'\r' || c == u'\t')
            return false;
    return true;
}

} // namespace

PdfText::PdfText(const QString& text, const PdfTextStyle& style, PdfAlign align)
    : m_align(align) {
    add(text, style);
}

PdfText& PdfText::add(const QString& text, const PdfTextStyle& style) {
    m_runs.append({text, style});
    m_shaped = false;
    return *this;
}

void PdfText::shapeWords(PdfMeasure& measure) {
    if (m_shaped)
        return;
    m_shaped = true;
    m_words.clear();
    double ascent = 0;
    double descent = 0;
    bool pendingSpace = false;
    bool pendingBreak = false;
    for (const Run& run : std::as_const(m_runs)) {
        ascent = std::max(ascent, measure.ascent(run.style));
        descent = std::max(descent, measure.descent(run.style));
        const double space = measure.width(QStringLiteral(" "), run.style);
        // A run with no blanks is shaped whole. An empty run adds no word, but a pending space or
        // break carries over to the next run.
        if (isSingleWordText(run.text)) {
            if (!run.text.isEmpty()) {
                m_words.append({measure.shape(run.text, run.style), run.style.color, pendingSpace ? space : 0,
                                pendingBreak});
                pendingSpace = false;
                pendingBreak = false;
            }
            continue;
        }
        QString text = run.text;
        // Carriage returns and tabs become blanks and act as word separators. "\r\n" therefore
        // yields a blank and then a line break.
        text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
        const QStringList hardLines = text.split(QLatin1Char('\n'));
        for (qsizetype k = 0; k < hardLines.size(); ++k) {
            if (k > 0) {
                // A break that is still pending means the line just ended held no word, so an
                // empty word keeps that blank line. "a\n\nb" gives the lines a, empty, b.
                if (pendingBreak)
                    m_words.append({{}, run.style.color, 0, true}); // an empty line
                pendingBreak = true;
                pendingSpace = false;
            }
            const QString& hardLine = hardLines.at(k);
            const QStringList words = hardLine.split(QLatin1Char(' '));
            for (qsizetype w = 0; w < words.size(); ++w) {
                // Blanks only set a flag, so several blanks in a row give a single space. That
                // space takes its width from the run of the word that follows it.
                if (w > 0)
                    pendingSpace = true;
                if (words.at(w).isEmpty())
                    continue;
                m_words.append({measure.shape(words.at(w), run.style), run.style.color,
                                pendingSpace ? space : 0, pendingBreak});
                pendingSpace = false;
                pendingBreak = false;
            }
        }
    }
    // A trailing newline ends the text with an empty line.
    if (pendingBreak)
        m_words.append({{}, QColor(), 0, true});
    m_ascent = ascent;
    m_lineHeight = ascent + descent;
    m_natural = 0;
    m_widestWord = 0;
    double line = 0;
    for (const Word& word : std::as_const(m_words)) {
        if (word.lineBreakBefore)
            line = 0;
        // A space counts only after something already on the line, so it adds no width at a line's
        // start.
        line += (line > 0 ? word.spaceBefore : 0) + word.shaped.width;
        m_natural = std::max(m_natural, line);
        m_widestWord = std::max(m_widestWord, word.shaped.width);
    }
}

double PdfText::naturalWidth(PdfMeasure& measure) {
    shapeWords(measure);
    return m_natural;
}

double PdfText::minimumWidth(PdfMeasure& measure) {
    shapeWords(measure);
    return m_widestWord;
}

double PdfText::layout(PdfMeasure& measure, double width) {
    shapeWords(measure);
    m_width = width;
    m_lines.clear();
    m_scale = 1;
    // Text is shrunk only when it is wider than the layout width. Wrapping then works in unscaled
    // units. Natural 120 on width 100 with minScale 0.5 gives scale 0.833, and the width returns
    // to 120, so the text fits on one line. With minScale 0.9 the scale is 0.9, the width becomes
    // 111 and the text wraps.
    if (m_minScale < 1 && m_natural > width && width > 0) {
        m_scale = std::max(m_minScale, width / m_natural);
        width /= m_scale;
    }
    Line current;
    bool started = false;
    auto finish = [&] {
        m_lines.append(current);
        current = Line();
    };
    for (int i = 0; i < m_words.size(); ++i) {
        const Word& word = m_words.at(i);
        // A break before the very first word opens no empty line, so a leading newline is dropped.
        if (word.lineBreakBefore && started)
            finish();
        started = true;
        double gap = current.items.isEmpty() ? 0 : word.spaceBefore;
        if (!current.items.isEmpty() && current.width + gap + word.shaped.width > width + lineSlack) {
            finish();
            gap = 0;
        }
        const int glyphs = static_cast<int>(word.shaped.glyphs.size());
        // A word that fits, or a single glyph that cannot be cut, is placed whole, even if it
        // overflows the line.
        if (word.shaped.width <= width + lineSlack || glyphs <= 1) {
            current.items.append({i, 0, glyphs, current.width + gap});
            current.width += gap + word.shaped.width;
            continue;
        }
        // Wider than the line on its own: cut it between characters.
        int from = 0;
        // Here current is empty, because a word wider than the line already forced the line to
        // finish above.
        while (from < glyphs) {
            const double start = glyphOffset(word.shaped, from);
            int to = from + 1;
            // Each piece takes at least one glyph, so the loop always advances, even when one
            // glyph is wider than the line.
            while (to < glyphs && glyphOffset(word.shaped, to + 1) - start <= width + lineSlack)
                ++to;
            current.items.append({i, from, to, 0});
            current.width = glyphOffset(word.shaped, to) - start;
            // The last piece's line stays open, so the following words can join it.
            if (to < glyphs)
                finish();
            from = to;
        }
    }
    if (started)
        finish();
    // A shrunk text keeps its first baseline where the full-size text would have it, so it lines
    // up with its neighbours.
    m_height = m_lineHeight * m_scale * static_cast<double>(m_lines.size()) + shrinkDrop();
    return m_height;
}

void PdfText::paintLine(QPainter& painter, QPointF topLeft, int index) const {
    // The painter is scaled about the drop-shifted top-left, so the scaled line's baseline and
    // offsets stay in unscaled units.
    if (m_scale != 1) {
        painter.save();
        painter.translate(topLeft + QPointF(0, shrinkDrop()));
        painter.scale(m_scale, m_scale);
        topLeft = QPointF(0, 0);
    }
    const Line& line = m_lines.at(index);
    // The width is converted back to unscaled units so it matches line.width for alignment.
    const double width = m_width / m_scale;
    double offset = 0;
    if (m_align == PdfAlign::Right)
        offset = width - line.width;
    else if (m_align == PdfAlign::Center)
        offset = (width - line.width) / 2;
    const double baseline = topLeft.y() + m_lineHeight * index + m_ascent;
    for (const Item& item : line.items) {
        const Word& word = m_words.at(item.word);
        // A whole word is drawn directly. A cut piece is copied with its positions moved so its
        // first glyph sits at 0.
        if (item.from == 0 && item.to == word.shaped.glyphs.size()) {
            PdfMeasure::draw(painter, QPointF(topLeft.x() + offset + item.x, baseline), word.shaped,
                             word.color);
            continue;
        }
        PdfShapedText piece;
        piece.font = word.shaped.font;
        const double start = glyphOffset(word.shaped, item.from);
        for (int g = item.from; g < item.to; ++g) {
            piece.glyphs.append(word.shaped.glyphs.at(g));
            piece.positions.append(word.shaped.positions.at(g) - QPointF(start, 0));
        }
        PdfMeasure::draw(painter, QPointF(topLeft.x() + offset + item.x, baseline), piece, word.color);
    }
    if (m_scale != 1)
        painter.restore();
}

void PdfText::paint(QPainter& painter, QPointF topLeft) const {
    for (int i = 0; i < m_lines.size(); ++i)
        paintLine(painter, topLeft, i);
}

void PdfText::appendBands(QList<PdfBand>& bands, double dx) const {
    const double lineHeight = m_lineHeight * m_scale;
    const double drop = shrinkDrop();
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first band also holds the drop of a shrunk text; each band paints one line.
        const double top = i == 0 ? 0 : drop + lineHeight * i;
        bands.append({PdfBand::Kind::Content, lineHeight + (i == 0 ? drop : 0), 0,
                      [this, dx, i, top](QPainter& painter, QPointF topLeft, const PdfBandPlace&) {
                          paintLine(painter, topLeft + QPointF(dx, -top), i);
                      }});
    }
}
