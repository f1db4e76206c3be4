#pragma once

#include "services/pdf/PdfBlock.h"

#include <vector>

// Children stacked top to bottom. By default each child takes the column's full width; a column
// aligned left, centre or right gives each child its natural width instead. Pages may break
// between the children (and inside those that can break themselves).
class PdfColumn final : public PdfBlock {
public:
    enum class Cross { Stretch, Left, Center, Right };

    explicit PdfColumn(Cross cross = Cross::Stretch)
        : m_cross(cross) {}

    PdfColumn& add(PdfBlockPtr child);
    // Vertical space of the given height.
    PdfColumn& space(double height);
    [[nodiscard]] bool isEmpty() const { return m_children.empty(); }
    // Keeps the children on one page: the column becomes a single band.
    PdfColumn& keepTogether() {
        m_keepTogether = true;
        return *this;
    }

    [[nodiscard]] double naturalWidth(PdfMeasure& measure) override;
    double layout(PdfMeasure& measure, double width) override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    void appendBands(QList<PdfBand>& bands, double dx) const override;

private:
    Cross m_cross;
    bool m_keepTogether = false;
    std::vector<PdfBlockPtr> m_children;
    std::vector<QPointF> m_offsets;
};

// Empty space: its width counts in a row, its height in a column. Dropped at the top of a page.
class PdfSpacer final : public PdfBlock {
public:
    PdfSpacer(double width, double height)
        : m_fixedWidth(width)
        , m_fixedHeight(height) {}

    [[nodiscard]] double naturalWidth(PdfMeasure&) override { return m_fixedWidth; }
    double layout(PdfMeasure&, double width) override;
    void paint(QPainter&, QPointF) const override {}
    void appendBands(QList<PdfBand>& bands, double dx) const override;

private:
    double m_fixedWidth;
    double m_fixedHeight;
};
