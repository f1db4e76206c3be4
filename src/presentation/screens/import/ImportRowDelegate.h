#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>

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

    void setWidth(int width) { m_width = width; }
    [[nodiscard]] int width() const { return m_width; }
    // The height of the tile of `row` at the set width, without the gap under it.
    [[nodiscard]] int tileHeight(const ImportRow& row) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Paints the tile of `row` in `card` (used by the benchmark too).
    void paintTile(QPainter& p, const QRect& card, const ImportRow& row) const;

private:
    struct Lines;
    // The lines each text of the tile takes at `width`.
    [[nodiscard]] Lines linesOf(const ImportRow& row, int width) const;
    [[nodiscard]] int sourceRow(const QModelIndex& index) const;

    const ImportRowModel& m_model;
    int m_width = 600;
    QFont m_label;
    QFont m_name;
    QFont m_small;
    QFontMetrics m_labelMetrics;
    QFontMetrics m_nameMetrics;
    QFontMetrics m_smallMetrics;
};
