/*
 * Paints the whole profit chart in one paintEvent. The constructor takes the largest revenue or
 * profit as the shared scale, bar() turns a value's share of that scale into a rect in an
 * equal-width slot, and paintEvent draws revenue then profit bars, the thinned labels and the
 * legend(). The height is fixed from sizeHint() at construction, so only the width changes the
 * layout.
 */
#include "presentation/screens/reports/ColumnChart.h"

#include "presentation/screens/reports/ReportNote.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr qreal kColumnSideSpace = 1.5;
constexpr qreal kLabelGap = 4;
constexpr qreal kLegendGap = 14;
constexpr qreal kLegendSquare = 12;
constexpr qreal kLegendSpacing = 16;
constexpr qreal kBarRadius = 3;

QFont chartLabelFont() {
    QFont font = AppTheme::bodyFont(10, 500);
    font.setPointSizeF(10);
    return font;
}

qreal labelRowHeight() {
    return QFontMetricsF(chartLabelFont()).height();
}

// A bar with its top corners rounded.
QPainterPath topRounded(const QRectF& bar) {
    // The radius is the smallest of 3 px, half the width and the bar's height, so narrow or short
    // bars still give a valid path; e.g. a 4 px wide bar gets 2.
    const qreal r = std::min({kBarRadius, bar.width() / 2, bar.height()});
    QPainterPath path;
    path.moveTo(bar.bottomLeft());
    path.lineTo(bar.left(), bar.top() + r);
    path.quadTo(bar.topLeft(), {bar.left() + r, bar.top()});
    path.lineTo(bar.right() - r, bar.top());
    path.quadTo(bar.topRight(), {bar.right(), bar.top() + r});
    path.lineTo(bar.bottomRight());
    path.closeSubpath();
    return path;
}

} // namespace

ColumnChart::ColumnChart(std::vector<ChartColumn> columns, const QString& semanticLabel, QWidget* parent)
    : QWidget(parent)
    , m_columns(std::move(columns)) {
    for (const ChartColumn& column : m_columns)
        m_scale = std::max({m_scale, column.revenuePaise, column.profitPaise});
    setAccessibleName(semanticLabel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QColor ColumnChart::profitColor() {
    return AppTheme::chartMark();
}

QColor ColumnChart::revenueColor() {
    return AppTheme::isDark(nullptr) ? AppTheme::current().line : QColor::fromRgba(0xFFE2E8EF);
}

std::vector<LegendItem> ColumnChart::legend() {
    return {{profitColor(), QStringLiteral("Gross profit")}, {revenueColor(), QStringLiteral("Revenue")}};
}

bool ColumnChart::labelShown(int index, int count) {
    if (count <= 10)
        return true;
    // Above 10 columns only every step-th label shows, step being ceil(count / 6); e.g. 31 columns
    // give step 6 and labels at 0, 6, 12, 18, 24 and 30.
    const int step = (count + 5) / 6;
    return index % step == 0;
}

double ColumnChart::fraction(qint64 paise) const {
    if (m_scale <= 0)
        return 0;
    return std::clamp(double(paise) / double(m_scale), 0.0, 1.0);
}

QRectF ColumnChart::bar(int index, double share) const {
    if (m_columns.empty() || share <= 0)
        return {};
    const qreal slot = qreal(width()) / qreal(m_columns.size());
    const qreal height = share * kChartHeight;
    // Bars stand on the bottom edge at kChartHeight; e.g. a 300 px chart with 30 columns has 10 px
    // slots, so each bar is 7 px wide at x = index × 10 + 1.5.
    return {index * slot + kColumnSideSpace, kChartHeight - height,
            std::max<qreal>(0, slot - 2 * kColumnSideSpace), height};
}

QRectF ColumnChart::revenueBar(int index) const {
    return bar(index, fraction(m_columns.at(size_t(index)).revenuePaise));
}

QRectF ColumnChart::profitBar(int index) const {
    // A loss is clamped to 0 before scaling, so that column shows only its revenue bar.
    return bar(index, fraction(std::max<qint64>(0, m_columns.at(size_t(index)).profitPaise)));
}

QSize ColumnChart::sizeHint() const {
    const qreal legend = std::max(kLegendSquare, QFontMetricsF(ReportNote::style().font).height());
    // Stacks the 120 px chart, the 4 px gap, the label row, the 14 px gap and the legend row (the
    // taller of the 12 px square and the note text), rounded up.
    return {320, int(std::ceil(kChartHeight + kLabelGap + labelRowHeight() + kLegendGap + legend))};
}

QSize ColumnChart::minimumSizeHint() const {
    return {120, sizeHint().height()};
}

void ColumnChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int count = int(m_columns.size());
    for (int i = 0; i < count; ++i) {
        // Revenue is filled before profit so the profit bar paints over it.
        if (const QRectF revenue = revenueBar(i); !revenue.isEmpty())
            painter.fillPath(topRounded(revenue), revenueColor());
        if (const QRectF profit = profitBar(i); !profit.isEmpty())
            painter.fillPath(topRounded(profit), profitColor());
    }
    const QFont labelFont = chartLabelFont();
    painter.setFont(labelFont);
    painter.setPen(AppTheme::text(AppTheme::muted));
    const qreal slot = count > 0 ? qreal(width()) / count : 0;
    const qreal labelTop = kChartHeight + kLabelGap;
    for (int i = 0; i < count; ++i) {
        if (!labelShown(i, count))
            continue;
        const QRectF box(i * slot, labelTop, slot, labelRowHeight());
        painter.save();
        // Each label is clipped to its slot, so a long label cannot spill into its neighbours.
        painter.setClipRect(box);
        painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_columns.at(size_t(i)).label);
        painter.restore();
    }

    const TextStyle note = ReportNote::style();
    painter.setFont(note.font);
    const QFontMetricsF noteMetrics(note.font);
    const qreal legendTop = labelTop + labelRowHeight() + kLegendGap;
    const qreal rowHeight = std::max(kLegendSquare, noteMetrics.height());
    qreal x = 0;
    for (const LegendItem& item : legend()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(item.color);
        painter.drawRoundedRect(
            QRectF(x, legendTop + (rowHeight - kLegendSquare) / 2, kLegendSquare, kLegendSquare), 3, 3);
        // Each legend item moves x by the square, 6 px, the label's width and 16 px, so the items
        // run left to right on one row.
        x += kLegendSquare + 6;
        const qreal textWidth = noteMetrics.horizontalAdvance(item.label);
        painter.setPen(AppTheme::text(note.color));
        painter.drawText(QRectF(x, legendTop, textWidth + 1, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         item.label);
        x += textWidth + kLegendSpacing;
    }
}
