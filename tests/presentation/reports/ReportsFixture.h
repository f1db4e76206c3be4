#pragma once

#include "../inventory/InventoryFixture.h"

#include "core/Json.h"
#include "services/AuthService.h"
#include "services/ReportsApi.h"
#include "support/InMemoryTokenStore.h"
#include "support/PlatformFakes.h"

#include <QTemporaryDir>

#include <memory>

class ProfitSection;
class ReportsScreen;

// The inventory fixture with a session (signed in with a token made at run time), the server's
// reports client bound to it, a share sheet that records and a folder for the shared files.
class ReportsFixture : public InventoryFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The profit tab shown as the window's root, after its first load ended.
    ProfitSection* profitTab(const ReportsApi* api = nullptr);
    ReportsScreen* reportsScreen();
    [[nodiscard]] QString folder() const { return m_files.filePath(QStringLiteral("reports")); }
    // The text of the label named `name` under `root`, empty when there is none.
    [[nodiscard]] static QString labelText(const QWidget* root, const QString& name);

    // A profit report over `days` days from 1 March 2026 (each a bill of 2 units, ₹100 revenue and ₹20
    // profit), `products` medicines and `unknown` lines without a purchase rate.
    [[nodiscard]] static Json profitJson(int days, int products = 3, int unknown = 0, qint64 bills = 7,
                                         qint64 units = 40);

    std::shared_ptr<InMemoryTokenStore::State> m_tokens = std::make_shared<InMemoryTokenStore::State>();
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<ReportsApi> m_reports;
    QTemporaryDir m_files;
    std::shared_ptr<FakeShareSheet> m_share = std::make_shared<FakeShareSheet>();
};
