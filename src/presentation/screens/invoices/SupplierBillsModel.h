#pragma once

#include "data/models/InvoiceScan.h"

#include <QAbstractListModel>
#include <QList>

// The open scans of the shop in the server's order, one row each, for SupplierBillDelegate to paint.
// DisplayRole is the bill's name, StatusRole its status line (with "Added <date>" on a second line
// when the server says when it was added).
class SupplierBillsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StatusRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    void replace(QList<InvoiceScan> scans);
    [[nodiscard]] const InvoiceScan& at(int row) const { return m_scans.at(row); }
    [[nodiscard]] const QList<InvoiceScan>& scans() const { return m_scans; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The supplier's name, else the file's, else "Bill".
    [[nodiscard]] static QString nameOf(const InvoiceScan& scan);
    // "Ready to check · 3 items · INV-12", "Reading…", the failure, ...; then "Added <date>" on a new
    // line when known.
    [[nodiscard]] static QString statusOf(const InvoiceScan& scan);

private:
    QList<InvoiceScan> m_scans;
};
