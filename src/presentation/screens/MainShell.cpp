/*
 * Builds the app's main frame: a navigation rail and divider beside a column that holds the tab
 * stack over a bottom bar. Either the rail or the bottom bar is shown, depending on whether
 * AdaptiveLayout treats the shell as a desktop. Each tab has a fixed slot in the stack. Most tabs'
 * pages are built once in the constructor, while tabs built only while selected get a fresh page
 * on each visit and lose it when left. The shell also keeps the alert count on both bars current
 * and asks the sync engine's pending questions, one dialog at a time.
 */
#include "presentation/screens/MainShell.h"

#include "presentation/AppServices.h"
#include "presentation/screens/AccountSwitchDialogs.h"
#include "presentation/screens/HomeScreen.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/SyncIssuesScreen.h"
#include "presentation/screens/shell/BottomBar.h"
#include "presentation/screens/shell/NavRail.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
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
ScreenId screenOf(int tab) {
    // Tabs 1 to 7 map to their feature pages and any other number gives Profile; buildTab never
    // passes the Home tab here.
    switch (tab) {
    case 1:
        return ScreenId::Inventory;
    case 2:
        return ScreenId::Bills;
    case 3:
        return ScreenId::Parties;
    case 4:
        return ScreenId::Purchases;
    case 5:
        return ScreenId::Reports;
    case 6:
        return ScreenId::GstReports;
    case 7:
        return ScreenId::Alerts;
    default:
        return ScreenId::Profile;
    }
}

// The pages built afresh on every visit carry a larger title than an ordinary app bar: they stand as
// top-level pages, not sub-pages.
void enlargeTitles(QWidget* page) {
    // Only the direct PlainLabel children of each app bar are set to 26 pixels, so labels nested
    // deeper inside a bar keep their size.
    for (AppBar* bar : page->findChildren<AppBar*>()) {
        for (PlainLabel* title : bar->findChildren<PlainLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            QFont f = title->font();
            f.setPixelSize(26);
            title->setFont(f);
        }
    }
}

} // namespace

MainShell::MainShell(AppServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_stack(new QStackedWidget)
    , m_divider(new QFrame) {
    setObjectName(QStringLiteral("mainShell"));
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // width() is only the initial width here, before any layout; applyLayout() sets the rail's
    // extent again from the real width on each resize.
    const bool extended = width() >= AdaptiveLayout::kExtendedRailBreakpoint;
    m_rail = new NavRail(
        extended, [this](int tab) { selectTab(tab); }, [this] { (void)addMedicine(); });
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
        m_selected, 0, [this](int tab) { selectTab(tab); }, [this] { (void)addMedicine(); });
    column->addWidget(m_bottomBar);
    root->addWidget(body, 1);

    // Every tab gets an empty slot first, so the stack index equals the tab number and m_pages
    // stays parallel to m_slots; tabPage() and selectTab() index both by tab.
    for (int tab = 0; tab < kTabCount; ++tab) {
        auto* slot = new QWidget;
        slot->setObjectName(QStringLiteral("tabSlot%1").arg(tab));
        auto* l = new QVBoxLayout(slot);
        l->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(slot);
        m_slots.append(slot);
        m_pages.append(nullptr);
    }
    // Tabs built only while selected are skipped here. selectTab() builds such a tab even when it
    // is already the selected tab, as long as it has no page yet.
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (!isBuiltOnlyWhileSelected(tab))
            placeTab(tab, buildTab(tab));
    }
    m_stack->setCurrentIndex(m_selected);

    if (m_services.stock)
        connect(m_services.stock, &MedicineProvider::changed, this, &MainShell::refreshAlertCount);
    // Called once directly so the bars show the count before any change signal arrives.
    refreshAlertCount();
    applyLayout();

    if (SyncEngine* sync = m_services.sync) {
        // All three signals go through onSync(), which checks for itself what is pending; while a
        // dialog is open the extra calls return at once.
        connect(sync, &SyncEngine::changed, this, [this] { (void)onSync(); });
        connect(sync, &SyncEngine::accountSwitchNeeded, this, [this] { (void)onSync(); });
        connect(sync, &SyncEngine::localDataChoiceNeeded, this, [this] { (void)onSync(); });
        // After the first frame, so the questions come over the shell, not before it.
        QTimer::singleShot(0, this, [this] { (void)onSync(); });
    }
}

MainShell::~MainShell() = default;

void MainShell::openSyncPage() {
    Navigator* nav = Navigator::of(this);
    // Without a Navigator for this shell or a sync engine, the request does nothing.
    if (!nav || !m_services.sync)
        return;
    (void)nav->push({new SyncIssuesScreen(*m_services.sync), RouteKind::Page, 0});
}

