#pragma once

#include "services/pdf/PdfBlock.h"

#include <QColor>
#include <QMarginsF>

#include <optional>
#include <vector>

// A column of a table. Columns share the width by their relative widths, unless some are fitted:
// a fitted column is as wide as its widest cell, so a figure, date or code in it never breaks (its
// heading may wrap between words). The other columns then get at least their widest word and share
// the rest, growing first towards their text's unwrapped width, then the fitted headings towards
// theirs, then by `share`. Only when the fitted cells and the widest words together are wider than
// the table do all columns shrink alike.
struct PdfTableColumn {
    double share = 1; // relative width
    PdfAlign align = PdfAlign::Left;
    bool fit = false;
};

// Rule widths (0 draws none) of a table; lines are centred on the cell edges.
struct PdfTableRules {
    double outer = 0;   // above and below the table, and where a page cuts it
    double sides = 0;   // left and right of the table
    double rows = 0;    // between rows
    double columns = 0; // between columns
    QColor color = Qt::black;
};

// A table of blocks: columns share the width (see PdfTableColumn), every cell keeps its padding,
// a cell as wide as its content sits at its column's alignment. An optional heading row, with an
// optional fill, repeats at the top of every page the table runs onto. Pages break between rows; a
// single row taller than a page is clipped. Cells sit at the top of their row unless centred.
class PdfTable final : public PdfBlock {
public:
    PdfTable(QList<PdfTableColumn> columns, QMarginsF cellPadding, PdfTableRules rules);

    void setHeading(std::vector<PdfBlockPtr> cells, std::optional<QColor> fill);
    void addRow(std::vector<PdfBlockPtr> cells);
    // Cells shorter than their row sit in the middle of it rather than at its top.
    void centreCellsVertically() { m_centred = true; }
    [[nodiscard]] int rowCount() const { return static_cast<int>(m_rows.size()); }

    [[nodiscard]] double naturalWidth(PdfMeasure& measure) override;
    double layout(PdfMeasure& measure, double width) override;
    void paint(QPainter& painter, QPointF topLeft) const override;
    void appendBands(QList<PdfBand>& bands, double dx) const override;

private:
    // A cell's place follows from its column, alignment and laid-out size, so a row keeps none.
    struct Row {
        std::vector<PdfBlockPtr> cells;
        double height = 0;
    };

    [[nodiscard]] std::vector<double> columnWidths(PdfMeasure& measure, double width);
    double layoutRow(PdfMeasure& measure, Row& row);
    [[nodiscard]] QPointF cellPlace(const Row& row, size_t column) const;
    void paintRow(QPainter& painter, QPointF topLeft, const Row& row, bool heading,
                  const PdfBandPlace& place) const;

    QList<PdfTableColumn> m_columns;
    QMarginsF m_padding;
    PdfTableRules m_rules;
    bool m_centred = false;
    std::optional<Row> m_heading;
    std::optional<QColor> m_headingFill;
    std::vector<Row> m_rows;
    std::vector<double> m_columnX; // left edge of each column, and the right edge last
    mutable double m_bandDx = 0;   // the shift of the bands the table gave
};
