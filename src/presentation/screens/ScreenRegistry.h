#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>

class QWidget;
struct AppServices;

// Screens of the feature areas (inventory, billing, import, accounts, reports), reached by id so the
// shell, the dashboard and the settings screen can open them before those areas exist. Until an area
// registers its real factory, its entry makes a plain page carrying the screen's title.
enum class ScreenId {
    Inventory,
    Alerts,
    AddEditMedicine,
    ProductDetail,
    Bills,
    NewBill,
    ShopSettings,
    ImportWizard,
    InvoiceScan,
    SupplierBills,
    Parties,
    Purchases,
    GstReports,
    Reports,
    Profile,
    MedicineDetail,
    BillDetail,
    PartyPicker,
    Payment,
    SaleReturn,
    NoteDetail,
    PurchaseDetail,
};

class ScreenRegistry {
public:
    // Makes the screen; `argument` carries the screen's one argument where it has one (a product id,
    // the bills tab's `active` flag).
    using Factory = std::function<QWidget*(AppServices& services, const QVariant& argument)>;

    explicit ScreenRegistry(AppServices& services);

    void set(ScreenId id, Factory factory);
    [[nodiscard]] QWidget* create(ScreenId id, const QVariant& argument = {}) const;
    [[nodiscard]] bool isPlaceholder(ScreenId id) const;

    [[nodiscard]] static QString title(ScreenId id);

private:
    AppServices& m_services;
    std::map<ScreenId, Factory> m_factories;
};
