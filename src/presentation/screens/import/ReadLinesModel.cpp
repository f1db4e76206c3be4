/*
 * Holds the read lines of a supplier invoice as a flat list model. replace swaps in a whole new
 * list under a model reset, and data answers each row's name for display and accessibility and a
 * joined detail line under DetailRole.
 */
#include "presentation/screens/import/ReadLinesModel.h"

#include "core/Fmt.h"

#include <QStringList>

void ReadLinesModel::replace(QList<InvoiceDraftLine> lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

int ReadLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant ReadLinesModel::data(const QModelIndex& index, int role) const {
    // Indexes from another model or with a parent give nothing, so at() below only sees rows of
    // this list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InvoiceDraftLine& line = m_lines.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return line.name;
    if (role == DetailRole)
        return detailOf(line);
    return {};
}

// Example: batch "B12", no expiry, quantity 10, nothing free and an MRP of 0 give "Batch B12 · Qty
// 10"; the quantity part always appears, even at zero.
QString ReadLinesModel::detailOf(const InvoiceDraftLine& line) {
    QStringList parts;
    if (!line.batchNo.isEmpty())
        parts << QStringLiteral("Batch ") + line.batchNo;
    if (line.expiry)
        parts << QStringLiteral("Exp ") + line.expiry->toString(QStringLiteral("MM/yyyy"));
    QString quantity = QStringLiteral("Qty ") + QString::number(line.quantity);
    if (line.freeQuantity > 0)
        quantity += QStringLiteral(" + %1 free").arg(line.freeQuantity);
    parts << quantity;
    if (line.mrp > 0)
        parts << QStringLiteral("MRP ") + Fmt::money(line.mrp);
    return parts.join(QStringLiteral(" · "));
}
