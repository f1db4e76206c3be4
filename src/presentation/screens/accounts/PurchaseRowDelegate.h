#pragma once

#include <QFont>
#include <QStyledItemDelegate>

class PurchasesListModel;

// Paints one card per purchase without a widget per row: the supplier in bold over the invoice
// number, date and item count in grey; the total on the right, grey and struck through over a red
// "Cancelled" pill for a cancelled purchase.
class PurchaseRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardHeight = 72;
    static constexpr int kGap = 10;

    explicit PurchaseRowDelegate(const PurchasesListModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const PurchasesListModel& m_model;
    QFont m_strong;
    QFont m_text;
};
