/*
 * Builds the reports page: an app bar with the PDF button, a tab bar standing on a rule, and a
 * body layout holding the one live tab page. `showTab` replaces that page whenever the tab
 * changes. Settings and palette changes only run `rebuild`, which restyles the tab bar and sets
 * the PDF button's visibility without touching the page. `exportPdf` takes its figures and share
 * settings before its first await, so the share can finish even if the screen is deleted
 * meanwhile.
 */
#include "presentation/screens/reports/ReportsScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/reports/ExpirySection.h"
#include "presentation/screens/reports/ExportRow.h"
#include "presentation/screens/reports/OverviewSection.h"
#include "presentation/screens/reports/ProfitSection.h"
#include "presentation/screens/reports/StockValueSection.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/MessageBars.h"
#include "services/OverviewPdf.h"
#include "services/SettingsService.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

#include <exception>

ReportsScreen::ReportsScreen(MedicineProvider& stock, SettingsService& settings, const Clock& clock,
                             const AuthService& auth, const ReportsApi& reports,
                             std::shared_ptr<ShareSheet> sheet, QString shareFolder, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_settings(settings)
    , m_clock(clock)
    , m_auth(auth)
    , m_reports(reports)
    , m_sheet(std::move(sheet))
    , m_shareFolder(std::move(shareFolder))
    , m_pdf(new IconButton(Glyph::PictureAsPdf, QStringLiteral("Export PDF"),
                           [this] { spawn(this, exportPdf()); }))
    , m_tabs(new QTabBar)
    , m_body(new QVBoxLayout) {
    setObjectName(QStringLiteral("reportsScreen"));
    setAccessibleName(QStringLiteral("Reports"));
    m_pdf->setObjectName(QStringLiteral("exportOverviewPdf"));
    m_bar = new AppBar(QStringLiteral("Reports"), {m_pdf});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    m_tabs->setObjectName(QStringLiteral("reportTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setFont(AppTheme::bodyFont(14, 700));
    // The tabs are added before `currentChanged` is connected, so selecting the first tab here
    // makes no page. The explicit `showTab(OverviewTab)` at the end of the constructor makes it.
    for (const char* label : {"Overview", "Valuation", "Profit", "Expiry"})
        m_tabs->addTab(QString::fromLatin1(label));
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(8, 0, 8, 0);
    tabRow->addWidget(m_tabs, 0, Qt::AlignLeft);
    tabRow->addStretch(1);
    column->addLayout(tabRow);
    // The tabs stand on a rule across the page: a report scrolled up passes under it, not straight
    // under the selected tab's underline.
    auto* rule = new QFrame;
    rule->setObjectName(QStringLiteral("reportTabsRule"));
    rule->setFrameShape(QFrame::NoFrame);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("QFrame { background: palette(mid); border: none; }"));
    column->addWidget(rule);
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, &ReportsScreen::showTab);
    // A settings change only restyles; it keeps the current tab and its page.
    connect(&m_settings, &SettingsService::changed, this, &ReportsScreen::rebuild);
    rebuild();
    showTab(OverviewTab);
}

int ReportsScreen::currentTab() const {
    return m_tabs->currentIndex();
}

void ReportsScreen::rebuild() {
    const QColor muted = AppTheme::text(AppTheme::muted);
    const QColor ink = AppTheme::text(AppTheme::ink);
    // The colours are read from the theme on every call, so a palette change restyles the tabs
    // through `changeEvent`.
    const QString sheet =
        QStringLiteral("QTabBar::tab { background: transparent; color: %1; padding: 10px 16px; "
                       "border: none; border-bottom: 3px solid transparent; } "
                       "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }")
            .arg(muted.name(), ink.name(), AppTheme::brand.name());
    // The style sheet is set only when its text differs, which avoids restyling the bar for no
    // change.
    if (m_tabs->styleSheet() != sheet)
        m_tabs->setStyleSheet(sheet);
    m_pdf->setVisible(m_tabs->currentIndex() == OverviewTab);
}

void ReportsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Theme colours come from the palette, so the tab style sheet is rebuilt to follow it.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void ReportsScreen::showTab(int index) {
    if (m_page) {
        // Deleted later: the change may come from a press inside the old tab.
        m_page->hide();
        // Detaching the old page takes it out of the layout and off the screen at once, while
        // `deleteLater` keeps it alive until control returns to the event loop.
        m_page->setParent(nullptr);
        m_page->deleteLater();
        m_page = nullptr;
    }
    switch (index) {
    case ValuationTab:
        m_page = new StockValueSection(m_stock, m_settings, m_clock, m_sheet, m_shareFolder);
        break;
    case ProfitTab:
        m_page = new ProfitSection(m_reports, m_auth, m_clock, m_sheet, m_shareFolder);
        break;
    case ExpiryTab:
        m_page = new ExpirySection(m_stock, m_clock, m_sheet, m_shareFolder);
        break;
    // Besides the Overview tab, this branch also takes any index outside the enum, such as -1.
    default:
        m_page = new OverviewSection(m_stock, m_settings, m_clock);
        break;
    }
    m_body->addWidget(m_page);
    // At once, with its loading state: the layout alone would show it at the next turn of the event
    // loop, leaving the tab blank until then.
    if (isVisible()) {
        // The layout is activated first so that the page already has its geometry when it is
        // shown.
        layout()->activate();
        m_page->show();
    }
    m_pdf->setVisible(index == OverviewTab);
}

QCoro::Task<> ReportsScreen::exportPdf() {
    // Everything the share needs is copied out of the screen before the await; `self` is used only
    // to report a failure.
    QPointer<ReportsScreen> self(this);
    StockOverview overview = OverviewSection::figures(m_stock, m_clock);
    QString symbol = m_settings.currencySymbol();
    std::shared_ptr<ShareSheet> sheet = m_sheet;
    QString folder = m_shareFolder;
    bool failed = false;
    try {
        QCoro::Task<> sharing =
            OverviewPdf::share(std::move(overview), std::move(symbol), std::move(sheet), std::move(folder));
        co_await std::move(sharing);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Reports] could not export the overview PDF:" << error.what();
        failed = true;
    } catch (...) {
        qWarning().noquote() << "[Reports] could not export the overview PDF";
        failed = true;
    }
    // The failure is told only while the screen exists and a message bar is found for it;
    // otherwise it is only logged.
    if (failed && self)
        if (MessageBars* bars = MessageBars::of(self))
            bars->show(ExportRow::kFailure, MessageBars::kDefaultDuration);
}
