#pragma once

#include "data/models/PurchaseSummary.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

// The rows of the purchases list in the server's order. A later page is appended to the rows shown;
// a purchase pushed onto the next page by one recorded meanwhile arrives twice, and its second copy
// is skipped.
class PurchasesListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The first page: every row replaced.
    void replace(const QList<PurchaseSummary>& rows);
    // A later page; answers how many of its rows were new.
    int append(const QList<PurchaseSummary>& rows);

    [[nodiscard]] const PurchaseSummary& at(int row) const { return m_rows.at(row); }

    // "Invoice no. · dd MMM yyyy · 3 items", the grey line of a row.
    [[nodiscard]] static QString detailLine(const PurchaseSummary& purchase);

private:
    [[nodiscard]] QList<PurchaseSummary> unseen(const QList<PurchaseSummary>& rows);

    QList<PurchaseSummary> m_rows;
    QSet<QString> m_shown;
};
