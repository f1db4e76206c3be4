#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class ImportRowModel;
struct ImportRow;

// Paints each planned row of the check step as a tile, without a widget per row: "Row <n>" and the
// action's pill, the name in bold (at most two lines), a grey line of maker, batch, quantity and expiry,
// the detail of an imported row, then one line per error (red block icon) and per warning (orange
// warning icon). A white card of radius 12, its border red-tinted for a skipped row, 8 px apart.
// Rows differ in height; the height of a row depends on the width the view gives the delegate
// (setWidth), so the view sets it before each layout.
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
    [[nodiscard]] int textWidth() const;
    [[nodiscard]] int sourceRow(const QModelIndex& index) const;

    const ImportRowModel& m_model;
    int m_width = 600;
    QFont m_label;
    QFont m_name;
    QFont m_small;
};
