/*
 * Serves one alert section's entries to a list view: setEntries replaces them all under a model
 * reset, and data gives each row its title, spoken text and whole tile look.
 */
#include "presentation/screens/inventory/AlertListModel.h"

#include "presentation/widgets/TileDelegate.h"

void AlertListModel::setEntries(QList<Entry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int AlertListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant AlertListModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or one with a parent, gets an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry& e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return e.look.title;
    case Qt::AccessibleTextRole:
        return e.look.spoken();
    case TileDelegate::LookRole:
        return QVariant::fromValue(e.look);
    default:
        return {};
    }
}
