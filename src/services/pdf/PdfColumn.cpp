/*
 * Stacks child blocks vertically and records each child's offset during layout, which paint and
 * band splitting then use. Layout must therefore run before paint or appendBands. Spacers add
 * fixed vertical space and become Space bands of their own.
 */
#include "services/pdf/PdfColumn.h"

#include <algorithm>

PdfColumn& PdfColumn::add(PdfBlockPtr child) {
    m_children.push_back(std::move(child));
    return *this;
}

PdfColumn& PdfColumn::space(double height) {
    return add(std::make_unique<PdfSpacer>(0, height));
}

double PdfColumn::naturalWidth(PdfMeasure& measure) {
    double widest = 0;
    for (const PdfBlockPtr& child : m_children)
        widest = std::max(widest, child->naturalWidth(measure));
    return widest;
}

double PdfColumn::layout(PdfMeasure& measure, double width) {
    m_width = width;
    m_offsets.clear();
    double y = 0;
    for (const PdfBlockPtr& child : m_children) {
        double childWidth = width;
        // An aligned column gives a child its natural width, capped at the column's. With width
        // 200 and a child 80 wide, Center puts it at x = 60.
        if (m_cross != Cross::Stretch)
            childWidth = std::min(width, child->naturalWidth(measure));
        const double height = child->layout(measure, childWidth);
        double x = 0;
        if (m_cross == Cross::Right)
            x = width - childWidth;
        else if (m_cross == Cross::Center)
            x = (width - childWidth) / 2;
        m_offsets.emplace_back(x, y);
        y += height;
    }
    m_height = y;
    return m_height;
}

void PdfColumn::paint(QPainter& painter, QPointF topLeft) const {
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->paint(painter, topLeft + m_offsets[i]);
}

void PdfColumn::appendBands(QList<PdfBand>& bands, double dx) const {
    if (m_keepTogether) {
        // The column is emitted as one band through the base class, so pagination cannot split it.
        PdfBlock::appendBands(bands, dx);
        return;
    }
    // Each child contributes its own bands, shifted by its horizontal offset. Vertical offsets are
    // not passed because pagination stacks the bands in order.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->appendBands(bands, dx + m_offsets[i].x());
}

double PdfSpacer::layout(PdfMeasure&, double width) {
    m_width = width;
    m_height = m_fixedHeight;
    return m_height;
}

void PdfSpacer::appendBands(QList<PdfBand>& bands, double) const {
    // A Space band of the spacer's height, which pagination drops at the top of a later page.
    bands.append({PdfBand::Kind::Space, m_height, 0, {}});
}
