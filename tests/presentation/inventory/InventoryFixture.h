#pragma once

#include "../medicine/FormWindow.h"

#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "domain/Medicine.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "services/ApiClient.h"
#include "services/MedicineCatalog.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"
#include "sync/SyncEngine.h"

#include <QSettings>

#include <QDate>
#include <functional>

#include <memory>

// The day the fixture's clock shows.
inline const QDate kToday(2026, 3, 10);

// A stock database in a temporary folder under a fixed clock (2026-03-10 12:00 local), the stock view,
// settings, a catalogue over a fake server, a sync engine that never starts, the inventory screens and
// the medicine form registered as the app registers them, and a shown window with a navigator.
class InventoryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A "Tablets" batch of product `productId` (pack of 10, threshold 10, ₹50), expiring on `expiry`.
    [[nodiscard]] Medicine batch(const QString& id, const QString& productId, const QString& name,
                                 int quantity, QDate expiry) const;
    // Stores batches through the stock store and reloads the stock view.
    void store(const QList<Medicine>& rows);
    void reload();
    // The product id the stock store gave the batch's product.
    [[nodiscard]] QString productOf(const char* batchId) const;

    // A window of this size (replacing the previous one).
    void showWindow(int width, int height = 900);
    // Pushes the screen as the first route above the root, as the app opens a page.
    template <class T> T* open(QWidget* page) {
        static_cast<void>(m_nav()->push({page, RouteKind::Page}));
        settle();
        return static_cast<T*>(page);
    }
    // Shows the screen as the window's root page (a tab).
    void setRoot(QWidget* page);
    Navigator* m_nav() const { return m_win->nav; }

    static void settle();
    bool waitFor(const std::function<bool()>& done);
    template <class T> [[nodiscard]] T* find(const QString& name) const {
        return m_win->window->findChild<T*>(name);
    }
    // The title of the top route's page when it is a dialog, else empty.
    [[nodiscard]] QString topTitle() const;
    [[nodiscard]] QString barText() const;

    testsupport::TempDatabase m_db;
    FixedClock m_clock{QDateTime(kToday, QTime(12, 0))};
    FakeServer m_server;
    std::optional<QString> m_token = QStringLiteral("tok-1");
    std::unique_ptr<QSettings> m_prefs;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<MedicineProvider> m_stock;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<MedicineCatalog> m_catalog;
    std::unique_ptr<SyncEngine> m_sync;
    AppServices m_services;
    std::unique_ptr<ScreenRegistry> m_screens;
    std::unique_ptr<formtest::FormWindow> m_win;
};