QWidget* MainShell::buildTab(int tab) {
    if (tab == kHomeTab) {
        m_home = new HomeScreen(m_services);
        connect(m_home, &HomeScreen::syncPageRequested, this, &MainShell::openSyncPage);
        return m_home;
    }
    // Without a screen registry, each feature tab gets an empty placeholder widget.
    if (!m_services.screens)
        return new QWidget;
    // The Bills page learns whether it is the selected tab both as its creation argument and
    // through its "active" property, which selectTab() keeps current afterwards.
    const QVariant argument = tab == kBillsTab ? QVariant(m_selected == kBillsTab) : QVariant();
    QWidget* page = m_services.screens->create(screenOf(tab), argument);
    if (tab == kBillsTab)
        page->setProperty("active", m_selected == kBillsTab);
    if (isBuiltOnlyWhileSelected(tab))
        enlargeTitles(page);
    return page;
}

// Swaps the page inside a tab's slot. The old page is hidden at once, and deleteLater keeps it
// alive until control returns to the event loop. Passing null just empties the slot.
void MainShell::placeTab(int tab, QWidget* page) {
    QWidget* slot = m_slots[tab];
    if (QWidget* old = m_pages[tab]) {
        slot->layout()->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_pages[tab] = page;
    if (page)
        slot->layout()->addWidget(page);
}

QWidget* MainShell::tabPage(int tab) const {
    if (tab < 0 || tab >= kTabCount)
        return nullptr;
    // A tab without a page reports its slot, so callers always get a widget for a valid tab.
    return m_pages[tab] ? m_pages[tab].data() : m_slots[tab];
}

void MainShell::selectTab(int tab) {
    if (tab < 0 || tab >= kTabCount)
        return;
    const int previous = m_selected;
    m_selected = tab;
    // Leaving a built-only-while-selected tab drops its page. Selecting the current tab again
    // rebuilds it only when it has no page, so a second click keeps the page as it is.
    if (previous != tab && isBuiltOnlyWhileSelected(previous))
        placeTab(previous, nullptr);
    if (isBuiltOnlyWhileSelected(tab) && (previous != tab || !m_pages[tab]))
        placeTab(tab, buildTab(tab));
    // Bills is told whether it is now the shown tab; a Bills page that was never built or was
    // dropped is skipped.
    if (QWidget* bills = m_pages[kBillsTab])
        bills->setProperty("active", tab == kBillsTab);
    m_stack->setCurrentIndex(tab);
    m_rail->setSelectedTab(tab);
    m_bottomBar->setSelectedTab(tab);
}

bool MainShell::isRailShown() const {
    return !m_rail->isHidden();
}

void MainShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void MainShell::applyLayout() {
    // Shows the rail and divider in a desktop layout and the bottom bar otherwise; the rail is
    // extended only at or above the breakpoint width.
    const bool desktop = AdaptiveLayout::isDesktop(this);
    m_rail->setVisible(desktop);
    m_divider->setVisible(desktop);
    m_bottomBar->setVisible(!desktop);
    if (desktop)
        m_rail->setExtended(width() >= AdaptiveLayout::kExtendedRailBreakpoint);
}

void MainShell::refreshAlertCount() {
    const MedicineProvider* stock = m_services.stock;
    // The count adds expiring, expired and low-stock medicines, so 2 + 1 + 4 gives 7; without a
    // stock provider it is 0.
    m_alertCount = stock ? stock->expiringCount() + stock->expiredCount() + stock->lowStockCount() : 0;
    m_rail->setAlertCount(m_alertCount);
    m_bottomBar->setAlertCount(m_alertCount);
}

QCoro::Task<> MainShell::addMedicine() {
    if (!m_services.screens)
        co_return;
    // The add-medicine form opens through AdaptiveLayout at the form width; the shell awaits it
    // but does nothing afterwards.
    co_await AdaptiveLayout::open(this, m_services.screens->create(ScreenId::AddEditMedicine),
                                  AdaptiveLayout::kFormWidth);
}

QCoro::Task<> MainShell::onSync() {
    // The shell and the engine can be destroyed during any awaited dialog, so both are held by
    // QPointer and checked after each await. m_dialogOpen stops a second call from stacking
    // another dialog.
    const QPointer<MainShell> self(this);
    const QPointer<SyncEngine> sync(m_services.sync);
    if (!sync || m_dialogOpen)
        co_return;
    // A pending account switch comes first and ends this run; a local-data choice that is still
    // needed is asked only when onSync runs again.
    if (sync->pendingAccountSwitch()) {
        m_dialogOpen = true;
        co_await askAboutPreviousAccountChanges(this, *sync, m_services.auth);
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
    // Cleared before resolving, so a sync signal during resolveLocalData can ask again if the
    // engine still needs a choice.
    m_dialogOpen = false;
    // A cancelled dialog, or an engine destroyed in the meantime, leaves the data as it was.
    if (!choice || !sync)
        co_return;
    try {
        co_await sync->resolveLocalData(*choice);
    } catch (const std::exception& e) {
        qWarning("[Sync] resolving the local data failed: %s", e.what());
        if (self) {
            if (MessageBars* bars = MessageBars::of(self))
                bars->show(
                    QStringLiteral("Could not settle the medicines on this device. Please try again."));
        }
    }
}
