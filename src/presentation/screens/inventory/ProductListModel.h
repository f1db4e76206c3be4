#pragma once

#include "domain/MedicineStatus.h"
#include "domain/ProductStock.h"
#include "presentation/widgets/TilePaint.h"

#include <QAbstractListModel>
#include <QDate>
#include <QList>

// The products the inventory shows, one row each, in the stock view's order. Rows hold the product
// groups as the stock view made them; everything a row shows (status, texts) is worked out only when
// the row is painted or asked for, so a reset over 100,000 batches costs no per-row work.
//
//     model.setProducts(stock.visibleProducts(), stock.warningDays(), clock.today());
//     view->setModel(&model);   // a TileDelegate (phone) or a ProductRowDelegate (desktop) paints it
class ProductListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ProductIdRole = Qt::UserRole + 1 };

    // The seven cells of a desktop row.
    struct DeskCells {
        QString name;
        QString brand;
        QString category; // "-" when empty
        QString stock;
        QString batches;
        QString mrp; // "-" when 0
        QString expiry;
        PillLook pill;
    };

    using QAbstractListModel::QAbstractListModel;

    void setProducts(QList<ProductStock> products, int warningDays, QDate today);
    [[nodiscard]] const ProductStock& product(int row) const { return m_products.at(row); }
    // The row of the product with this id, or -1.
    [[nodiscard]] int rowOf(const QString& productId) const;

    // The product's status on the list: its worst expiry among batches in stock, and low when its
    // total is at or below its first batch's threshold (days left is not used here).
    [[nodiscard]] MedicineStatus status(int row) const;
    [[nodiscard]] TileLook tileLook(int row) const;
    [[nodiscard]] DeskCells deskCells(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<ProductStock> m_products;
    int m_warningDays = 30;
    QDate m_today;
};
