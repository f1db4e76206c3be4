/*
 * Holds the open scans as one list replaced whole on each load and serves them as a flat list.
 * data answers name, status and accessible text; nameOf and statusOf are static so the delegate
 * can format a scan straight from at() without going through data.
 */
#include "presentation/screens/invoices/SupplierBillsModel.h"

#include "core/Fmt.h"

void SupplierBillsModel::replace(QList<InvoiceScan> scans) {
    // A full reset because the whole list is swapped; the screen hooks modelReset to resize the
    // list view.
    beginResetModel();
    m_scans = std::move(scans);
    endResetModel();
}

int SupplierBillsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_scans.size());
}

QVariant SupplierBillsModel::data(const QModelIndex& index, int role) const {
    // Invalid or out-of-range indexes and any index with a parent return an empty variant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const InvoiceScan& scan = m_scans.at(index.row());
    if (role == Qt::DisplayRole)
        return nameOf(scan);
    if (role == StatusRole)
        return statusOf(scan);
    // Screen readers get name and status together, the status possibly with its "Added" line.
    if (role == Qt::AccessibleTextRole)
        return nameOf(scan) + QStringLiteral(", ") + statusOf(scan);
    return {};
}

QString SupplierBillsModel::nameOf(const InvoiceScan& scan) {
    // An empty name counts as missing and falls through to the next choice.
    if (scan.supplierName && !scan.supplierName->isEmpty())
        return *scan.supplierName;
    if (scan.fileName && !scan.fileName->isEmpty())
        return *scan.fileName;
    return QStringLiteral("Bill");
}

QString SupplierBillsModel::statusOf(const InvoiceScan& scan) {
    QString line;
    if (scan.isDone()) {
        // A missing item count shows as 0, e.g. "Ready to check · 0 items".
        line = QStringLiteral("Ready to check · %1 items").arg(scan.itemsCount.value_or(0));
        if (scan.invoiceNo && !scan.invoiceNo->isEmpty())
            line += QStringLiteral(" · ") + *scan.invoiceNo;
    } else if (scan.isFailed()) {
        line = scan.error.value_or(QStringLiteral("Couldn't read this bill."));
    } else if (scan.status == QLatin1String("processing")) {
        line = QStringLiteral("Reading…");
    } else if (scan.retrying) {
        line = QStringLiteral("AI service busy, trying again by itself");
    } else {
        line = QStringLiteral("Waiting to be read");
    }
    // The date always goes on a second line, which the delegate's statusLines counts on.
    if (scan.createdAt)
        line += QStringLiteral("\nAdded ") + Fmt::date(*scan.createdAt);
    return line;
}
