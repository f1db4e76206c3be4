/*
 * Builds the signed-in shell: a rail and a divider on the left, then a body column holding a stack
 * of tab slots above the bottom bar. Each slot is an empty container into which placeTab puts or
 * removes a page. The tabs kept for good are built in the constructor; selectTab builds the other
 * four on entry and drops them on leave. applyLayout chooses rail or bottom bar on every resize,
 * refreshAlertCount pushes the stock counts to both, and onSync asks the sync questions, guarded
 * by m_dialogOpen.
 */
#include "presentation/screens/shell/MainShell.h"

#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/home/HomeScreen.h"
#include "presentation/screens/shell/BottomBar.h"
#include "presentation/screens/shell/NavRail.h"
#include "presentation/screens/sync/AccountSwitchDialogs.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RouteLayer.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The feature page of each tab other than Home.
ScreenId screenOf(Tab tab) {
    switch (tab) {
    case Tab::Inventory:
        return ScreenId::Inventory;
    case Tab::Bills:
        return ScreenId::Bills;
    case Tab::Parties:
        return ScreenId::Parties;
    case Tab::Purchases:
        return ScreenId::Purchases;
    case Tab::Reports:
        return ScreenId::Reports;
    case Tab::GstReturns:
        return ScreenId::GstReports;
    case Tab::Alerts:
        return ScreenId::Alerts;
    case Tab::Home:
    case Tab::Profile:
        break;
    }
    // Home and Profile end here; buildTab handles Home before calling this, so only Profile uses
    // this result.
    return ScreenId::Profile;
}

// The pages built afresh on every visit carry a larger title than an ordinary app bar: they stand as
// top-level pages, not sub-pages.
void enlargeTitles(QWidget* page) {
    for (AppBar* bar : page->findChildren<AppBar*>()) {
        // Only the bar's direct label children, so labels nested deeper in the bar keep their
        // font.
        for (PlainLabel* title : bar->findChildren<PlainLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            QFont f = title->font();
            f.setPixelSize(26);
            title->setFont(f);
        }
    }
}

} // namespace

