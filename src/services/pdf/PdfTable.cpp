#include "services/pdf/PdfTable.h"

#include "services/pdf/PdfBox.h"

#include <QPainter>

#include <algorithm>

PdfTable::PdfTable(QList<PdfTableColumn> columns, QMarginsF cellPadding, PdfTableRules rules)
    : m_columns(std::move(columns))
    , m_padding(cellPadding)
    , m_rules(std::move(rules)) {}

void PdfTable::setHeading(std::vector<PdfBlockPtr> cells, std::optional<QColor> fill) {
    m_heading = Row{std::move(cells), {}, {}, 0};
    m_headingFill = fill;
}

void PdfTable::addRow(std::vector<PdfBlockPtr> cells) {
    m_rows.push_back(Row{std::move(cells), {}, {}, 0});
}

double PdfTable::naturalWidth(PdfMeasure& measure) {
    double total = 0;
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        double widest = 0;
        auto widen = [&](Row& row) {
            if (static_cast<qsizetype>(row.cells.size()) > c && row.cells[c])
                widest = std::max(widest, row.cells[c]->naturalWidth(measure));
        };
        if (m_heading)
            widen(*m_heading);
        for (Row& row : m_rows)
            widen(row);
        total += widest + m_padding.left() + m_padding.right();
    }
    return total;
}

double PdfTable::layoutRow(PdfMeasure& measure, Row& row) {
    row.cellX.assign(row.cells.size(), 0);
    row.cellY.assign(row.cells.size(), 0);
    std::vector<double> heights(row.cells.size(), 0);
    double tallest = 0;
    for (size_t c = 0; c < row.cells.size() && c < static_cast<size_t>(m_columns.size()); ++c) {
        if (!row.cells[c])
            continue;
        const double columnWidth = m_columnX[c + 1] - m_columnX[c];
        const double inner = std::max(0.0, columnWidth - m_padding.left() - m_padding.right());
        const double cellWidth = std::min(inner, row.cells[c]->naturalWidth(measure));
        const PdfAlign align = m_columns.at(static_cast<qsizetype>(c)).align;
        double x = m_columnX[c] + m_padding.left();
        if (align == PdfAlign::Right)
            x += inner - cellWidth;
        else if (align == PdfAlign::Center)
            x += (inner - cellWidth) / 2;
        row.cellX[c] = x;
        heights[c] = row.cells[c]->layout(measure, cellWidth);
        tallest = std::max(tallest, heights[c]);
    }
    if (m_centred)
        for (size_t c = 0; c < row.cells.size(); ++c)
            row.cellY[c] = (tallest - heights[c]) / 2;
    row.height = tallest + m_padding.top() + m_padding.bottom();
    return row.height;
}

double PdfTable::layout(PdfMeasure& measure, double width) {
    m_width = width;
    double shares = 0;
    for (const PdfTableColumn& column : std::as_const(m_columns))
        shares += column.share;
    m_columnX.assign(1, 0);
    double x = 0;
    for (const PdfTableColumn& column : std::as_const(m_columns)) {
        x += shares > 0 ? width * column.share / shares : 0;
        m_columnX.push_back(x);
    }
    m_height = 0;
    if (m_heading)
        m_height += layoutRow(measure, *m_heading);
    for (Row& row : m_rows)
        m_height += layoutRow(measure, row);
    return m_height;
}

void PdfTable::paintRow(QPainter& painter, QPointF topLeft, const Row& row, bool heading,
                        const PdfBandPlace& place) const {
    const QRectF rect(topLeft, QSizeF(m_width, row.height));
    if (heading && m_headingFill)
        painter.fillRect(rect, *m_headingFill);
    for (size_t c = 0; c < row.cells.size() && c < row.cellX.size(); ++c)
        if (row.cells[c])
            row.cells[c]->paint(painter, topLeft + QPointF(row.cellX[c], m_padding.top() + row.cellY[c]));

    auto line = [&](double thickness, QPointF from, QPointF to) {
        if (thickness <= 0)
            return;
        painter.setPen(PdfRule::pen(thickness, m_rules.color));
        painter.drawLine(from, to);
    };
    line(place.firstOfGroupOnPage ? m_rules.outer : m_rules.rows, rect.topLeft(), rect.topRight());
    if (place.lastOfGroupOnPage)
        line(m_rules.outer, rect.bottomLeft(), rect.bottomRight());
    line(m_rules.sides, rect.topLeft(), rect.bottomLeft());
    line(m_rules.sides, rect.topRight(), rect.bottomRight());
    for (size_t c = 1; c + 1 < m_columnX.size(); ++c)
        line(m_rules.columns, QPointF(rect.left() + m_columnX[c], rect.top()),
             QPointF(rect.left() + m_columnX[c], rect.bottom()));
}

void PdfTable::paint(QPainter& painter, QPointF topLeft) const {
    double y = topLeft.y();
    const size_t total = m_rows.size() + (m_heading ? 1 : 0);
    size_t index = 0;
    auto place = [&] {
        return PdfBandPlace{index == 0, index + 1 == total};
    };
    if (m_heading) {
        paintRow(painter, QPointF(topLeft.x(), y), *m_heading, true, place());
        y += m_heading->height;
        ++index;
    }
    for (const Row& row : m_rows) {
        paintRow(painter, QPointF(topLeft.x(), y), row, false, place());
        y += row.height;
        ++index;
    }
}

void PdfTable::appendBands(QList<PdfBand>& bands, double dx) const {
    const auto group = reinterpret_cast<quintptr>(this);
    if (m_heading) {
        bands.append({PdfBand::Kind::Heading, m_heading->height, group,
                      [this, dx](QPainter& painter, QPointF topLeft, const PdfBandPlace& place) {
                          paintRow(painter, topLeft + QPointF(dx, 0), *m_heading, true, place);
                      }});
    }
    for (const Row& row : m_rows) {
        bands.append({PdfBand::Kind::Content, row.height, group,
                      [this, dx, &row](QPainter& painter, QPointF topLeft, const PdfBandPlace& place) {
                          paintRow(painter, topLeft + QPointF(dx, 0), row, false, place);
                      }});
    }
}
