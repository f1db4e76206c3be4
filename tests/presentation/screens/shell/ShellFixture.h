#pragma once

#include "core/Clock.h"
#include "data/db/DatabaseHelper.h"
#include "domain/Medicine.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/widgets/Navigator.h"
#include "services/AuthService.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "support/AwaitTask.h"
#include "support/FakeServer.h"
#include "support/TempDatabase.h"
#include "sync/SyncEngine.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class MainShell;

// The long-lived services over a stock database in a temporary folder, a fixed clock (Tuesday
// 2024-03-05 09:30 local) and a fake server, and a navigator window to show screens in. The sync
// engine is made but not started; tests run it with sync(). The database is bound to user "u1"
// (a@shop.in), who is signed in.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A batch of a new product; tests change what they look at.
    static Medicine medicine(const QString& name, int quantity, QDate expiry, int threshold = 10,
                             const QString& category = QStringLiteral("Fever"),
                             const QString& brand = QStringLiteral("Micro Labs"));
    // Stores the batches (each of its own new product) and reloads the stock view.
    void store(const QList<Medicine>& batches);
    // Twelve products: two expired or expiring soon in stock, one expiring, two out of stock, two low,
    // and five fine.
    void seedDozen();

    void exec(const std::string& sql);
    void sync();
    // Lets queued events (deferred rebuilds, dialogs, coroutines) run.
    static void settle();
    bool waitFor(const std::function<bool()>& done);

    // Shows `page` as the navigator's root in a window of the given size.
    void showRoot(QWidget* page, int width, int height);
    MainShell* showShell(int width, int height = 800);

    testsupport::TempDatabase m_db{QStringLiteral("stock.db")};
    FixedClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30))};
    FakeServer m_server;
    std::unique_ptr<QSettings> m_prefs;
    std::unique_ptr<SettingsService> m_settings;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<MedicineProvider> m_stock;
    std::unique_ptr<SyncEngine> m_sync;
    AppServices m_services;
    std::unique_ptr<ScreenRegistry> m_screens;
    std::unique_ptr<Navigator> m_nav;

    std::optional<QString> m_token = QStringLiteral("tok-1");
    std::optional<QString> m_userId = QStringLiteral("u1");
    std::optional<QString> m_email = QStringLiteral("a@shop.in");
};
