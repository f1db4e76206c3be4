#pragma once

#include "presentation/screens/inventory/ProductListModel.h"

#include <QWidget>

class RebuildScheduler;
class DeskPageHeader;
class DeskTable;
class FilterChips;
class IconButton;
class MedicineCatalog;
class MedicineProvider;
class PlainLabel;
class QLabel;
class QLineEdit;
class QAbstractItemView;
class QStackedWidget;
class RowListView;
class ScreenRegistry;
class SyncEngine;
class TileDelegate;
class Clock;

// The stock list tab: every product of the stock view that passes its search text and filter, as
// painted tiles (phone) or a seven-column DeskTable (desktop), with the search field, the four
// filter chips and their live counts, the sync badge and the way into the spreadsheet import. The
// search text and filter live in the stock view, so they survive leaving the tab. While the stock view
// reloads a spinner stands in for the list; afterwards the list comes back at the product that was at
// its top.
//
// Object names for tests: "inventorySearch", "clearSearch", "scanBarcode", "chip_*", "productList" (phone),
// "productTable" (desktop), "inventorySpinner", "emptyTitle", "emptyText", "importButton",
// "inventorySubtitle".
class InventoryScreen : public QWidget {
    Q_OBJECT
public:
    // The search field's width beside the chips in the desktop layout.
    static constexpr int kDeskSearchWidth = 420;

    InventoryScreen(MedicineProvider& stock, const MedicineCatalog& catalog, SyncEngine& sync,
                    const ScreenRegistry& screens, const Clock& clock, QWidget* parent = nullptr);
    ~InventoryScreen() override;

    [[nodiscard]] bool isDesktopLayout() const { return m_desktop; }
    [[nodiscard]] const ProductListModel& model() const { return m_model; }
    // The view of the rows: the phone's list, or the desktop table's rows.
    [[nodiscard]] QAbstractItemView* list() const;
    // Builds again now, instead of at the next turn of the event loop.
    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildLayout();
    [[nodiscard]] QWidget* buildSearchField();
    [[nodiscard]] QWidget* buildEmptyState();
    [[nodiscard]] QWidget* buildList();
    void openProduct(const QString& productId);
    void openImport();

    MedicineProvider& m_stock;
    const MedicineCatalog& m_catalog;
    SyncEngine& m_sync;
    const ScreenRegistry& m_screens;
    const Clock& m_clock;
    ProductListModel m_model;
    bool m_desktop = false;
    bool m_built = false;
    RebuildScheduler* m_rebuild = nullptr;
    // The product at the top of the list when a reload began, to come back to afterwards.
    QString m_anchor;

    QWidget* m_content = nullptr;
    QLineEdit* m_search = nullptr;
    IconButton* m_clear = nullptr;
    IconButton* m_scan = nullptr;
    FilterChips* m_chips = nullptr;
    DeskPageHeader* m_header = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_listPage = nullptr;
    RowListView* m_list = nullptr;
    DeskTable* m_table = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyIcon = nullptr;
    PlainLabel* m_emptyTitle = nullptr;
    PlainLabel* m_emptyText = nullptr;
    QWidget* m_emptyImport = nullptr;
};
