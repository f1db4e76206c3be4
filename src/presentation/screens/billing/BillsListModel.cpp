#include "presentation/screens/billing/BillsListModel.h"

#include "core/Inr.h"
#include "presentation/screens/billing/BillDetailTexts.h"
#include "presentation/screens/billing/BillsRange.h"
#include "presentation/widgets/PlainTip.h"

#include <algorithm>
#include <cstring>

QModelIndex BillsListModel::index(int row, int column, const QModelIndex& parent) const {
    return QAbstractTableModel::index(row, column, parent);
}

int BillsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int BillsListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant BillsListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BillSummary& bill = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case InvoiceColumn:
            return bill.invoiceNo;
        case WhenColumn:
            return BillsTexts::when(bill);
        case CustomerColumn:
            return BillDetailTexts::customerOf(bill.customerName, bill.customerPhone);
        case ItemsColumn:
            return QString::number(bill.itemsCount);
        case PaymentColumn:
            return BillsTexts::paymentMark(bill).text;
        case AmountColumn:
            return Inr::format(bill.totalPaise);
        default:
            return {};
        }
    case Qt::AccessibleTextRole:
        if (index.column() != InvoiceColumn)
            return QString(); // the first cell reads out the whole bill
        return QStringList{bill.invoiceNo, BillsTexts::when(bill),
                           BillDetailTexts::customerOf(bill.customerName, bill.customerPhone),
                           BillsTexts::paymentMark(bill).text, Inr::format(bill.totalPaise)}
            .join(QStringLiteral(", "));
    case Qt::ToolTipRole:
        return plainTip(bill.invoiceNo);
    default:
        return {};
    }
}

void BillsListModel::takeNew(const QList<BillSummary>& rows, QList<BillSummary>& fresh) {
    const qsizetype shown = m_rows.size();
    const RowIdIndex::IdAt idAt = [this, shown, &fresh](qsizetype row) -> QStringView {
        return row < shown ? m_rows.at(row).id : fresh.at(row - shown).id;
    };
    for (const BillSummary& row : rows)
        m_ids.prefetch(row.id);
    for (const BillSummary& row : rows) {
        if (m_ids.insert(row.id, shown + fresh.size(), idAt))
            fresh.append(row);
    }
}

void BillsListModel::replace(const QList<BillSummary>& rows) {
    beginResetModel();
    m_rows.clear();
    m_ids.clear();
    QList<BillSummary> fresh;
    takeNew(rows, fresh);
    m_rows = std::move(fresh);
    touchSpareRoom();
    endResetModel();
}

int BillsListModel::append(const QList<BillSummary>& rows) {
    QList<BillSummary> fresh;
    takeNew(rows, fresh);
    if (fresh.isEmpty())
        return 0;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
    if (m_rows.capacity() - m_rows.size() < fresh.size())
        regrow(fresh.size());
    m_rows.append(std::move(fresh));
    endInsertRows();
    return static_cast<int>(fresh.size());
}

void BillsListModel::regrow(qsizetype more) {
    m_rows.reserve(std::max(m_rows.capacity() * 2, m_rows.size() + more));
    touchSpareRoom();
}

void BillsListModel::touchSpareRoom() {
    // A long list's block is fresh memory that the system maps page by page on first touch: left
    // as it is, each later page of bills would pay for the pages it writes first (tens of
    // microseconds on a busy machine), so appending cost more the longer the list. Filling or
    // regrowing the list already writes every row; writing the spare room once then makes every
    // append after it touch mapped memory. The bytes are storage no row lives in yet.
    if (m_rows.capacity() == m_rows.size())
        return;
    void* spare = m_rows.data() + m_rows.size();
    std::memset(spare, 0, size_t(m_rows.capacity() - m_rows.size()) * sizeof(BillSummary));
}

void BillsListModel::clear() {
    replace({});
}
