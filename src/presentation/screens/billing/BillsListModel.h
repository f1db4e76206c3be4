#pragma once

#include "core/RowIdIndex.h"
#include "data/models/BillSummary.h"

#include <QAbstractTableModel>
#include <QList>

// The rows of the bills list in the server's order. A later page is appended without touching the
// rows already shown; a bill that moved onto the next page while the user scrolled (a new bill came
// in) arrives twice, and its second copy is skipped. Appending a page costs the same however many
// rows are shown.
//
// The columns are the desktop table's (BillsDelegate::columns), each cell's text its DisplayRole; the
// phone's list shows column 0, whose Qt::AccessibleTextRole reads out the whole bill.
class BillsListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { InvoiceColumn, WhenColumn, CustomerColumn, ItemsColumn, PaymentColumn, AmountColumn };
    static constexpr int kColumns = AmountColumn + 1;

    using QAbstractTableModel::QAbstractTableModel;

    [[nodiscard]] QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The first page: every row replaced.
    void replace(const QList<BillSummary>& rows);
    // A later page; answers how many rows were new.
    int append(const QList<BillSummary>& rows);
    void clear();

    [[nodiscard]] const BillSummary& at(int row) const { return m_rows.at(row); }
    [[nodiscard]] const QList<BillSummary>& rows() const { return m_rows; }

private:
    // Adds the rows whose ids are not shown yet (nor earlier in `rows`) to `fresh`, indexed at the
    // rows they will take after the ones shown.
    void takeNew(const QList<BillSummary>& rows, QList<BillSummary>& fresh);
    // Room for at least `more` rows after the shown ones, doubling the list's room.
    void regrow(qsizetype more);
    void touchSpareRoom();

    QList<BillSummary> m_rows;
    RowIdIndex m_ids;
};
