/*
 * Lays out and paints a table whose cells are blocks. layout computes column widths, stores them
 * as cumulative edges in m_columnX, then lays out every row to get its height. cellPlace and
 * paintRow read those edges and heights, so paint and appendBands need an earlier layout. paint
 * draws the rows stacked in one go. appendBands instead gives each row, and the heading, a band
 * that paints the row wherever it is placed. The row's rules follow whether the band is first or
 * last of its group on that page.
 */
#include "services/pdf/PdfTable.h"

#include "services/pdf/PdfBox.h"

#include <QPainter>

#include <algorithm>

PdfTable::PdfTable(QList<PdfTableColumn> columns, QMarginsF cellPadding, PdfTableRules rules)
    : m_columns(std::move(columns))
    , m_padding(cellPadding)
    , m_rules(std::move(rules)) {}

void PdfTable::setHeading(std::vector<PdfBlockPtr> cells, std::optional<QColor> fill) {
    // A new heading starts with height 0 until the next layout.
    m_heading = Row{std::move(cells), 0};
    m_headingFill = fill;
}

void PdfTable::addRow(std::vector<PdfBlockPtr> cells) {
    m_rows.push_back(Row{std::move(cells), 0});
}

double PdfTable::naturalWidth(PdfMeasure& measure) {
    double total = 0;
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        double widest = 0;
        auto widen = [&](Row& row) {
            // Short rows and null cells add nothing to the column, and cells beyond the column
            // count are never measured.
            if (static_cast<qsizetype>(row.cells.size()) > c && row.cells[c])
                widest = std::max(widest, row.cells[c]->naturalWidth(measure));
        };
        if (m_heading)
            widen(*m_heading);
        for (Row& row : m_rows)
            widen(row);
        // Padding is added once per column, even when no cell in the column has content.
        total += widest + m_padding.left() + m_padding.right();
    }
    return total;
}

double PdfTable::layoutRow(PdfMeasure& measure, Row& row) {
    double tallest = 0;
    for (size_t c = 0; c < row.cells.size() && c < static_cast<size_t>(m_columns.size()); ++c) {
        if (!row.cells[c])
            continue;
        // m_columnX holds one more entry than there are columns, so column c spans m_columnX[c] to
        // m_columnX[c + 1].
        const double columnWidth = m_columnX[c + 1] - m_columnX[c];
        const double inner = std::max(0.0, columnWidth - m_padding.left() - m_padding.right());
        // A cell gets at most its natural width, not the whole inner width, so a short cell stays
        // as wide as its content and cellPlace can align it. With inner 80 and natural 50, the
        // cell is laid out at 50.
        const double cellWidth = std::min(inner, row.cells[c]->naturalWidth(measure));
        tallest = std::max(tallest, row.cells[c]->layout(measure, cellWidth));
    }
    // A row with no laid-out cells is as tall as its vertical padding.
    row.height = tallest + m_padding.top() + m_padding.bottom();
    return row.height;
}

QPointF PdfTable::cellPlace(const Row& row, size_t column) const {
    const PdfBlock& cell = *row.cells[column];
    const double columnWidth = m_columnX[column + 1] - m_columnX[column];
    const double inner = std::max(0.0, columnWidth - m_padding.left() - m_padding.right());
    double x = m_columnX[column] + m_padding.left();
    const PdfAlign align = m_columns.at(static_cast<qsizetype>(column)).align;
    // Alignment uses the laid-out cell width. With inner 80 and a cell 50 wide, right alignment
    // moves the cell 30 and centring moves it 15.
    if (align == PdfAlign::Right)
        x += inner - cell.width();
    else if (align == PdfAlign::Center)
        x += (inner - cell.width()) / 2;
    double y = m_padding.top();
    if (m_centred)
        y += (row.height - m_padding.top() - m_padding.bottom() - cell.height()) / 2;
    return {x, y};
}