MainShell::MainShell(AuthService& auth, MedicineProvider& stock, SettingsService& settings, SyncEngine& sync,
                     ScreenRegistry& screens, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_stock(stock)
    , m_settings(settings)
    , m_sync(sync)
    , m_screens(screens)
    , m_clock(clock)
    , m_stack(new QStackedWidget)
    , m_divider(new QFrame) {
    setObjectName(QStringLiteral("mainShell"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The width here is the shell's starting width; applyLayout resets the extension from the real
    // width on every resize.
    const bool extended = width() >= AdaptiveLayout::kExtendedRailBreakpoint;
    m_rail = new NavRail(
        extended, [this](Tab tab) { selectTab(tab); }, [this] { spawn(this, addMedicine()); });
    root->addWidget(m_rail);
    m_divider->setFixedWidth(1);
    m_divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppTheme::deepNavy.name()));
    root->addWidget(m_divider);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack->setObjectName(QStringLiteral("tabStack"));
    column->addWidget(m_stack, 1);
    m_bottomBar = new BottomBar(
        m_selected, 0, [this](Tab tab) { selectTab(tab); }, [this] { spawn(this, addMedicine()); });
    column->addWidget(m_bottomBar);
    root->addWidget(body, 1);
    RouteLayer::setRoomHolder(this, body);

    // m_slots and m_pages are indexed by tabIndex, which requires kAllTabs to list the tabs in
    // tabIndex order.
    for (const Tab tab : kAllTabs) {
        auto* slot = new QWidget;
        slot->setObjectName(QStringLiteral("tabSlot%1").arg(tabIndex(tab)));
        auto* l = new QVBoxLayout(slot);
        l->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(slot);
        m_slots.append(slot);
        m_pages.append(nullptr);
    }
    // The tabs kept for good are built now; the others stay as empty slots until selected.
    for (const Tab tab : kAllTabs) {
        if (!isBuiltOnlyWhileSelected(tab))
            placeTab(tab, buildTab(tab));
    }
    m_stack->setCurrentIndex(tabIndex(m_selected));
    // The keys start on the shown tab's first choice (the dashboard's), never on the rail.
    FocusChoice::setOpensIn(this, m_stack);

    // Keeps the alert count current whenever the stock changes.
    connect(&m_stock, &MedicineProvider::changed, this, &MainShell::refreshAlertCount);
    refreshAlertCount();
    applyLayout();

    connect(&m_sync, &SyncEngine::changed, this, [this] { spawn(this, onSync()); });
    connect(&m_sync, &SyncEngine::accountSwitchNeeded, this, [this] { spawn(this, onSync()); });
    connect(&m_sync, &SyncEngine::localDataChoiceNeeded, this, [this] { spawn(this, onSync()); });
    // After the first frame, so the questions come over the shell, not before it.
    QTimer::singleShot(0, this, [this] { spawn(this, onSync()); });
}

MainShell::~MainShell() = default;

QWidget* MainShell::buildTab(Tab tab) {
    if (tab == Tab::Home) {
        m_home = new HomeScreen(m_stock, m_settings, m_sync, m_screens, m_clock);
        return m_home;
    }
    // Bills learns at creation whether it is selected, both as the create argument and as its
    // "active" property.
    const QVariant argument = tab == Tab::Bills ? QVariant(m_selected == Tab::Bills) : QVariant();
    QWidget* page = m_screens.create(screenOf(tab), argument);
    if (tab == Tab::Bills)
        page->setProperty("active", m_selected == Tab::Bills);
    // Only the pages rebuilt on each visit get the larger titles.
    if (isBuiltOnlyWhileSelected(tab))
        enlargeTitles(page);
    return page;
}

void MainShell::placeTab(Tab tab, QWidget* page) {
    QWidget* slot = m_slots[tabIndex(tab)];
    if (QWidget* old = m_pages[tabIndex(tab)]) {
        slot->layout()->removeWidget(old);
        old->hide();
        // deleteLater, so a page is not destroyed while an event it is handling is still on the
        // stack.
        old->deleteLater();
    }
    m_pages[tabIndex(tab)] = page;
    // nullptr leaves the slot empty.
    if (page)
        slot->layout()->addWidget(page);
}

QWidget* MainShell::tabPage(Tab tab) const {
    const int i = tabIndex(tab);
    // The QPointer goes null once a page is deleted; the empty slot is returned then.
    return m_pages[i] ? m_pages[i].data() : m_slots[i];
}

void MainShell::selectTab(Tab tab) {
    const Tab previous = m_selected;
    m_selected = tab;
    // Leaving a rebuilt tab drops its page, so the next visit loads it afresh.
    if (previous != tab && isBuiltOnlyWhileSelected(previous))
        placeTab(previous, nullptr);
    // Reselecting a rebuilt tab keeps its page unless it has none.
    if (isBuiltOnlyWhileSelected(tab) && (previous != tab || !m_pages[tabIndex(tab)]))
        placeTab(tab, buildTab(tab));
    // Every selection tells the bills page whether it is now the selected tab.
    if (QWidget* bills = m_pages[tabIndex(Tab::Bills)])
        bills->setProperty("active", tab == Tab::Bills);
    m_stack->setCurrentIndex(tabIndex(tab));
    m_rail->setSelectedTab(tab);
    m_bottomBar->setSelectedTab(tab);
}

bool MainShell::isRailShown() const {
    // isHidden reflects the explicit hide from applyLayout even while the shell itself is not
    // shown.
    return !m_rail->isHidden();
}

void MainShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void MainShell::applyLayout() {
    const bool desktop = AdaptiveLayout::isDesktop(this);
    m_rail->setVisible(desktop);
    m_divider->setVisible(desktop);
    m_bottomBar->setVisible(!desktop);
    if (desktop)
        m_rail->setExtended(width() >= AdaptiveLayout::kExtendedRailBreakpoint);
}

void MainShell::refreshAlertCount() {
    // The alert count is the sum of expiring, expired and low-stock counts.
    m_alertCount = m_stock.expiringCount() + m_stock.expiredCount() + m_stock.lowStockCount();
    m_rail->setAlertCount(m_alertCount);
    m_bottomBar->setAlertCount(m_alertCount);
}

QCoro::Task<> MainShell::addMedicine() {
    co_await AdaptiveLayout::open(this, m_screens.create(ScreenId::AddEditMedicine),
                                  AdaptiveLayout::kFormWidth);
}

QCoro::Task<> MainShell::onSync() {
    // Both can be destroyed while a dialog is awaited, so they are checked after each co_await.
    const QPointer<MainShell> self(this);
    const QPointer<SyncEngine> sync(&m_sync);
    // A call made while a dialog is open returns at once; a later signal checks again.
    if (!sync || m_dialogOpen)
        co_return;
    // A pending account switch is asked first; the local data question waits for a later call.
    if (sync->pendingAccountSwitch()) {
        m_dialogOpen = true;
        co_await askAboutPreviousAccountChanges(this, *sync, &m_auth);
        // The flag is a member, so it is only cleared while the shell still exists.
        if (self)
            m_dialogOpen = false;
        co_return;
    }
    if (!sync->needsLocalDataChoice())
        co_return;
    m_dialogOpen = true;
    const std::optional<LocalDataChoice> choice = co_await askLocalDataChoice(this);
    if (!self)
        co_return;
    m_dialogOpen = false;
    // No choice means the dialog was dismissed, and nothing is resolved.
    if (!choice || !sync)
        co_return;
    try {
        co_await sync->resolveLocalData(*choice);
    } catch (const std::exception& e) {
        // A failure is logged and reported in the message bar, if the shell still has one.
        qWarning("[Sync] resolving the local data failed: %s", e.what());
        if (self) {
            if (MessageBars* bars = MessageBars::of(self))
                bars->show(
                    QStringLiteral("Could not settle the medicines on this device. Please try again."));
        }
    }
}
