/*
 * Runs the dashboard tab. It computes a HomeModel from the stock view, the settings and the clock,
 * then builds a DesktopHome or a PhoneHome from it inside a scroll area. It rebuilds when the
 * stock or the settings notify, when the tab is shown, and when a resize crosses the desktop
 * threshold. Requests through scheduleRebuild merge into one rebuild at the next event-loop turn,
 * while rebuildNow builds at once and clears the pending flag. The actions given to the content
 * open other screens through the ScreenRegistry and AdaptiveLayout. Pulling down, F5 or the
 * Refresh key reloads the stock view.
 */
#include "presentation/screens/home/HomeScreen.h"

#include "core/Clock.h"
#include "core/Fmt.h"
#include "core/Spawn.h"
#include "presentation/screens/home/DesktopHome.h"
#include "presentation/screens/home/PhoneHome.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/PullToRefresh.h"
#include "presentation/widgets/RefreshRing.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

HomeScreen::HomeScreen(MedicineProvider& stock, SettingsService& settings, SyncEngine& sync,
                       ScreenRegistry& screens, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_stock(stock)
    , m_settings(settings)
    , m_sync(sync)
    , m_screens(screens)
    , m_clock(clock)
    , m_scroll(new QScrollArea(this))
    , m_pull(new PullToRefresh(m_scroll, [stock = &stock] { return stock->load(); })) {
    setObjectName(QStringLiteral("homeScreen"));
    setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("homeScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
    connect(&m_stock, &MedicineProvider::changed, this, &HomeScreen::scheduleRebuild);
    connect(&m_settings, &SettingsService::changed, this, &HomeScreen::scheduleRebuild);
    // Built once during construction, so the scroll area holds content from the start.
    rebuildNow();
}

HomeModel HomeScreen::computeModel() const {
    HomeModel m;
    const QString symbol = m_settings.currencySymbol();
    const MedicineProvider& stock = m_stock;
    const QDateTime now = m_clock.now();
    // This reads m_desktop, so rebuildNow must set that flag before calling computeModel, or the
    // greeting would follow the previous layout.
    m.greeting = m_desktop ? HomeFigures::desktopGreeting(now) : HomeFigures::greeting(now.time());
    // An empty stock while it loads is no figure to show: "₹0" and "All good" would be untrue.
    m.loading = stock.awaitingStock();
    // The early return leaves every figure and the problem list empty; both layouts test loading
    // before using them.
    if (m.loading)
        return m;
    const QList<Medicine> rows = stock.visibleAllForAlerts();
    m.stockValue = Fmt::moneyWhole(stock.totalStockValue(), symbol);
    m.units = HomeFigures::unitsText(rows);
    m.medicines = HomeFigures::medicinesText(stock.products().size());
    m.categories = HomeFigures::categoriesText(rows);
    m.lowStockCount = stock.lowStockCount();
    m.expiringCount = stock.expiringCount();
    m.problems = HomeFigures::problemRows(stock.products(), stock.warningDays(), m_clock.today());
    return m;
}

HomeActions HomeScreen::makeActions() {
    HomeActions a;
    a.addMedicine = [this] {
        spawn(this, addMedicine());
    };
    a.newBill = [this] {
        // New bill and Reports open at kWideWidth, while alerts, profile and product detail open
        // at kDefaultMaxWidth.
        openScreen(ScreenId::NewBill, {}, AdaptiveLayout::kWideWidth);
    };
    a.openAlerts = [this] {
        openScreen(ScreenId::Alerts, {}, AdaptiveLayout::kDefaultMaxWidth);
    };
    a.openReports = [this] {
        openScreen(ScreenId::Reports, {}, AdaptiveLayout::kWideWidth);
    };
    a.openProfile = [this] {
        openScreen(ScreenId::Profile, {}, AdaptiveLayout::kDefaultMaxWidth);
    };
    a.open = [this](ScreenId id) {
        // Only NewBill gets the wide width here; any other id opens at the default width.
        openScreen(id, {},
                   id == ScreenId::NewBill ? AdaptiveLayout::kWideWidth : AdaptiveLayout::kDefaultMaxWidth);
    };
    a.openWide = [this](ScreenId id) {
        openScreen(id, {}, AdaptiveLayout::kWideWidth);
    };
    a.openProduct = [this](const QString& productId) {
        openScreen(ScreenId::ProductDetail, productId, AdaptiveLayout::kDefaultMaxWidth);
    };
    return a;
}

void HomeScreen::openScreen(ScreenId id, const QVariant& argument, int maxWidth) {
    spawn(this, AdaptiveLayout::open(this, m_screens.create(id, argument), maxWidth));
}

QCoro::Task<> HomeScreen::addMedicine() {
    // The form's result is not used: a saved medicine reaches the dashboard through the stock view.
    co_await AdaptiveLayout::open(this, m_screens.create(ScreenId::AddEditMedicine),
                                  AdaptiveLayout::kFormWidth);
}

void HomeScreen::scheduleRebuild() {
    // A request made while one is already pending is dropped, so a burst of notifications ends in
    // a single rebuild.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    // At the next turn: a notification can arrive from inside a control's own click.
    QTimer::singleShot(0, this, [this] {
        // The flag is checked again because rebuildNow may have run since the timer was set and
        // already cleared it, which makes this call a no-op.
        if (m_rebuildPending)
            rebuildNow();
    });
}

void HomeScreen::rebuildNow() {
    m_rebuildPending = false;
    m_desktop = AdaptiveLayout::isDesktop(this);
    m_model = computeModel();
    // The scroll position is read before setWidget replaces the content.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    QWidget* content = m_desktop ? static_cast<QWidget*>(new DesktopHome(m_model, makeActions(), &m_sync))
                                 : new PhoneHome(m_model, makeActions(), &m_sync);
    m_scroll->setWidget(content); // deletes the previous content
    content->show();
    // The position is restored at the next turn rather than at once. The QPointer skips the
    // restore if the scroll area is gone by then.
    QTimer::singleShot(0, m_scroll, [scroll = QPointer<QScrollArea>(m_scroll), scrolled] {
        if (scroll)
            scroll->verticalScrollBar()->setValue(scrolled);
    });
    // Pull-to-refresh is enabled only in the phone layout. Raising the ring keeps it above the
    // newly set content.
    m_pull->setEnabled(!m_desktop);
    m_pull->ring()->raise();
}

QCoro::Task<> HomeScreen::refresh() {
    return m_pull->refresh();
}

bool HomeScreen::isRefreshing() const {
    return m_pull->isRefreshing();
}

void HomeScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a resize that switches between the phone and desktop layouts rebuilds; other resizes
    // are left to the layouts.
    if (AdaptiveLayout::isDesktop(this) != m_desktop)
        scheduleRebuild();
}

void HomeScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The greeting and the layout follow the clock and the window while the tab was hidden.
    scheduleRebuild();
}

void HomeScreen::keyPressEvent(QKeyEvent* event) {
    // F5 is checked directly as well as through the platform's Refresh key sequence.
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        spawn(this, refresh());
        return;
    }
    QWidget::keyPressEvent(event);
}
