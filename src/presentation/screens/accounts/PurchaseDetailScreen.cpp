/*
 * Shows one purchase fetched by id, with a stacked body that switches between a spinner, a failure
 * notice and the built content. The state lives in m_purchase and m_failure, and rebuild() reads
 * them to pick the page. The first load waits for the first show. Pay, return and cancel run as
 * spawned coroutines. Each holds a QPointer to the screen, since the screen may close while they
 * await, and each ends by awaiting load(), which calls rebuild(). setBusy disables the action
 * buttons and the menu while a request runs.
 */
#include "presentation/screens/accounts/PurchaseDetailScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/PurchaseDetailContent.h"
#include "presentation/screens/accounts/ScrollingColumn.h"
#include "presentation/screens/billing/AccountScreenRequests.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/ReasonDialog.h"
#include "presentation/widgets/SecondaryButton.h"
#include "presentation/widgets/ThinProgress.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// m_body and m_spinner start without a parent and are reparented when added to the layout and the
// stack.
PurchaseDetailScreen::PurchaseDetailScreen(QString purchaseId, AccountingApi& api, AuthService& auth,
                                           ScreenRegistry& screens, SyncEngine* sync, QWidget* parent)
    : QWidget(parent)
    , m_purchaseId(std::move(purchaseId))
    , m_api(api)
    , m_auth(auth)
    , m_screens(screens)
    , m_sync(sync)
    , m_menu(new QMenu(this))
    , m_body(new QStackedWidget)
    , m_spinner(new QWidget) {
    setObjectName(QStringLiteral("purchaseDetailScreen"));
    m_menu->setObjectName(QStringLiteral("purchaseMenu"));
    QAction* cancelAction = m_menu->addAction(QStringLiteral("Cancel purchase"));
    cancelAction->setObjectName(QStringLiteral("cancelPurchase"));
    // The menu's single action, so it is offered only while cancel() can still act.
    connect(cancelAction, &QAction::triggered, this, [this] { spawn(this, cancel()); });
    m_menuButton = new IconButton(Glyph::MoreVert, QStringLiteral("More"), [this] {
        // Opens the menu just under the button's lower left corner, mapped to screen coordinates.
        m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });
    m_menuButton->setObjectName(QStringLiteral("purchaseMore"));
    m_bar = new AppBar(QStringLiteral("Purchase"), {m_menuButton});

    auto* spinnerLayout = new QVBoxLayout(m_spinner);
    auto* spinner = new QProgressBar;
    // A 0..0 range makes QProgressBar show an indeterminate busy animation instead of a value.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 4);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->addWidget(m_spinner);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_body, 1);
    // With neither a purchase nor a failure yet, this selects the spinner and hides the menu
    // button.
    rebuild();
}

PurchaseDetailScreen::~PurchaseDetailScreen() = default;

QString PurchaseDetailScreen::title() const {
    // Before the first successful load there is no invoice number, so a generic title is used.
    return m_purchase ? m_purchase->supplierInvoiceNo : QStringLiteral("Purchase");
}

void PurchaseDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show starts a load; the screen showing again after a page above it closes
    // reads nothing.
    if (m_started)
        return;
    m_started = true;
    // The zero-delay timer runs the load after this event returns, so the spinner is on screen
    // first.
    QTimer::singleShot(0, this, [this] { spawn(this, load()); });
}

void PurchaseDetailScreen::rebuild() {
    m_bar->setTitle(title());
    m_menuButton->setVisible(m_purchase && !m_purchase->cancelled);
    // The old notice and content are dropped before new ones go in, so the stack holds at most one
    // of each besides the spinner.
    if (m_notice) {
        m_body->removeWidget(m_notice);
        m_notice->deleteLater();
    }
    if (m_content) {
        m_body->removeWidget(m_content);
        m_content->deleteLater();
        // The busy bar and action buttons belong to the content being deleted; buildContent fills
        // them again.
        m_busyBar = nullptr;
        m_actions.clear();
    }
    // A loaded purchase wins over a failure: a reload that fails keeps the last purchase on screen
    // instead of the notice.
    if (m_purchase) {
        m_content = buildContent(*m_purchase);
        m_body->addWidget(m_content);
        m_body->setCurrentWidget(m_content);
        // Applies the stored busy flag to the new bar and buttons, which are created enabled and
        // hidden.
        setBusy(m_busy);
        Navigator::contentArrived(this);
        return;
    }
    // No purchase and no failure means a load is still under way.
    if (!m_failure) {
        m_body->setCurrentWidget(m_spinner);
        return;
    }
    // Status 0 is passed as the no-connection case; the notice's retry runs load() again.
    m_notice = new AccountsOfflineNotice([this] { spawn(this, load()); }, m_failure->status == 0,
                                         m_failure->message);
    m_notice->setObjectName(QStringLiteral("offlineNotice"));
    m_body->addWidget(m_notice);
    m_body->setCurrentWidget(m_notice);
    Navigator::contentArrived(this);
}

