#pragma once

#include "domain/ProductStock.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class RebuildScheduler;
class AppBar;
class MedicineProvider;
class QPushButton;
class QScrollArea;
class ScreenRegistry;

// The page of one product: its stock over all batches, its low-stock threshold and its batches,
// earliest expiry first, each opening its batch page; a floating "Add batch" opens the form for a
// further batch. It looks the product up in the stock view on every notification, and shows "This
// medicine was removed." while the product is gone; an undone delete shows it again, also when the
// product came back under a new id. When the last batch is deleted on a batch page opened from here,
// the page closes with it: the bar of the delete offers the undo. Money uses the rupee sign.
class ProductDetailScreen : public QWidget {
    Q_OBJECT
public:
    ProductDetailScreen(MedicineProvider& stock, const ScreenRegistry& screens, QString productId,
                        QWidget* parent = nullptr);

    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The product shown: looked up by id, else (after an undone delete) by its name, unit and brand.
    [[nodiscard]] std::optional<ProductStock> currentProduct();
    void placeAddButton();
    QCoro::Task<> openBatch(QString batchId);
    void addBatch();

    MedicineProvider& m_stock;
    const ScreenRegistry& m_screens;
    QString m_productId;
    // The name, unit and brand key of the product last shown, to find it again under a new id.
    QString m_identity;
    RebuildScheduler* m_rebuild = nullptr;
    AppBar* m_bar;
    QScrollArea* m_scroll;
    QPushButton* m_addButton;
};
