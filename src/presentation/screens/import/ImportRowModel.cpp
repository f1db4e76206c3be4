/*
 * Holds the planned ImportRow list for a list view and turns a row into text. shownName(),
 * detailsLine() and actionText() give the pieces the delegate paints, and spoken() joins them for
 * the accessible role. setRows() replaces every row inside a model reset, which the delegate
 * watches in order to drop its cached heights.
 */
#include "presentation/screens/import/ImportRowModel.h"

#include "core/Fmt.h"

int ImportRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ImportRowModel::data(const QModelIndex& index, int role) const {
    // Invalid indexes, indexes with a parent and out-of-range rows all return an empty value.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ImportRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shownName(row);
    case Qt::AccessibleTextRole:
        return spoken(row);
    case ActionRole:
        return int(row.action);
    case HasWarningsRole:
        return !row.warnings.isEmpty();
    case SheetRowRole:
        return row.row;
    default:
        return {};
    }
}

void ImportRowModel::setRows(const QList<ImportRow>& rows) {
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QString ImportRowModel::shownName(const ImportRow& row) {
    return row.name.isEmpty() ? QStringLiteral("(no name)") : row.name;
}

bool ImportRowModel::hasDetails(const ImportRow& row) {
    // A quantity counts whenever it is present, 0 included, and an expiry counts only when it is a
    // valid date.
    return !row.maker.isEmpty() || !row.batchNo.isEmpty() || row.quantity ||
           (row.expiry && row.expiry->isValid());
}

QString ImportRowModel::detailsLine(const ImportRow& row) {
    QStringList parts;
    if (!row.maker.isEmpty())
        parts << row.maker;
    if (!row.batchNo.isEmpty())
        parts << QStringLiteral("Batch ") + row.batchNo;
    if (row.quantity) {
        // With batch "B12", quantity 10 and unit "strip", the line reads "Batch B12 · 10 strip";
        // with no unit it reads "Qty 10".
        parts << (row.unit.isEmpty() ? QStringLiteral("Qty ") + QString::number(*row.quantity)
                                     : QString::number(*row.quantity) + QLatin1Char(' ') + row.unit);
    }
    if (row.expiry && row.expiry->isValid())
        parts << QStringLiteral("Exp ") + Fmt::date(*row.expiry);
    // When every part is absent, the join is empty.
    return parts.join(QStringLiteral(" · "));
}

QString ImportRowModel::actionText(RowAction action) {
    switch (action) {
    case RowAction::newMedicine:
        return QStringLiteral("New medicine");
    case RowAction::newBatch:
        return QStringLiteral("New batch");
    case RowAction::addStock:
        return QStringLiteral("Add stock");
    // skip breaks out of the switch to the shared "Skipped" return, as any value outside the
    // listed cases does.
    case RowAction::skip:
        break;
    }
    return QStringLiteral("Skipped");
}

QString ImportRowModel::spoken(const ImportRow& row) {
    // The parts follow the tile's reading order: the row number, the action, then the name.
    QStringList parts{QStringLiteral("Row ") + QString::number(row.row), actionText(row.action),
                      shownName(row)};
    if (const QString details = detailsLine(row); !details.isEmpty())
        parts << details;
    if (row.action != RowAction::skip && row.detail && !row.detail->isEmpty())
        parts << *row.detail;
    // Every error comes first, then every warning, each as its own part.
    parts << row.errors << row.warnings;
    return parts.join(QStringLiteral(", "));
}