QWidget* PurchaseDetailScreen::buildContent(const Purchase& purchase) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("purchaseContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_busyBar = new ThinProgress(QStringLiteral("purchaseBusy"), true);
    m_busyBar->hide();
    layout->addWidget(m_busyBar);

    const ScrollingColumn body = ScrollingColumn::make(kContentWidth, QMargins(16, 8, 16, 32));
    body.scroll->setObjectName(QStringLiteral("purchaseScroll"));
    QVBoxLayout* column = body.column;
    column->addWidget(PurchaseDetailContent::headerCard(purchase));
    column->addSpacing(12);
    if (!purchase.cancelled) {
        // A purchase can be returned while any item still has units not sent back. For example,
        // qty 10 with returnedQty 10 gives 0 and does not count, while 10 with 4 gives 6 and does.
        const bool returnable =
            std::any_of(purchase.items.cbegin(), purchase.items.cend(),
                        [](const PurchaseItem& item) { return item.qty - item.returnedQty > 0; });
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        // Paying is offered only while something is still owed; a fully paid purchase shows no pay
        // button.
        if (purchase.outstandingPaise > 0) {
            auto* payButton = new SecondaryButton(
                QStringLiteral("Pay supplier"), [this] { spawn(this, pay()); }, Glyph::ArrowForward);
            payButton->setObjectName(QStringLiteral("paySupplier"));
            m_actions << payButton;
        }
        if (returnable) {
            auto* back = new SecondaryButton(
                QStringLiteral("Return to supplier"), [this] { spawn(this, returnGoods()); },
                Glyph::AssignmentReturn);
            back->setObjectName(QStringLiteral("returnToSupplier"));
            m_actions << back;
        }
        // Collected in m_actions so setBusy can disable them together.
        for (KitButton* button : m_actions) {
            button->setMinimumHeight(46);
            buttons->addWidget(button);
        }
        buttons->addStretch(1);
        column->addLayout(buttons);
    } else if (purchase.cancelReason && !purchase.cancelReason->trimmed().isEmpty()) {
        auto* reason = new PlainLabel(QStringLiteral("Cancelled: ") + *purchase.cancelReason,
                                      AppTheme::body(AppTheme::danger, 14, 600));
        reason->setObjectName(QStringLiteral("cancelReason"));
        reason->setWordWrap(true);
        column->addWidget(reason);
    }
    column->addWidget(new BillingSectionLabel(QStringLiteral("Items (%1)").arg(purchase.items.size())));
    column->addWidget(PurchaseDetailContent::itemsCard(purchase));
    column->addWidget(new BillingSectionLabel(QStringLiteral("Totals")));
    column->addWidget(PurchaseDetailContent::totalsCard(purchase));
    column->addStretch(1);
    layout->addWidget(body.scroll, 1);
    return content;
}

void PurchaseDetailScreen::setBusy(bool busy) {
    // Stored so that a rebuild during a request can apply it to the new controls.
    m_busy = busy;
    // Null before any content is built, while only the spinner or notice is shown.
    if (m_busyBar)
        m_busyBar->setVisible(busy);
    for (KitButton* button : m_actions)
        button->setEnabled(!busy);
    m_menuButton->setEnabled(!busy);
}

void PurchaseDetailScreen::toast(const QString& text) {
    // Nothing is shown when no MessageBars is found for this widget; any current message is hidden
    // first so this one replaces it.
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->hideCurrent();
        bars->show(text);
    }
}

QCoro::Task<> PurchaseDetailScreen::load() {
    const QPointer<PurchaseDetailScreen> self(this);
    // Without a session no request is made; a 401 failure brings up the notice with its retry.
    if (!m_auth.isLoggedIn()) {
        m_failure = ApiOutcome<Purchase>::failure(401, QStringLiteral("Please log in again."));
        rebuild();
        co_return;
    }
    // The API takes the id by value, so a copy is moved in and m_purchaseId is kept for retries.
    QString id = m_purchaseId;
    ApiOutcome<Purchase> answer = co_await m_api.purchase(std::move(id));
    // The screen was destroyed during the request; no member may be touched.
    if (!self)
        co_return;
    if (answer.value) {
        m_purchase = std::move(answer.value);
        m_failure.reset();
    } else {
        // On failure m_purchase is left alone, so rebuild() keeps showing an earlier purchase if
        // there was one.
        m_failure = std::move(answer);
    }
    rebuild();
}

