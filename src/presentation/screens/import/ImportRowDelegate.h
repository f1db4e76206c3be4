#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>

#include <array>
#include <vector>

class ImportRowModel;
struct ImportRow;

// Paints each planned row of the check step as a tile, without a widget per row: "Row <n>" and the
// action's pill, the name in bold (at most two lines), a grey line of maker, batch, quantity and expiry,
// the detail of an imported row (at most two lines), then each error (red block icon) and warning
// (orange warning icon), at most three lines each. A white card of radius 12, its border red-tinted for
// a skipped row, 8 px apart. Rows differ in height; the height of a row depends on the width the view
// gives the delegate (setWidth), so the view sets it before each layout. A text that fits on one line
// is measured, never laid out, so measuring 10,000 rows stays cheap.
class ImportRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGap = 8;

    explicit ImportRowDelegate(const ImportRowModel& model, QObject* parent = nullptr);

    // A new width measures every row again.
    void setWidth(int width);
    [[nodiscard]] int width() const { return m_width; }
    // The height of the tile of `row` at the set width, without the gap under it.
    [[nodiscard]] int tileHeight(const ImportRow& row) const;
    // The same for row `row` of the model, measured once per width and per set of rows: the view asks
    // for every row at each layout, a chip change included.
    [[nodiscard]] int tileHeight(int row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Paints the tile of `row` in `card` (used by the benchmark too).
    void paintTile(QPainter& p, const QRect& card, const ImportRow& row) const;

private:
    struct Lines;
    // The lines each text of the tile takes at `width`; the grey line's text only `withTexts`.
    [[nodiscard]] Lines linesOf(const ImportRow& row, int width, bool withTexts) const;
    [[nodiscard]] int sourceRow(const QModelIndex& index) const;

    const ImportRowModel& m_model;
    int m_width = 600;
    QFont m_label;
    QFont m_name;
    QFont m_small;
    QFontMetrics m_labelMetrics;
    QFontMetrics m_nameMetrics;
    QFontMetrics m_smallMetrics;
    // The height of the top line ("Row n" and the pill) by action.
    std::array<int, 4> m_topHeights{};
    // Per model row at m_width; 0 where not measured yet.
    mutable std::vector<int> m_heights;
};
