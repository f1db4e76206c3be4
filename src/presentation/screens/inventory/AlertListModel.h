#pragma once

#include "presentation/widgets/TilePaint.h"

#include <QAbstractListModel>
#include <QList>

// The entries of one alerts section as painted tiles: each row a batch with its tile look and the ids a
// tap needs (the batch page for expiry tiles, the product page for low-stock tiles).
class AlertListModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Entry {
        TileLook look;
        QString batchId;
        QString productId;
    };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(QList<Entry> entries);
    [[nodiscard]] const Entry& entry(int row) const { return m_entries.at(row); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Entry> m_entries;
};
