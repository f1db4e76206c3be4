#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

// One column of the profit chart: its label and the day's revenue and profit in paise.
struct ChartColumn {
    QString label;
    qint64 revenuePaise = 0;
    qint64 profitPaise = 0;
};

// An entry of the chart's legend: a 12 × 12 rounded square in the colour, then the label.
struct LegendItem {
    QColor color;
    QString label;
};

// The profit tab's column chart, painted whole (no widget per column): each column an equal share
// of the width with 1.5 px at each side, a light revenue bar and over it a dark profit bar (losses
// show none), both scaled to the largest revenue or profit and 120 px at most; a row of 10 pt labels
// 4 px below, every column labelled up to 10 columns, else only every ceil(n / 6)-th; and under them
// the legend. One accessible element with `semanticLabel`; the bars are not read out.
class ColumnChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChartHeight = 120;
    // The profit bars (AppTheme::chartMark) and the light revenue bars behind them, in the current theme.
    [[nodiscard]] static QColor profitColor();
    [[nodiscard]] static QColor revenueColor();

    ColumnChart(std::vector<ChartColumn> columns, const QString& semanticLabel, QWidget* parent = nullptr);

    // Whether the column at `index` (from 0) of `count` carries its label.
    [[nodiscard]] static bool labelShown(int index, int count);
    [[nodiscard]] const std::vector<ChartColumn>& columns() const { return m_columns; }
    // The two bars of a column in widget coordinates (an empty rect when a bar has no height).
    [[nodiscard]] QRectF revenueBar(int index) const;
    [[nodiscard]] QRectF profitBar(int index) const;
    [[nodiscard]] static std::vector<LegendItem> legend();

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] double fraction(qint64 paise) const;
    [[nodiscard]] QRectF bar(int index, double fraction) const;

    std::vector<ChartColumn> m_columns;
    qint64 m_scale = 0;
};
