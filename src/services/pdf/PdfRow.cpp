/*
 * Lays children out side by side. Builder calls append children left to right in call order.
 * layout settles each child's width, lays every child out at that width and takes the tallest
 * height as the row's height. It then stores each child's offset, which paint adds to the row's
 * top-left, so paint needs an earlier layout.
 */
#include "services/pdf/PdfRow.h"

#include "services/pdf/PdfColumn.h"

#include <algorithm>

PdfRow& PdfRow::fixed(double width, PdfBlockPtr child) {
    m_children.push_back({std::move(child), Sizing::Fixed, width, {}});
    return *this;
}

PdfRow& PdfRow::flex(PdfBlockPtr child, double factor) {
    m_children.push_back({std::move(child), Sizing::Flex, factor, {}});
    return *this;
}

PdfRow& PdfRow::content(PdfBlockPtr child) {
    m_children.push_back({std::move(child), Sizing::Content, 0, {}});
    return *this;
}

PdfRow& PdfRow::gap(double width) {
    return fixed(width, std::make_unique<PdfSpacer>(width, 0));
}

double PdfRow::naturalWidth(PdfMeasure& measure) {
    double total = 0;
    for (Child& child : m_children)
        total += child.sizing == Sizing::Fixed ? child.value : child.block->naturalWidth(measure);
    return total;
}

double PdfRow::layout(PdfMeasure& measure, double width) {
    m_width = width;
    std::vector<double> widths(m_children.size(), 0);
    double used = 0;
    double factors = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        Child& child = m_children[i];
        if (child.sizing == Sizing::Fixed)
            widths[i] = child.value;
        else if (child.sizing == Sizing::Content)
            widths[i] = child.block->naturalWidth(measure);
        else
            factors += child.value;
        // Flex children still hold 0 here, so used covers only fixed and content widths.
        used += widths[i];
    }
    // Content-wide children give way when the row is too narrow for them.
    if (used > width) {
        double contentTotal = 0;
        for (size_t i = 0; i < m_children.size(); ++i)
            if (m_children[i].sizing == Sizing::Content)
                contentTotal += widths[i];
        // Each content child gives up the excess in proportion to its own width, clamped at 0.
        // Content 60 and 40 with excess 20 become 48 and 32. Fixed widths are never reduced.
        const double excess = used - width;
        for (size_t i = 0; i < m_children.size(); ++i)
            if (m_children[i].sizing == Sizing::Content && contentTotal > 0)
                widths[i] = std::max(0.0, widths[i] - excess * widths[i] / contentTotal);
        // After shrinking, nothing is left over for flex children.
        used = width;
    }
    // Flex children split the spare width by factor: spare 90 with factors 1 and 2 gives 30 and
    // 60.
    const double spare = std::max(0.0, width - used);
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].sizing == Sizing::Flex && factors > 0)
            widths[i] = spare * m_children[i].value / factors;
    double x = 0;
    // Alignment applies only when there are no flex children, because flex children otherwise take
    // all the spare width.
    if (factors <= 0 && m_main == Main::End)
        x = spare;
    else if (factors <= 0 && m_main == Main::Center)
        x = spare / 2;
    double tallest = 0;
    std::vector<double> heights(m_children.size(), 0);
    for (size_t i = 0; i < m_children.size(); ++i) {
        heights[i] = m_children[i].block->layout(measure, widths[i]);
        tallest = std::max(tallest, heights[i]);
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        // For bottom alignment, shorter children move down by how much shorter they are than the
        // tallest.
        const double y = m_cross == Cross::Bottom ? tallest - heights[i] : 0;
        m_children[i].offset = QPointF(x, y);
        x += widths[i];
    }
    m_height = tallest;
    return m_height;
}

void PdfRow::paint(QPainter& painter, QPointF topLeft) const {
    for (const Child& child : m_children)
        child.block->paint(painter, topLeft + child.offset);
}
