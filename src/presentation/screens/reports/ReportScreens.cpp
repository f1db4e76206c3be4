#include "presentation/screens/reports/ReportScreens.h"

#include "presentation/AppServices.h"
#include "presentation/platform/PlatformSeams.h"
#include "presentation/platform/PluginRegistry.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/reports/ExpirySection.h"
#include "presentation/screens/reports/StockValueSection.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ReportTabsPage::ReportTabsPage(AppServices& services, std::shared_ptr<ShareSheet> sheet, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_sheet(std::move(sheet))
    , m_valuation(new PillChoice(QStringLiteral("Valuation"), true, [this] { show(Tab::valuation); }))
    , m_expiry(new PillChoice(QStringLiteral("Expiry"), false, [this] { show(Tab::expiry); }))
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("reportsPage"));
    m_valuation->setObjectName(QStringLiteral("reportTab_Valuation"));
    m_expiry->setObjectName(QStringLiteral("reportTab_Expiry"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto* head = new QWidget;
    auto* column = new QVBoxLayout(head);
    const int gutter = AdaptiveLayout::isDesktop(parent) ? 32 : 18;
    column->setContentsMargins(gutter, 20, gutter, 0);
    column->setSpacing(12);
    column->addWidget(new PlainLabel(QStringLiteral("Reports"),
                                     AppTheme::display(AppTheme::onPage(AppTheme::ink, this), 24)));
    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    pills->addWidget(m_valuation);
    pills->addWidget(m_expiry);
    pills->addStretch(1);
    column->addLayout(pills);
    m_layout->addWidget(head);
    show(Tab::valuation);
}

void ReportTabsPage::show(Tab tab) {
    m_valuation->setSelected(tab == Tab::valuation);
    m_expiry->setSelected(tab == Tab::expiry);
    if (m_current) {
        // Deleted later: the choice comes from a press inside this page.
        m_current->hide();
        m_current->setParent(nullptr);
        m_current->deleteLater();
    }
    if (tab == Tab::valuation)
        m_current =
            new StockValueSection(*m_services.stock, *m_services.settings, *m_services.clock, m_sheet);
    else
        m_current = new ExpirySection(*m_services.stock, *m_services.clock, m_sheet);
    m_layout->addWidget(m_current, 1);
}

void registerReportScreens(ScreenRegistry& screens) {
    screens.set(ScreenId::Reports, [](AppServices& s, const QVariant&) {
        std::shared_ptr<ShareSheet> sheet = s.plugins ? s.plugins->seams().share : nullptr;
        return new ReportTabsPage(s, std::move(sheet));
    });
}
