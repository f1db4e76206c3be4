#pragma once

#include "domain/MedicineStatus.h"
#include "domain/ProductStock.h"
#include "presentation/widgets/TilePaint.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>

// The products the inventory shows, one row each, in the stock view's order. Rows hold the product
// groups as the stock view made them; everything a row shows (status, texts) is worked out only when
// the row is painted or asked for, so a reset over 100,000 batches costs no per-row work.
//
// Column 0 carries the whole product (its id, its phone tile's look, the row read out); the seven
// columns are the desktop table's, each cell answering DeskTable's roles.
//
//     model.setProducts(stock.visibleProducts(), stock.warningDays(), clock.today());
//     list->setModel(&model);   // the phone list: a TileDelegate paints column 0
//     new DeskTable(ProductTable::columns(), &model); // the desktop table (ProductTable::setUp)
class ProductListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { ProductIdRole = Qt::UserRole + 1, PillRole };
    enum Column {
        NameColumn,
        CategoryColumn,
        StockColumn,
        BatchesColumn,
        MrpColumn,
        ExpiryColumn,
        StatusColumn
    };
    static constexpr int kColumns = StatusColumn + 1;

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

    using QAbstractTableModel::QAbstractTableModel;

    void setProducts(QList<ProductStock> products, int warningDays, QDate today);
    [[nodiscard]] const ProductStock& product(int row) const { return m_products.at(row); }
    // The row of the product with this id, or -1.
    [[nodiscard]] int rowOf(const QString& productId) const;

    // The product's status on the list: its worst expiry among batches in stock, and low when its
    // total is at or below its first batch's threshold (days left is not used here).
    [[nodiscard]] MedicineStatus status(int row) const;
    [[nodiscard]] TileLook tileLook(int row) const;
    [[nodiscard]] DeskCells deskCells(int row) const;

    [[nodiscard]] QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    [[nodiscard]] QString cellText(int row, int column) const;

    QList<ProductStock> m_products;
    int m_warningDays = 30;
    QDate m_today;
};
