/*
 * Tells the ScreenRegistry how to make four screens: each factory builds a new screen from the
 * services it dereferences out of AppServices. The inventory tab and the alerts screen ignore the
 * QVariant argument; the product and batch pages read it with toString as the id to show, such as
 * the product id that InventoryScreen::openProduct passes.
 */
#include "presentation/screens/inventory/InventoryScreens.h"

#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/inventory/AlertsScreen.h"
#include "presentation/screens/inventory/InventoryScreen.h"
#include "presentation/screens/inventory/MedicineDetailScreen.h"
#include "presentation/screens/inventory/ProductDetailScreen.h"

void registerInventoryScreens(ScreenRegistry& screens) {
    screens.set(ScreenId::Inventory, [](AppServices& s, const QVariant&) {
        return new InventoryScreen(*s.stock, *s.catalog, *s.sync, *s.screens, *s.clock);
    });
    screens.set(ScreenId::ProductDetail, [](AppServices& s, const QVariant& productId) {
        return new ProductDetailScreen(*s.stock, *s.screens, productId.toString());
    });
    screens.set(ScreenId::MedicineDetail, [](AppServices& s, const QVariant& medicineId) {
        return new MedicineDetailScreen(*s.stock, *s.settings, *s.screens, medicineId.toString());
    });
    screens.set(ScreenId::Alerts,
                [](AppServices& s, const QVariant&) { return new AlertsScreen(*s.stock, *s.screens); });
}
