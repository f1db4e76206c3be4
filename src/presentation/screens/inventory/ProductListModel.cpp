#include "presentation/screens/inventory/ProductListModel.h"

#include "core/Fmt.h"
#include "presentation/widgets/MedicineStatusPill.h"
#include "presentation/widgets/TileDelegate.h"

#include <QStringList>

void ProductListModel::setProducts(QList<ProductStock> products, int warningDays, QDate today) {
    beginResetModel();
    m_products = std::move(products);
    m_warningDays = warningDays;
    m_today = today;
    endResetModel();
}

int ProductListModel::rowOf(const QString& productId) const {
    for (int i = 0; i < m_products.size(); ++i) {
        if (m_products[i].productId() == productId)
            return i;
    }
    return -1;
}

MedicineStatus ProductListModel::status(int row) const {
    const ProductStock& p = m_products.at(row);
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

ProductListModel::DeskCells ProductListModel::deskCells(int row) const {
    const ProductStock& p = m_products.at(row);
    const qint64 total = p.totalQty();
    const double mrp = p.currentMrp();
    return DeskCells{.name = p.name(),
                     .brand = p.brand(),
                     .category = p.category().isEmpty() ? QStringLiteral("-") : p.category(),
                     .stock = QString::number(total) + QLatin1Char(' ') + p.unit(),
                     .batches = QString::number(p.batches().size()),
                     .mrp = mrp > 0 ? Fmt::money(mrp) : QStringLiteral("-"),
                     .expiry = Fmt::dateShort(p.nearestExpiry()),
                     .pill = medicineStatusLook(status(row), total)};
}

int ProductListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_products.size());
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_products.at(index.row()).name();
    case Qt::AccessibleTextRole:
        return tileLook(index.row()).spoken();
    case ProductIdRole:
        return m_products.at(index.row()).productId();
    case TileDelegate::LookRole:
        return QVariant::fromValue(tileLook(index.row()));
    default:
        return {};
    }
}
