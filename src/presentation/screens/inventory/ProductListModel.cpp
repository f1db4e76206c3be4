/*
 * Exposes a list of products as a table for both the phone's tile list and the desktop table.
 * setProducts() replaces the list in one model reset and stores the warning days and today's date
 * that every row's expiry status depends on. Cell texts, tile looks and status pills are all
 * derived on demand from the stored product. deskCells() reuses cellText(), so both views show the
 * same strings for the same row.
 */
#include "presentation/screens/inventory/ProductListModel.h"

#include "core/Fmt.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/MedicineStatusPill.h"
#include "presentation/widgets/TileDelegate.h"

#include <QStringList>

void ProductListModel::setProducts(QList<ProductStock> products, int warningDays, QDate today) {
    // A full reset, not per-row signals, is used on every call, so views drop all indexes and
    // selections.
    beginResetModel();
    m_products = std::move(products);
    m_warningDays = warningDays;
    m_today = today;
    endResetModel();
}

// Linear scan returning the first matching row, or -1 when the id is absent or the list is empty.
int ProductListModel::rowOf(const QString& productId) const {
    for (int i = 0; i < m_products.size(); ++i) {
        if (m_products[i].productId() == productId)
            return i;
    }
    return -1;
}

MedicineStatus ProductListModel::status(int row) const {
    const ProductStock& p = m_products.at(row);
    // The expiry state is the worst over the product's batches for the stored warning days and
    // date. daysLeft is always 0 here. Low stock is total at or below the threshold, e.g. 0
    // against 0 counts as low.
    return MedicineStatus{.state = p.worstExpiry(m_warningDays, m_today),
                          .daysLeft = 0,
                          .isLowStock = p.totalQty() <= p.lowStockThreshold()};
}

TileLook ProductListModel::tileLook(int row) const {
    const ProductStock& p = m_products.at(row);
    QStringList parts;
    if (!p.brand().isEmpty())
        parts << p.brand();
    if (!p.category().isEmpty())
        parts << p.category();
    // The batch count appears only for two or more batches, and the value stays empty unless the
    // current MRP is positive.
    if (p.batches().size() > 1)
        parts << QString::number(p.batches().size()) + QStringLiteral(" batches");
    const qint64 total = p.totalQty();
    const double mrp = p.currentMrp();
    TileLook look;
    look.title = p.name();
    look.subtitle = parts.join(QStringLiteral(" · "));
    look.pill = medicineStatusLook(status(row), total);
    look.meta = QString::number(total) + QLatin1Char(' ') + p.unit();
    look.value = mrp > 0 ? Fmt::money(mrp) : QString();
    look.caption = QStringLiteral("Exp ") + Fmt::dateShort(p.nearestExpiry());
    return look;
}

QString ProductListModel::cellText(int row, int column) const {
    const ProductStock& p = m_products.at(row);
    switch (column) {
    case NameColumn:
        return p.name();
    case CategoryColumn:
        // Empty categories and non-positive MRPs show "-", and an unknown column gives an empty
        // string.
        return p.category().isEmpty() ? QStringLiteral("-") : p.category();
    case StockColumn:
        return QString::number(p.totalQty()) + QLatin1Char(' ') + p.unit();
    case BatchesColumn:
        return QString::number(p.batches().size());
    case MrpColumn: {
        const double mrp = p.currentMrp();
        return mrp > 0 ? Fmt::money(mrp) : QStringLiteral("-");
    }
    case ExpiryColumn:
        return Fmt::dateShort(p.nearestExpiry());
    case StatusColumn:
        return medicineStatusLook(status(row), p.totalQty()).text;
    default:
        return {};
    }
}

ProductListModel::DeskCells ProductListModel::deskCells(int row) const {
    const ProductStock& p = m_products.at(row);
    return DeskCells{.name = p.name(),
                     .brand = p.brand(),
                     .category = cellText(row, CategoryColumn),
                     .stock = cellText(row, StockColumn),
                     .batches = cellText(row, BatchesColumn),
                     .mrp = cellText(row, MrpColumn),
                     .expiry = cellText(row, ExpiryColumn),
                     .pill = medicineStatusLook(status(row), p.totalQty())};
}

QModelIndex ProductListModel::index(int row, int column, const QModelIndex& parent) const {
    return QAbstractTableModel::index(row, column, parent);
}

int ProductListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: any valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(m_products.size());
}

int ProductListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
    // checkIndex rejects invalid or out-of-range indexes and any with a valid parent, so the at()
    // calls below get a row in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, column);
    case Qt::AccessibleTextRole:
        // The first cell reads out the whole row, for the phone's list and the table alike.
        return column == NameColumn ? tileLook(row).spoken() : QString();
    // The product id comes back for every column, so a click on any cell maps to its product.
    case ProductIdRole:
        return m_products.at(row).productId();
    case TileDelegate::LookRole:
        return column == NameColumn ? QVariant::fromValue(tileLook(row)) : QVariant();
    case DeskTable::SubTextRole:
        return column == NameColumn ? m_products.at(row).brand() : QVariant();
    case DeskTable::StrongRole:
        // A bool for every column: true only for name, stock and MRP.
        return column == NameColumn || column == StockColumn || column == MrpColumn;
    case PillRole:
        return column == StatusColumn
                   ? QVariant::fromValue(medicineStatusLook(status(row), m_products.at(row).totalQty()))
                   : QVariant();
    default:
        return {};
    }
}