QCoro::Task<> PurchaseDetailScreen::pay() {
    if (!m_purchase || !m_auth.isLoggedIn())
        co_return;
    const QPointer<PurchaseDetailScreen> self(this);
    // Copied before the await so the request below does not depend on m_purchase afterwards.
    const QString purchaseId = m_purchase->id;
    QString partyId = m_purchase->partyId;
    setBusy(true);
    // The payment page is built from the supplier's party detail, so that is fetched first, with
    // the screen busy.
    ApiOutcome<PartyDetail> answer = co_await m_api.party(std::move(partyId));
    if (!self)
        co_return;
    // Busy is cleared before any toast or page opens, so the buttons work again when the fetch
    // fails.
    setBusy(false);
    if (!answer.value) {
        toast(answer.message.value_or(QStringLiteral("Could not load the supplier.")));
        co_return;
    }
    const QVariant argument =
        QVariant::fromValue(PaymentRequest{std::move(*answer.value), false, purchaseId, &m_api});
    QWidget* page = m_screens.create(ScreenId::Payment, argument);
    // Only a true result reloads; a page dismissed (nullopt) or closed with false leaves the
    // purchase as shown.
    const std::optional<bool> paid =
        co_await AdaptiveLayout::open<bool>(this, page, AdaptiveLayout::kFormWidth);
    if (self && paid.value_or(false))
        co_await load();
}

QCoro::Task<> PurchaseDetailScreen::returnGoods() {
    if (!m_purchase)
        co_return;
    const QPointer<PurchaseDetailScreen> self(this);
    // The return page gets the loaded purchase and the API; its result is ignored and the purchase
    // is read again on any close.
    const QVariant argument = QVariant::fromValue(ReturnRequest{*m_purchase, std::nullopt, &m_api});
    QWidget* page = m_screens.create(ScreenId::SaleReturn, argument);
    co_await AdaptiveLayout::open(this, page);
    if (self)
        co_await load();
}

QCoro::Task<> PurchaseDetailScreen::cancel() {
    // Already cancelled purchases are left alone; the menu is hidden for them anyway.
    if (!m_purchase || m_purchase->cancelled)
        co_return;
    const QPointer<PurchaseDetailScreen> self(this);
    ReasonQuestion question{
        QStringLiteral("Cancel this purchase?"),
        QStringLiteral(
            "Its stock is taken back out of inventory and it leaves the supplier’s account. Use this "
            "for a bill entered by mistake; for goods sent back, use Return to supplier."),
        QStringLiteral("Keep"), QStringLiteral("keepPurchase"), QStringLiteral("Cancel purchase")};
    // A nullopt reason means the dialog was dismissed with Keep.
    std::optional<QString> reason = co_await ReasonDialog::ask(this, std::move(question));
    // Checked again after the dialog: the screen may have closed, and the session may have ended
    // while it was open.
    if (!reason || !self || !m_purchase || !m_auth.isLoggedIn())
        co_return;
    // Taken before the request so the sync can still be started once the answer comes.
    const QPointer<SyncEngine> sync = m_sync;
    QString purchaseId = m_purchase->id;
    QString deviceId = m_auth.deviceId();
    setBusy(true);
    DocResult<Purchase> answer =
        co_await m_api.cancelPurchase(std::move(purchaseId), std::move(deviceId), std::move(*reason));
    // Closed before the answer: nothing changes on the device; the next pull brings the stock.
    if (!self)
        co_return;
    setBusy(false);
    if (!answer.value) {
        // Status 0 is treated as no connection and gets its own message; other failures use the
        // server's message when there is one.
        if (answer.status == 0)
            toast(QStringLiteral("No internet - the purchase was not cancelled."));
        else
            toast(answer.message.value_or(QStringLiteral("Could not cancel.")));
        co_return;
    }
    // Started without waiting, and skipped when no sync engine is running.
    if (sync)
        spawn(sync, sync->syncNow());
    toast(QStringLiteral("Purchase cancelled. Its stock was taken out of inventory."));
    // The reload shows the cancelled state: menu hidden, actions gone, the reason shown.
    co_await load();
}
