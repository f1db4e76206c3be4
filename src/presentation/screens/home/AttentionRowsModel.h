#pragma once

#include "presentation/screens/home/HomeFigures.h"

#include <QAbstractTableModel>
#include <QList>

// The dashboard's "Needs attention" rows for its DeskTable: medicine (name, brand below), stock with its
// unit, nearest expiry, and the status pill. Read-only; it keeps its own copy of the rows.
class AttentionRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { MedicineColumn, StockColumn, ExpiryColumn, StatusColumn, ColumnCount };

    explicit AttentionRowsModel(QList<ProblemRow> rows, QObject* parent = nullptr);

    [[nodiscard]] const ProblemRow& row(int row) const { return m_rows.at(row); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;

private:
    QList<ProblemRow> m_rows;
};
