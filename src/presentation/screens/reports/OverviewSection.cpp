/*
 * Shows an overview computed synchronously from the in-memory stock view and the settings, with no
 * await. figures gathers counts, values and category totals, and buildContent lays them out as
 * stat-card pairs plus category bars. The changed signals of both the stock view and the settings
 * trigger a full rebuild, so the figures and the currency symbol follow the latest state.
 */
#include "presentation/screens/reports/OverviewSection.h"

#include "core/Clock.h"
#include "core/Fmt.h"
#include "presentation/screens/reports/BarRow.h"
#include "presentation/screens/reports/ReportCard.h"
#include "presentation/screens/reports/ReportNote.h"
#include "presentation/screens/reports/StatPair.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatCard.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "theme/AppTheme.h"

#include <QVBoxLayout>

namespace {

// The sub-line colour of a count: `alert` from 1 on, muted grey at 0.
QColor countColor(int count, const QColor& alert) {
    return count >= 1 ? alert : AppTheme::muted;
}

} // namespace

OverviewSection::OverviewSection(const MedicineProvider& stock, const SettingsService& settings,
                                 const Clock& clock, QWidget* parent)
    : ReportPage(parent)
    , m_stock(stock)
    , m_settings(settings)
    , m_clock(clock) {
    setObjectName(QStringLiteral("overviewSection"));
    // Every change from either source rebuilds the whole page; there is no partial update.
    connect(&m_stock, &MedicineProvider::changed, this, &OverviewSection::rebuildNow);
    connect(&m_settings, &SettingsService::changed, this, &OverviewSection::rebuildNow);
    rebuildNow();
}

// Static, so the figures can be computed without a widget. The counts come straight from the stock
// view, while the expired value is worked out from the loaded medicines using the stock view's
// warning days and the clock's today.
StockOverview OverviewSection::figures(const MedicineProvider& stock, const Clock& clock) {
    StockOverview overview;
    overview.products = stock.products().size();
    overview.stockValue = stock.totalStockValue();
    overview.expiringCount = stock.expiringCount();
    overview.expiredCount = stock.expiredCount();
    overview.lowStockCount = stock.lowStockCount();
    overview.expiredValue =
        StockOverview::expiredStockValue(stock.medicines(), stock.warningDays(), clock.today());
    overview.categories = StockOverview::byCategory(stock.products());
    return overview;
}

void OverviewSection::buildContent(QVBoxLayout* column) {
    const StockOverview o = figures(m_stock, m_clock);
    // Read once per rebuild, so a changed symbol shows after the settings' changed signal rebuilds
    // the page.
    const QString symbol = m_settings.currencySymbol();
    column->addWidget(new PlainLabel(QStringLiteral("Overview"), AppTheme::display(AppTheme::ink, 18)));
    auto* medicines =
        new StatCard(QStringLiteral("Total medicines"), QString::number(o.products),
                     QString::number(o.categories.size()) + QStringLiteral(" categories"), AppTheme::muted);
    auto* value = new StatCard(QStringLiteral("Stock value"), Fmt::money(o.stockValue, symbol));
    column->addWidget(named(new StatPair(medicines, value), QStringLiteral("overviewCards")));
    auto* expiring =
        new StatCard(QStringLiteral("Expiring soon"), QString::number(o.expiringCount),
                     QStringLiteral("Needs attention"), countColor(o.expiringCount, AppTheme::danger));
    auto* expired =
        new StatCard(QStringLiteral("Expired"), QString::number(o.expiredCount),
                     QStringLiteral("Remove from stock"), countColor(o.expiredCount, AppTheme::danger));
    column->addWidget(named(new StatPair(expiring, expired), QStringLiteral("countCards")));
    auto* low = new StatCard(QStringLiteral("Low stock"), QString::number(o.lowStockCount),
                             QStringLiteral("Reorder soon"), countColor(o.lowStockCount, AppTheme::warning));
    auto* expiredValue = new StatCard(QStringLiteral("Expired value"), Fmt::money(o.expiredValue, symbol));
    column->addWidget(named(new StatPair(low, expiredValue), QStringLiteral("alertCards")));

    column->addWidget(new SectionHeader(QStringLiteral("Medicines by category"), {}, {}, this));
    QWidget* content = nullptr;
    // With no categories, the card holds a note instead of bars.
    if (o.categories.isEmpty()) {
        content =
            named(new ReportNote(QStringLiteral("No category data yet.")), QStringLiteral("noCategories"));
    } else {
        content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        // Each bar is scaled against the largest count across all categories, not only the ones
        // shown.
        const qint64 most = StockOverview::largest(o.categories);
        // At most kCategoriesShown (8) categories are drawn, taken from the front of o.categories.
        for (qsizetype i = 0; i < std::min<qsizetype>(o.categories.size(), kCategoriesShown); ++i)
            rows->addWidget(new BarRow(o.categories.at(i).label, o.categories.at(i).count, most));
    }
    column->addWidget(named(new ReportCard(content), QStringLiteral("categoryCard")));
}
