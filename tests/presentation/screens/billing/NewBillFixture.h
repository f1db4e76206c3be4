#pragma once

#include "data/db/DatabaseHelper.h"
#include "data/models/Bill.h"
#include "domain/Medicine.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/widgets/Navigator.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "services/BillingApi.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "support/FakeServer.h"
#include "support/InMemoryTokenStore.h"
#include "support/ManualTimers.h"
#include "support/QtPrinters.h"
#include "support/TempDatabase.h"

#include <QPointer>
#include <QSettings>
#include <QWidget>

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include <memory>
#include <optional>
#include <vector>

// An expiry well after the fixture's day.
inline const QDate kLater(2027, 6, 30);

class NewBillScreen;
struct CartItem;
class CartItemCard;

// A window with a navigator over a first page, the app's services over a fake server that answers
// the shop read, a temporary database with stock, and a fixed clock (10 Mar 2026, noon).
class NewBillFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void signIn(bool withToken = true);
    // A batch of a product, stored by flushStock() (products are joined by name, unit and maker).
    void addStock(const QString& name, const QString& brand, int qty, QDate expiry, double mrp = 45.0,
                  const QString& unit = QStringLiteral("Tablets"), int packSize = 10,
                  const QString& barcode = {}, const QString& batchNo = {});
    void flushStock();
    void answerShop(int status = 200);
    // Answers the party list with `count` customers, "Customer 0" to "Customer count-1", on one page.
    void answerCustomers(int count);
    // Points the billing API at `baseUrl` (the fake server when empty).
    void useServer(const QString& baseUrl = {});
    // The session of the signed-in user, as the app binds its typed APIs to it.
    [[nodiscard]] ApiSession boundSession();
    // Pushes a new-bill screen (a bill to edit when given) as a page, or as the app opens it on a wide
    // window (RouteKind::SubPage, at most 1200 wide), and waits for its gate to settle.
    NewBillScreen* open(std::optional<Bill> bill = std::nullopt, int width = 1200, int height = 800,
                        RouteKind kind = RouteKind::Page);
    void resize(int width, int height = 800);

    [[nodiscard]] QWidget* topPage() const;
    [[nodiscard]] QString barText() const;
    [[nodiscard]] QStringList textsOn(QWidget* root) const;
    void type(const QString& text);
    // Adds the product found by `query` through the search field's Enter.
    void addBySearch(const QString& query);
    [[nodiscard]] CartItemCard* card(size_t index) const;
    [[nodiscard]] const CartItem* item(size_t index) const;
    // A valid GSTIN: the first fourteen characters and their check character.
    static QString validGstin(const QString& first14);
    // Waits for `done` while the event loop runs; false if it never comes (testsupport::kEventWaitMs).
    static bool waitUntil(const std::function<bool()>& done);

    // First, so that it is gone last: closing the database runs the event loop, where the answer of a
    // request that a test left open may still arrive and be read with this clock.
    FixedClock m_clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0))};
    testsupport::TempDatabase m_db{QStringLiteral("db/quillora.db")};
    testsupport::FakeServer m_server;
    std::unique_ptr<QSettings> m_prefs;
    std::shared_ptr<InMemoryTokenStore::State> m_tokens = std::make_shared<InMemoryTokenStore::State>();
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<MedicineProvider> m_stock;
    std::vector<Medicine> m_seed;
    AppServices m_services;
    ApiClientOptions m_api;
    std::unique_ptr<BillingApi> m_billing;
    std::unique_ptr<AccountingApi> m_accounting;
    std::unique_ptr<ScreenRegistry> m_registry;
    // The timers of the party pickers opened, in order.
    testsupport::ManualTimers m_pickerTimers;
    std::unique_ptr<QWidget> m_window;
    Navigator* m_nav = nullptr;
    QPointer<NewBillScreen> m_screen;
};
