#include "presentation/screens/billing/BillsListModel.h"

#include "core/Inr.h"
#include "presentation/screens/billing/BillDetailTexts.h"
#include "presentation/screens/billing/BillsRange.h"

int BillsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant BillsListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BillSummary& bill = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return bill.invoiceNo;
    case Qt::AccessibleTextRole:
        return QStringList{bill.invoiceNo, BillsTexts::when(bill),
                           BillDetailTexts::customerOf(bill.customerName, bill.customerPhone),
                           BillsTexts::paymentMark(bill).text, Inr::format(bill.totalPaise)}
            .join(QStringLiteral(", "));
    case Qt::ToolTipRole:
        return bill.invoiceNo;
    default:
        return {};
    }
}

void BillsListModel::replace(const QList<BillSummary>& rows) {
    beginResetModel();
    m_rows.clear();
    m_ids.clear();
    for (const BillSummary& row : rows) {
        if (!m_ids.contains(row.id)) {
            m_ids.insert(row.id);
            m_rows.append(row);
        }
    }
    endResetModel();
}

int BillsListModel::append(const QList<BillSummary>& rows) {
    QList<BillSummary> fresh;
    for (const BillSummary& row : rows) {
        if (!m_ids.contains(row.id)) {
            m_ids.insert(row.id);
            fresh.append(row);
        }
    }
    if (fresh.isEmpty())
        return 0;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
    m_rows.append(fresh);
    endInsertRows();
    return static_cast<int>(fresh.size());
}

void BillsListModel::clear() {
    replace({});
}
