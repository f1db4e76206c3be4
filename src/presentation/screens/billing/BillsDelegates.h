#pragma once

#include "presentation/widgets/DeskColumn.h"

#include <QList>
#include <QStyledItemDelegate>

class BillsListModel;

// Paints the bills list without a widget per row. The phone tile: a white card (10 px apart) with the
// invoice number over when, customer and item count at the left, the amount over the payment mark at
// the right. The desktop row: the table's six columns on the DeskTable geometry.
class BillsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Look { phone, desktop };

    static constexpr int kTileHeight = 74;
    static constexpr int kTileGap = 10;
    static constexpr int kRowHeight = 60;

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
    void paintRow(QPainter* p, const QStyleOptionViewItem& option, int row) const;

    const BillsListModel& m_model;
    Look m_look = Look::phone;
    QFont m_strong;
    QFont m_text;
    QFont m_small;
    QFont m_pill;
};
