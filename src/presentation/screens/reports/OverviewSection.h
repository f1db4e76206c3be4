#pragma once

#include "domain/reports/StockOverview.h"
#include "presentation/screens/reports/ReportPage.h"

class Clock;
class MedicineProvider;
class SettingsService;

// The "Overview" tab: the stock at a glance from the stock view alone (it works offline and reads
// no database): products and categories, stock value, expiring, expired and low-stock counts, the
// value of expired stock, and the largest categories as bars. Rebuilt whenever the stock view or the
// settings change. Amounts are rupees with the user's currency symbol (Fmt::money), so "Stock value"
// counts every loaded row at its selling price, unlike the Valuation tab's "Stock at MRP".
//
// Object names for tests: "overviewCards", "countCards", "alertCards", "categoryCard", "noCategories".
class OverviewSection : public ReportPage {
    Q_OBJECT
public:
    static constexpr int kCategoriesShown = 8;

    OverviewSection(const MedicineProvider& stock, const SettingsService& settings, const Clock& clock,
                    QWidget* parent = nullptr);

    // The overview's figures from the stock view now.
    [[nodiscard]] static StockOverview figures(const MedicineProvider& stock, const Clock& clock);

protected:
    void buildContent(QVBoxLayout* column) override;

private:
    const MedicineProvider& m_stock;
    const SettingsService& m_settings;
    const Clock& m_clock;
};
