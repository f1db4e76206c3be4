#pragma once

#include "data/models/Party.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

// The parties of a list in the server's order (the picker's rows and the parties screen's tiles).
// The display text is the name; DetailRole the picker's grey line under it, TypeLineRole the tile's
// (the type and the phone), BalanceRole the balance in paise.
class PartyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole + 1, BalanceRole, TypeLineRole };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void replace(const QList<Party>& parties);
    [[nodiscard]] const Party& at(int row) const { return m_parties.at(row); }
    [[nodiscard]] const QList<Party>& parties() const { return m_parties; }

    // The phone and the GSTIN the party has, joined by " · "; empty when it has neither.
    [[nodiscard]] static QString detailLine(const Party& party);
    // The party type's label, and " · " and the phone when it has one.
    [[nodiscard]] static QString typeLine(const Party& party);

private:
    QList<Party> m_parties;
};

// Paints a party without a widget per row, in one of two looks. A row (the picker's): the name in bold
// and under it the detail line (only when there is one) at the left, the balance in words in its colour
// at the right, a hairline below. A tile (the parties screen's): a white rounded card with a light
// border, kGap under it, holding the name over the grey type and phone line and the balance in words.
// The row the keyboard stands on (QStyle::State_HasFocus) is ringed.
class PartyRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Look { row, tile };

    static constexpr int kTallRow = 64;
    static constexpr int kShortRow = 50;
    static constexpr int kTileHeight = 68;
    static constexpr int kGap = 10;
    static constexpr qreal kTileRadius = 14;
    // The corners of the focus ring round a row of the plain look.
    static constexpr qreal kRowRadius = 10;

    explicit PartyRowDelegate(QObject* parent = nullptr, Look look = Look::row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Look m_look;
    QFont m_name;
    QFont m_detail;
    QFont m_balance;
};
