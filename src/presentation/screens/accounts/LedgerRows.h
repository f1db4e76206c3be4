#pragma once

#include "data/models/Ledger.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QStyledItemDelegate>

// The rows of a party's ledger as its page shows them: "Opening balance" (or "Brought forward" when
// the ledger starts on a date), one row per entry in the server's order, then "Closing balance". Every
// balance is the server's; nothing is added up here. Three columns (Particulars, Amount, Balance) for
// the desktop table; the phone's LedgerRowDelegate paints a whole row from column 0's roles.
class LedgerModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ParticularsColumn, AmountColumn, BalanceColumn, ColumnCount };
    enum Role { SubLineRole = Qt::UserRole + 1, AmountRole, BalanceTextRole, StrongRowRole, EntryRole };

    using QAbstractTableModel::QAbstractTableModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setLedger(Ledger ledger);
    void clear();
    [[nodiscard]] bool hasLedger() const { return m_has; }
    [[nodiscard]] const Ledger& ledger() const { return m_ledger; }
    // The entry shown on `row`, or -1 for the opening and closing rows.
    [[nodiscard]] int entryIndexOf(int row) const;

    // "+₹1,180.00" for a debit, else "-" and the credit.
    [[nodiscard]] static QString amountText(const LedgerEntry& entry);
    // The date as "dd MMM yyyy", and " · " and the number when the entry has one.
    [[nodiscard]] static QString subLine(const LedgerEntry& entry);

private:
    Ledger m_ledger;
    bool m_has = false;
};

// Paints a ledger row of LedgerModel on the phone: the title (bold, heavier on the closing row) over the
// grey sub-line at the left, the amount (heavy) over the grey Dr/Cr balance at the right, a hairline below;
// the row the keyboard stands on (QStyle::State_HasFocus) ringed.
class LedgerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 62;
    static constexpr qreal kRingRadius = 10;

    explicit LedgerRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont m_title;
    QFont m_strong;
    QFont m_sub;
    QFont m_amount;
};
