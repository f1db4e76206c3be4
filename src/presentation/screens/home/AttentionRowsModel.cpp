/*
 * Serves the stored problem rows as a flat four-column table. Each column answers only the roles
 * it uses, and every other role or column yields an empty QVariant. Headers give text only for the
 * horizontal display role, so vertical headers stay blank.
 */
#include "presentation/screens/home/AttentionRowsModel.h"

#include "core/Fmt.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/MedicineStatusPill.h"

AttentionRowsModel::AttentionRowsModel(QList<ProblemRow> rows, QObject* parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows)) {}

int AttentionRowsModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AttentionRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AttentionRowsModel::data(const QModelIndex& index, int role) const {
    // `checkIndex` turns away indexes from other models, child indexes and out-of-range rows or
    // columns, so the `m_rows.at` call below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProblemRow& row = m_rows.at(index.row());
    const ProductStock& p = row.product;
    switch (index.column()) {
    case MedicineColumn:
        if (role == Qt::DisplayRole)
            return p.name();
        // The brand is trimmed, so a brand made only of blanks gives an empty sub-text.
        if (role == DeskTable::SubTextRole)
            return p.brand().trimmed();
        if (role == DeskTable::StrongRole)
            return true;
        break;
    case StockColumn:
        if (role == Qt::DisplayRole)
            return QStringLiteral("%1 %2").arg(p.totalQty()).arg(p.unit());
        // Sorting uses the raw quantity rather than the display text, so 9 sorts before 10 instead
        // of after it.
        if (role == DeskTable::SortRole)
            return p.totalQty();
        break;
    case ExpiryColumn:
        if (role == Qt::DisplayRole)
            return Fmt::dateShort(p.nearestExpiry());
        // The expiry column sorts by the date value itself, not by its short formatted text.
        if (role == DeskTable::SortRole)
            return p.nearestExpiry();
        break;
    case StatusColumn: {
        // The pill look is worked out only for the three roles this column answers; any other role
        // falls through to an empty value.
        if (role != Qt::DisplayRole && role != DeskTable::ToneRole && role != Qt::AccessibleTextRole)
            break;
        const MedicinePillLook look = medicinePillLook(row.status, p.totalQty());
        if (role == Qt::DisplayRole)
            return look.text;
        if (role == DeskTable::ToneRole)
            return static_cast<int>(look.tone);
        // Accessible text uses the spoken form when there is one and falls back to the visible
        // pill text when it is empty.
        return look.spoken.isEmpty() ? look.text : look.spoken;
    }
    default:
        break;
    }
    return {};
}

QVariant AttentionRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case MedicineColumn:
        return QStringLiteral("Medicine");
    case StockColumn:
        return QStringLiteral("Stock");
    case ExpiryColumn:
        return QStringLiteral("Nearest expiry");
    case StatusColumn:
        return QStringLiteral("Status");
    default:
        return {};
    }
}
