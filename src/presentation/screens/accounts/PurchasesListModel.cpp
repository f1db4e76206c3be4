/*
 * Holds the purchase summaries shown in the list, plus m_shown, the set of ids already taken in.
 * unseen() filters incoming rows against that set. replace() empties the set first, so a first
 * page starts fresh. append() inserts only the rows that pass the filter, after the existing ones.
 */
#include "presentation/screens/accounts/PurchasesListModel.h"

#include "core/Inr.h"
#include "presentation/widgets/PlainTip.h"

#include <QLocale>
#include <QStringList>

int PurchasesListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString PurchasesListModel::detailLine(const PurchaseSummary& purchase) {
    // The date is turned into local time and formatted with the C locale, so month names stay in
    // English whatever the system locale.
    const QString day =
        QLocale::c().toString(purchase.invoiceDate.toLocalTime(), QStringLiteral("dd MMM yyyy"));
    const QString items = purchase.itemsCount == 1 ? QStringLiteral(" item") : QStringLiteral(" items");
    return purchase.supplierInvoiceNo + QStringLiteral(" · ") + day + QStringLiteral(" · ") +
           QString::number(purchase.itemsCount) + items;
}

QVariant PurchasesListModel::data(const QModelIndex& index, int role) const {
    // Invalid or child indexes get an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PurchaseSummary& purchase = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return purchase.supplierName;
    case Qt::ToolTipRole:
        return plainTip(purchase.supplierName);
    case Qt::AccessibleTextRole: {
        QStringList parts{purchase.supplierName, detailLine(purchase), Inr::format(purchase.totalPaise)};
        if (purchase.cancelled)
            parts << QStringLiteral("Cancelled");
        return parts.join(QStringLiteral(", "));
    }
    default:
        return {};
    }
}

// Also drops repeats inside one batch: of two rows with the same id, only the first is kept.
QList<PurchaseSummary> PurchasesListModel::unseen(const QList<PurchaseSummary>& rows) {
    QList<PurchaseSummary> fresh;
    for (const PurchaseSummary& row : rows) {
        if (m_shown.contains(row.id))
            continue;
        m_shown.insert(row.id);
        fresh.append(row);
    }
    return fresh;
}

void PurchasesListModel::replace(const QList<PurchaseSummary>& rows) {
    beginResetModel();
    // Emptied before filtering, so every row of a new first page counts as unseen.
    m_shown.clear();
    m_rows = unseen(rows);
    endResetModel();
}

int PurchasesListModel::append(const QList<PurchaseSummary>& rows) {
    const QList<PurchaseSummary> fresh = unseen(rows);
    // With nothing new, no insert signals are sent, because an empty insert range would be
    // invalid.
    if (fresh.isEmpty())
        return 0;
    const int first = int(m_rows.size());
    // New rows go after the existing ones. For example, 20 rows plus 5 fresh ones become rows 20
    // to 24.
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    m_rows.append(fresh);
    endInsertRows();
    return int(fresh.size());
}
