#pragma once

#include "services/pdf/PdfBlock.h"

#include <QString>

#include <memory>

// One line of text in one style that never wraps: a figure, a date, a batch number. Lighter than a
// PdfText (a report of 50,000 rows has hundreds of thousands of them) and measured as a whole. Laid
// out narrower than itself it is drawn smaller to fit, never broken. Drawn as plain text.
class PdfLabel final : public PdfBlock {
public:
    // The style is shared by the labels of a table.
    PdfLabel(QString text, std::shared_ptr<const PdfTextStyle> style, PdfAlign align = PdfAlign::Left);

    [[nodiscard]] double naturalWidth(PdfMeasure& measure) override;
    double layout(PdfMeasure& measure, double width) override;
    void paint(QPainter& painter, QPointF topLeft) const override;

private:
    void shape(PdfMeasure& measure);

    QString m_text;
    std::shared_ptr<const PdfTextStyle> m_style;
    const PdfShapedText* m_glyphs = nullptr; // kept by the layout's measure
    float m_ascent = 0;
    float m_scale = 1;
    PdfAlign m_align;
};
