#pragma once

#include "domain/InvoiceDraftLine.h"

#include <QAbstractListModel>
#include <QList>

// The lines of a read supplier invoice, one row each: the medicine's name for display, and the batch,
// expiry, quantity and MRP under ReadLinesModel::DetailRole.
class ReadLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DetailRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void replace(QList<InvoiceDraftLine> lines);
    [[nodiscard]] const InvoiceDraftLine& at(int row) const { return m_lines.at(row); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // "Batch B12 · Exp 08/2027 · Qty 10 + 2 free · MRP ₹45.00", leaving out what the line lacks.
    [[nodiscard]] static QString detailOf(const InvoiceDraftLine& line);

private:
    QList<InvoiceDraftLine> m_lines;
};
