#pragma once

#include "data/models/BillSummary.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

// The rows of the bills list in the server's order. A later page is appended without touching the
// rows already shown; a bill that moved onto the next page while the user scrolled (a new bill came
// in) arrives twice, and its second copy is skipped.
class BillsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The first page: every row replaced.
    void replace(const QList<BillSummary>& rows);
    // A later page; answers how many rows were new.
    int append(const QList<BillSummary>& rows);
    void clear();

    [[nodiscard]] const BillSummary& at(int row) const { return m_rows.at(row); }
    [[nodiscard]] const QList<BillSummary>& rows() const { return m_rows; }

private:
    QList<BillSummary> m_rows;
    QSet<QString> m_ids;
};