namespace {

// Adds to the widths of `chosen` columns `extra` in proportion to `weight`; false when none weighs.
bool spreadWidth(std::vector<double>& widths, const std::vector<bool>& chosen,
                 const std::vector<double>& weight, double extra) {
    double total = 0;
    for (size_t c = 0; c < widths.size(); ++c)
        if (chosen[c])
            total += weight[c];
    // Nothing chosen, or zero total weight, leaves widths untouched.
    if (total <= 0)
        return false;
    for (size_t c = 0; c < widths.size(); ++c)
        if (chosen[c])
            widths[c] += extra * weight[c] / total;
    return true;
}

// Grows the chosen columns towards their wanted widths, each in proportion to what it lacks, out of
// `spare`; returns what is left.
double growColumnsTowards(std::vector<double>& widths, const std::vector<double>& wanted,
                          const std::vector<bool>& chosen, double spare) {
    std::vector<double> lack(widths.size(), 0);
    double need = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        if (chosen[c]) {
            lack[c] = std::max(0.0, wanted[c] - widths[c]);
            need += lack[c];
        }
    }
    // Nothing is lacking, so all of spare is handed back.
    if (need <= 0)
        return spare;
    // Gives no more than is lacking and no more than spare. With lacks 30 and 10 and spare 20, the
    // columns get 15 and 5 and nothing is left. With spare 60, both columns reach their wanted
    // widths and 20 is returned.
    const double given = std::min(need, spare);
    spreadWidth(widths, chosen, lack, given);
    return spare - given;
}

} // namespace

std::vector<double> PdfTable::columnWidths(PdfMeasure& measure, double width) {
    const size_t count = static_cast<size_t>(m_columns.size());
    std::vector<double> widths(count, 0);
    std::vector<bool> fitted(count, false);
    std::vector<bool> free(count, false);
    std::vector<double> shares(count, 0);
    for (size_t c = 0; c < count; ++c) {
        const PdfTableColumn& column = m_columns.at(static_cast<qsizetype>(c));
        fitted[c] = column.fit;
        free[c] = !column.fit;
        shares[c] = column.share;
    }
    // Without fitted columns, widths follow shares alone and no cell is measured. Shares 1 and 3
    // on 200 give 50 and 150.
    if (std::find(fitted.begin(), fitted.end(), true) == fitted.end()) {
        spreadWidth(widths, free, shares, width);
        return widths;
    }

    // The narrowest each column may be without breaking what must not break, and its unwrapped width.
    const double padding = m_padding.left() + m_padding.right();
    std::vector<double> least(count, 0);
    std::vector<double> wanted(count, 0);
    auto measureRow = [&](Row& row, bool heading) {
        for (size_t c = 0; c < count && c < row.cells.size(); ++c) {
            if (!row.cells[c])
                continue;
            const double natural = row.cells[c]->naturalWidth(measure);
            // A fitted body cell needs its full natural width. Heading cells and free columns need
            // only minimumWidth, which for a text is its widest word.
            least[c] =
                std::max(least[c], fitted[c] && !heading ? natural : row.cells[c]->minimumWidth(measure));
            wanted[c] = std::max(wanted[c], natural);
        }
    };
    if (m_heading)
        measureRow(*m_heading, true);
    for (Row& row : m_rows)
        measureRow(row, false);
    double leastTotal = 0;
    for (size_t c = 0; c < count; ++c) {
        // Padding is added after taking the maximum, so it counts once per column.
        least[c] += padding;
        // wanted never falls below least. This matters for a fitted column whose heading's minimum
        // is wider than its body.
        wanted[c] = std::max(wanted[c] + padding, least[c]);
        leastTotal += least[c];
    }
    // When the minimums alone do not fit, every column is scaled by its least. Least 60 and 40 on
    // a width of 80 give 48 and 32, so the cells get less than they need.
    if (leastTotal >= width) {
        const std::vector<bool> all(count, true);
        spreadWidth(widths, all, least, width);
        return widths;
    }
    widths = least;
    double spare = width - leastTotal;
    // Free columns grow first towards their unwrapped text. Fitted columns follow, and only their
    // headings can want more than their least.
    spare = growColumnsTowards(widths, wanted, free, spare);
    spare = growColumnsTowards(widths, wanted, fitted, spare);
    // Any leftover goes to free columns by share. When no free column has a positive share, it
    // goes to all columns in proportion to their current widths.
    if (!spreadWidth(widths, free, shares, spare))
        spreadWidth(widths, std::vector<bool>(count, true), widths, spare);
    return widths;
}

