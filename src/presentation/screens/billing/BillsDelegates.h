#pragma once

#include "presentation/widgets/DeskColumn.h"

#include <QList>
#include <QStyledItemDelegate>

class BillsListModel;

// Paints the bills list without a widget per row. The phone tile (a list view over column 0): a white
// card (10 px apart) with the invoice number over when, customer and item count at the left, the amount
// over the payment mark at the right. The desktop cells: a DeskTable's delegate for each of its six
// columns, drawing the cell in option.rect (the table draws the row's fill, line and focus mark); the
// fonts are the bills' own, the customer may take two lines, the payment a pill and a cancelled amount
// is struck through.
class BillsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Look { phone, desktop };

    static constexpr int kTileHeight = 74;
    static constexpr int kTileGap = 10;

    BillsDelegate(const BillsListModel& model, QObject* parent = nullptr);

    void setLook(Look look) { m_look = look; }
    [[nodiscard]] Look look() const { return m_look; }

    // The desktop table's columns.
    [[nodiscard]] static QList<DeskColumn> columns();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintTile(QPainter* p, const QStyleOptionViewItem& option, int row) const;
    void paintCell(QPainter* p, const QStyleOptionViewItem& option, int row, int column) const;

    const BillsListModel& m_model;
    Look m_look = Look::phone;
    QFont m_strong;
    QFont m_text;
    QFont m_small;
    QFont m_pill;
};
