#pragma once

#include "presentation/widgets/RowButtons.h"

#include <QFont>
#include <QStyledItemDelegate>

class ReturnLinesModel;

// Paints one card per return line without a widget per row: the name in bold, the batch, what is
// left and the price in grey, and at the right a minus button, the quantity and a plus button. A
// click on a live button asks for a step (`stepped`); hovering one tells its tooltip ("One less
// Dolo 650"). The two buttons are the row's stops for the keyboard (RowButtons), ringed where it
// stands.
class ReturnLineDelegate : public QStyledItemDelegate, public RowButtons {
    Q_OBJECT
public:
    enum Button { less, more };

    static constexpr int kCardHeight = 68;
    static constexpr int kGap = 8;
    static constexpr int kButton = 36;
    static constexpr int kQtyWidth = 32;

    // `sale` prices lines at the MRP, else at the purchase rate.
    ReturnLineDelegate(const ReturnLinesModel& model, bool sale, QObject* parent = nullptr);

    // Where the minus and plus buttons of the row in `rowRect` sit.
    [[nodiscard]] static QRect minusRect(const QRect& rowRect);
    [[nodiscard]] static QRect plusRect(const QRect& rowRect);
    // "Batch B1 · up to 5 · ₹30.00 MRP", the grey line of a row.
    [[nodiscard]] QString detailLine(int row) const;
    [[nodiscard]] QList<Stop> stops(int row, const QRect& rowRect) const override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void stepped(int row, int delta);

private:
    const ReturnLinesModel& m_model;
    bool m_sale;
    QFont m_strong;
    QFont m_text;
    QFont m_qty;
};
