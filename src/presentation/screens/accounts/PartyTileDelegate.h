#pragma once

#include <QFont>
#include <QStyledItemDelegate>

// Paints the parties screen's tiles from a PartyListModel without a widget per tile: a white rounded
// card with a light border; at the left the name (bold, one line) over the grey type and phone line,
// at the right the balance in words in its colour. The card is kTileHeight high with kGap under it.
class PartyTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kTileHeight = 68;
    static constexpr int kGap = 10;

    explicit PartyTileDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont m_name;
    QFont m_detail;
    QFont m_balance;
};