double PdfTable::layout(PdfMeasure& measure, double width) {
    m_width = width;
    // The edges start at 0, so the last edge equals the sum of the widths.
    m_columnX.assign(1, 0);
    double x = 0;
    for (const double columnWidth : columnWidths(measure, width)) {
        x += columnWidth;
        m_columnX.push_back(x);
    }
    m_height = 0;
    // The heading row's height is included, so the table's height covers it.
    if (m_heading)
        m_height += layoutRow(measure, *m_heading);
    for (Row& row : m_rows)
        m_height += layoutRow(measure, row);
    return m_height;
}

void PdfTable::paintRow(QPainter& painter, QPointF topLeft, const Row& row, bool heading,
                        const PdfBandPlace& place) const {
    const QRectF rect(topLeft, QSizeF(m_width, row.height));
    // The fill is drawn before the cells so it lies beneath them.
    if (heading && m_headingFill)
        painter.fillRect(rect, *m_headingFill);
    for (size_t c = 0; c < row.cells.size() && c + 1 < m_columnX.size(); ++c)
        if (row.cells[c])
            row.cells[c]->paint(painter, topLeft + cellPlace(row, c));

    auto line = [&](double thickness, QPointF from, QPointF to) {
        if (thickness <= 0)
            return;
        painter.setPen(PdfRule::pen(thickness, m_rules.color));
        painter.drawLine(from, to);
    };
    // The first row of a group on a page takes the outer rule on top, and every other row takes
    // the row rule. With rows 0.5 and outer 1, a row that starts a new page gets a 1-point line.
    // Each inner boundary is drawn once, as the top of the row below it.
    line(place.firstOfGroupOnPage ? m_rules.outer : m_rules.rows, rect.topLeft(), rect.topRight());
    // Only the last row of the group on a page draws a bottom edge, using the outer width.
    if (place.lastOfGroupOnPage)
        line(m_rules.outer, rect.bottomLeft(), rect.bottomRight());
    line(m_rules.sides, rect.topLeft(), rect.bottomLeft());
    line(m_rules.sides, rect.topRight(), rect.bottomRight());
    // Only interior edges get column rules, because the outer edges are drawn by the side rules.
    for (size_t c = 1; c + 1 < m_columnX.size(); ++c)
        line(m_rules.columns, QPointF(rect.left() + m_columnX[c], rect.top()),
             QPointF(rect.left() + m_columnX[c], rect.bottom()));
}

void PdfTable::paint(QPainter& painter, QPointF topLeft) const {
    double y = topLeft.y();
    // The heading counts as one of the rows when deciding which row is first and last.
    const size_t total = m_rows.size() + (m_heading ? 1 : 0);
    size_t index = 0;
    auto place = [&] {
        // In paint the whole table is one group, so the first row drawn gets the outer top rule
        // and the last row gets the outer bottom rule.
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
    // The table's address serves as the group id shared by its heading band and row bands.
    const auto group = reinterpret_cast<quintptr>(this);
    if (m_heading) {
        bands.append({PdfBand::Kind::Heading, m_heading->height, group,
                      [this, dx](QPainter& painter, QPointF topLeft, const PdfBandPlace& place) {
                          paintRow(painter, topLeft + QPointF(dx, 0), *m_heading, true, place);
                      }});
    }
    // Two captures, so each row's band keeps its painter without an allocation of its own.
    m_bandDx = dx;
    // Each row band captures its row by reference and reads m_bandDx when it paints, not when it
    // is appended.
    for (const Row& row : m_rows) {
        bands.append({PdfBand::Kind::Content, row.height, group,
                      [this, &row](QPainter& painter, QPointF topLeft, const PdfBandPlace& place) {
                          paintRow(painter, topLeft + QPointF(m_bandDx, 0), row, false, place);
                      }});
    }
}
