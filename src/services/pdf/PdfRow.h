#pragma once

#include "services/pdf/PdfBlock.h"

#include <vector>

// Children side by side: fixed widths, as wide as their content, or sharing the remaining width
// by their flex factors. Children align on their top or bottom edge. Without flexible children,
// spare width goes to the right, the left or both sides.
class PdfRow final : public PdfBlock {
public:
    enum class Cross { Top, Bottom };
    enum class Main { Start, End, Center };

    explicit PdfRow(Cross cross = Cross::Top, Main main = Main::Start)
        : m_cross(cross)
        , m_main(main) {}

    PdfRow& fixed(double width, PdfBlockPtr child);
    PdfRow& flex(PdfBlockPtr child, double factor = 1);
    PdfRow& content(PdfBlockPtr child);
    // Horizontal space of the given width.
    PdfRow& gap(double width);

    [[nodiscard]] double naturalWidth(PdfMeasure& measure) override;
    double layout(PdfMeasure& measure, double width) override;
    void paint(QPainter& painter, QPointF topLeft) const override;

private:
    enum class Sizing { Fixed, Flex, Content };
    struct Child {
        PdfBlockPtr block;
        Sizing sizing;
        double value;
        QPointF offset;
    };

    Cross m_cross;
    Main m_main;
    std::vector<Child> m_children;
};
