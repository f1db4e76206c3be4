#pragma once

#include "services/pdf/PdfBlock.h"

#include <QColor>
#include <QMarginsF>

#include <optional>

// A child with padding around it, an optional fill and an optional border on all four sides
// (drawn centred on the box's edge). Never broken over pages.
class PdfBox final : public PdfBlock {
public:
    PdfBox(PdfBlockPtr child, QMarginsF padding, double borderWidth = 0, QColor borderColor = Qt::black,
           std::optional<QColor> fill = std::nullopt);

    [[nodiscard]] double naturalWidth(PdfMeasure& measure) override;
    double layout(PdfMeasure& measure, double width) override;
    void paint(QPainter& painter, QPointF topLeft) const override;

private:
    PdfBlockPtr m_child;
    QMarginsF m_padding;
    double m_borderWidth;
    QColor m_borderColor;
    std::optional<QColor> m_fill;
};

// The dash pattern of a line in points; a length of 0 draws a solid line.
struct PdfDash {
    double on = 0;
    double off = 0;
};

// A horizontal line across the full width, solid or dashed, with space above and below it.
class PdfRule final : public PdfBlock {
public:
    PdfRule(double thickness, QColor color, double spaceAbove = 0, double spaceBelow = 0, PdfDash dash = {});

    [[nodiscard]] double naturalWidth(PdfMeasure&) override { return 0; }
    double layout(PdfMeasure& measure, double width) override;
    void paint(QPainter& painter, QPointF topLeft) const override;

    // A pen of the given width and colour; dash lengths in points become the pen widths that
    // QPen counts dashes in.
    [[nodiscard]] static class QPen pen(double thickness, const QColor& color, PdfDash dash = {});

private:
    double m_thickness;
    QColor m_color;
    double m_above;
    double m_below;
    PdfDash m_dash;
};
