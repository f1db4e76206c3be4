/*
 * Runs the counter-sale screen, where medicines are searched or scanned into a cart, a customer
 * and payment are set, and a new or existing bill is edited. The constructor builds a stacked set
 * of pages and starts on a busy page. The first show schedules checkOnline, which fetches the shop
 * profile and then switches to the ready page or to an offline or failed notice. From then on, the
 * cart's changed signal drives onCart, which rebuilds the item cards and the checkout figures, but
 * only while the gate is ready. The same medicine and checkout groups are moved between a
 * two-column layout and a one-column layout with a bottom bar. Every coroutine keeps a QPointer to
 * the screen and checks it after each co_await, because the screen may be deleted while a dialog
 * or request is pending.
 */
#include "presentation/screens/billing/NewBillScreen.h"

#include "core/Inr.h"
#include "core/Money.h"
#include "core/Spawn.h"
#include "data/repositories/BillingRepository.h"
#include "input/ReadingOrder.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/screens/billing/BatchChoiceSheet.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingOfflineNotice.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/billing/CartItemCard.h"
#include "presentation/screens/billing/CustomerSection.h"
#include "presentation/screens/billing/NumberDialog.h"
#include "presentation/screens/billing/PaySwitch.h"
#include "presentation/screens/billing/PaymentSection.h"
#include "presentation/screens/billing/SaleResultTile.h"
#include "presentation/screens/billing/TotalsCard.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SearchKeys.h"
#include "services/AuthService.h"
#include "services/BillingApi.h"
#include "state/BillCart.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Dereferences services.clock without a check, so the services must carry a clock. The cart and
// the result tiles read the current time through it.
const Clock& clockOf(const AppServices& services) {
    return *services.clock;
}

// The widget is resizable and the horizontal bar is off, so the inner column follows the viewport
// width and long content wraps instead of scrolling sideways.
QScrollArea* scrollArea(const QString& objectName) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click in the page (a card's remove button included) must not take the focus from a field
    // being typed in.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

// Returns the new widget and hands its layout back through the out parameter. Spacing is zero, so
// callers set each gap themselves with addSpacing or setSpacing.
QWidget* column(QVBoxLayout** layout, const QMargins& margins) {
    auto* widget = new QWidget;
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(margins);
    (*layout)->setSpacing(0);
    return widget;
}

} // namespace

// Members are initialised in declaration order, and m_repo is declared before m_cart. The raw
// repository pointer captured for the cart's batch lookup therefore exists before the cart is
// built, and it is destroyed after the cart.
NewBillScreen::NewBillScreen(AppServices& services, std::optional<Bill> bill, DatabaseHelper& db,
                             QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_db(db)
    , m_bill(std::move(bill))
    , m_repo(std::make_unique<BillingRepository>(db))
    , m_cart(std::make_unique<BillCart>(
          [repo = m_repo.get()](QString productId) { return repo->batchesOf(std::move(productId)); },
          clockOf(services))) {
    setObjectName(QStringLiteral("newBillScreen"));
    // The coroutine lambda takes the screen as a QPointer parameter, so the pointer lives in the
    // coroutine frame and not in a capture that ends with the temporary lambda. The pointer is
    // checked again after the dialog because the screen may be gone by then.
    m_clearButton = new IconButton(Glyph::CleaningServices, QStringLiteral("Clear bill"), [this] {
        spawn(this, [](QPointer<NewBillScreen> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            // Each co_await in a statement of its own: GCC 12 miscompiles some inside conditions.
            const bool discard = co_await self->confirmDiscard();
            if (self && discard)
                self->clearBill();
        }(this));
    });
    m_clearButton->setObjectName(QStringLiteral("clearBill"));
    FocusChoice::avoid(m_clearButton);
    // The title is "Edit " followed by the invoice number when a bill was given, and "New bill"
    // otherwise.
    m_appBar = new AppBar(m_bill ? QStringLiteral("Edit ") + m_bill->invoiceNo : QStringLiteral("New bill"),
                          {m_clearButton});
    m_appBar->setObjectName(QStringLiteral("newBillAppBar"));

    m_pages = new QStackedWidget;
    m_checkingPage = new QWidget;
    auto* checking = new QVBoxLayout(m_checkingPage);
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("gateProgress"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator and not a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(160, 4);
    checking->addWidget(progress, 0, Qt::AlignCenter);
    m_pages->addWidget(m_checkingPage);
    // The ready page becomes the second page. Notice pages are added and removed later by setGate.
    buildReadyPage();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_pages, 1);

    // Any cart change re-runs onCart. Stock changes rebuild an open result list, and only when the
    // services provide a stock provider.
    connect(m_cart.get(), &BillCart::changed, this, &NewBillScreen::onCart);
    if (m_services.stock)
        connect(m_services.stock, &MedicineProvider::changed, this, &NewBillScreen::refreshResults);
    // Going through setGate here also runs onCart, which hides the clear button until the gate is
    // ready.
    setGate(Gate::checking);
}

NewBillScreen::~NewBillScreen() {
    // The cards hold the cart by reference; they go before it.
    m_cart->disconnect(this);
    // Child widgets are otherwise deleted only by the QWidget base destructor. That runs after
    // members such as m_cart are destroyed, so the cards are deleted here by hand while the cart
    // still exists.
    qDeleteAll(m_cards);
    m_cards.clear();
}

// Dereferences services.billing without a check, so a billing API must be present.
BillingApi& NewBillScreen::api() {
    return *m_services.billing;
}

// The groups are created without parents. Adding them to layouts reparents them, and applyLayout
// then decides which column holds each one.
void NewBillScreen::buildReadyPage() {
    // The medicines group.
    QVBoxLayout* meds = nullptr;
    m_medicines = column(&meds, QMargins());
    m_medicines->setObjectName(QStringLiteral("medicinesGroup"));

    // A click opens the shop settings and rereads the shop afterwards. The banner stays hidden
    // until onCart sees a shop that is not invoice-ready.
    auto* banner = new CardSurface([this] { spawn(this, openShopSettings()); });
    banner->setObjectName(QStringLiteral("shopBanner"));
    banner->setColors(AppTheme::warningTint, Qt::transparent);
    banner->setRadius(14);
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(14, 10, 12, 10);
    auto* shopIcon = new QLabel;
    shopIcon->setPixmap(AppIcons::pixmap(Glyph::Storefront, AppTheme::warning, 22, 2.0));
    bannerRow->addWidget(shopIcon);
    auto* bannerText = new PlainLabel(
        QStringLiteral("Add your shop's GSTIN, state and address so bills print as tax invoices."),
        AppTheme::body(AppTheme::ink, 13, 600));
    bannerText->setWordWrap(true);
    bannerRow->addWidget(bannerText, 1);
    auto* arrow = new QLabel;
    arrow->setPixmap(AppIcons::pixmap(Glyph::ArrowForward, AppTheme::text(AppTheme::ink), 20, 2.0));
    bannerRow->addWidget(arrow);
    // Clicks on the icon, the text or the arrow fall through to the CardSurface, so the whole
    // banner reacts as one button.
    for (QWidget* w :
         {static_cast<QWidget*>(shopIcon), static_cast<QWidget*>(bannerText), static_cast<QWidget*>(arrow)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shopBanner = banner;
    m_shopBanner->hide();
    meds->addWidget(m_shopBanner);
    meds->addSpacing(12);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("billSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search medicine or scan with USB scanner"));
    m_search->setMinimumHeight(48);
    m_search->addAction(AppIcons::icon(Glyph::Search, AppTheme::text(AppTheme::muted), 20),
                        QLineEdit::LeadingPosition);
    // The clear action stays hidden while the field is empty. Triggering it clears the text, which
    // emits textChanged, and that hides the action again and empties the results.
    QAction* clear = m_search->addAction(AppIcons::icon(Glyph::Close, AppTheme::text(AppTheme::muted), 20),
                                         QLineEdit::TrailingPosition);
    clear->setToolTip(QStringLiteral("Clear search"));
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    // Every edit rebuilds the result list from scratch.
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        refreshResults();
    });
    // Return tries an exact barcode first and then a single name match.
    connect(m_search, &QLineEdit::returnPressed, this, &NewBillScreen::onSubmitted);
    meds->addWidget(m_search);

    m_results = column(&m_resultsLayout, QMargins(0, 8, 0, 0));
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_results->hide();
    SearchKeys::link(m_search, [this] { return m_results; });
    meds->addWidget(m_results);

    meds->addWidget(new BillingSectionLabel(QStringLiteral("Medicines on this bill")));
    auto* hint = new QWidget;
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    auto* receipt = new QLabel;
    receipt->setPixmap(AppIcons::pixmap(Glyph::ReceiptLong, AppTheme::text(AppTheme::muted), 28, 2.0));
    hintRow->addWidget(receipt);
    auto* hintText = new PlainLabel(
        QStringLiteral("Search or scan to add medicines. Stock is taken from the batch that expires first."),
        AppTheme::body(AppTheme::muted, 13.5, 500));
    hintText->setWordWrap(true);
    hintRow->addWidget(hintText, 1);
    // The hint is shown only while the cart has no items; refreshCards toggles it.
    m_emptyHint = new BillingCard(hint);
    m_emptyHint->setObjectName(QStringLiteral("emptyCartHint"));
    meds->addWidget(m_emptyHint);
    // refreshCards keeps this layout in the same order as the cart's items.
    auto* cards = column(&m_cardsLayout, QMargins());
    m_cardsLayout->setSpacing(10);
    meds->addWidget(cards);
    meds->addStretch(1);

    // The checkout group is built here but not placed yet; applyLayout puts it in the right column
    // or under the medicines.
    m_checkout = buildCheckout();

    // The containers of the two layouts.
    m_readyPage = new QWidget;
    m_readyPage->setObjectName(QStringLiteral("readyPage"));
    auto* page = new QVBoxLayout(m_readyPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_leftScroll = scrollArea(QStringLiteral("leftScroll"));
    m_leftScroll->setWidget(column(&m_leftColumn, QMargins(20, 8, 20, 20)));
    m_rightScroll = scrollArea(QStringLiteral("rightScroll"));
    // The checkout column has a fixed width, and the left column takes all remaining width through
    // its stretch of 1.
    m_rightScroll->setFixedWidth(kCheckoutWidth);
    m_rightScroll->setWidget(column(&m_rightColumn, QMargins(0, 8, 20, 20)));
    columns->addWidget(m_leftScroll, 1);
    columns->addWidget(m_rightScroll);
    page->addLayout(columns, 1);

    buildBottomBar();
    page->addWidget(m_bottomBar);
    m_pages->addWidget(m_readyPage);
    // On this first call m_medicines is in no column yet, so applyLayout places everything even
    // though m_wide already has its default value.
    applyLayout();
}

// The create button is not added here. applyLayout inserts it before the trailing stretch in the
// wide layout, or moves it to the bottom bar in the narrow one.
QWidget* NewBillScreen::buildCheckout() {
    QWidget* group = column(&m_checkoutLayout, QMargins());
    group->setObjectName(QStringLiteral("checkoutGroup"));
    // The customer section's callback picks a party. The payment section's first callback changes
    // the mode, and its second opens the customer details.
    m_customer = new CustomerSection(*m_cart, [this] { spawn(this, chooseParty()); });
    m_checkoutLayout->addWidget(m_customer);
    m_payment = new PaymentSection(
        *m_cart, [this](PaymentMode mode) { setPayment(mode); },
        [this] { m_customer->setDetailsOpen(true); });
    m_checkoutLayout->addWidget(m_payment);
    m_totals = new TotalsCard(*m_cart);
    m_checkoutLayout->addWidget(m_totals);
    m_problem = new PlainLabel({}, AppTheme::body(AppTheme::danger, 13, 600));
    m_problem->setObjectName(QStringLiteral("billProblem"));
    m_problem->setWordWrap(true);
    m_problem->setContentsMargins(2, 10, 2, 0);
    m_checkoutLayout->addWidget(m_problem);
    m_create = new PrimaryButton(QStringLiteral("Create bill"), {}, Glyph::ReceiptLong, true);
    m_create->setObjectName(QStringLiteral("createBill"));
    // The ring is a child of the button and not part of any layout. The event filter recentres it
    // with placeCreateRing whenever the button is resized.
    m_createRing = new ProgressRing(18, Qt::white, m_create);
    m_createRing->hide();
    m_create->installEventFilter(this);
    m_checkoutLayout->addSpacing(14);
    m_checkoutLayout->addStretch(1);
    return group;
}

void NewBillScreen::buildBottomBar() {
    m_bottomBar = new QWidget;
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setAutoFillBackground(true);
    m_bottomLayout = new QVBoxLayout(m_bottomBar);
    m_bottomLayout->setContentsMargins(16, 10, 16, 12);
    m_bottomLayout->setSpacing(10);
    // The switch starts from the cart's payment mode, and refreshCheckout keeps it in step
    // afterwards.
    m_paySwitch = new PaySwitch(m_cart->fields().paymentMode, [this](PaymentMode mode) { setPayment(mode); });
    m_bottomLayout->addWidget(m_paySwitch);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(2, 0, 2, 0);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(new PlainLabel(QStringLiteral("Total"), AppTheme::body(AppTheme::ink, 14, 700)));
    m_bottomCount = new PlainLabel({}, AppTheme::body(AppTheme::muted, 12.5, 500));
    m_bottomCount->setObjectName(QStringLiteral("bottomCount"));
    left->addWidget(m_bottomCount);
    row->addLayout(left);
    row->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    m_bottomTotal = new PlainLabel({}, AppTheme::display(AppTheme::ink, 24));
    m_bottomTotal->setObjectName(QStringLiteral("bottomTotal"));
    m_bottomTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The total is elided, so a long amount cannot widen the bar.
    m_bottomTotal->setElided(true);
    right->addWidget(m_bottomTotal);
    m_bottomGst = new PlainLabel({}, AppTheme::body(AppTheme::muted, 12, 500));
    m_bottomGst->setObjectName(QStringLiteral("bottomGst"));
    m_bottomGst->setAlignment(Qt::AlignRight);
    right->addWidget(m_bottomGst);
    row->addLayout(right, 1);
    m_bottomLayout->addLayout(row);
}

// Returns early when the groups are already placed and the width class has not changed, so resizes
// within one class do nothing. Switching classes reattaches the same widgets.
void NewBillScreen::applyLayout() {
    const bool wide = AdaptiveLayout::isDesktop(this);
    if (m_leftColumn->indexOf(m_medicines) >= 0 && wide == m_wide)
        return;
    m_wide = wide;
    // The groups are moved, never rebuilt: fields, cards and focus stay as they are.
    m_leftColumn->removeWidget(m_medicines);
    m_leftColumn->removeWidget(m_checkout);
    m_rightColumn->removeWidget(m_checkout);
    m_leftColumn->addWidget(m_medicines);
    if (wide)
        m_rightColumn->addWidget(m_checkout);
    else
        m_leftColumn->addWidget(m_checkout);
    // One create button: at the end of the checkout column when wide, in the bottom bar when narrow.
    m_checkoutLayout->removeWidget(m_create);
    m_bottomLayout->removeWidget(m_create);
    if (wide)
        m_checkoutLayout->insertWidget(m_checkoutLayout->count() - 1, m_create);
    else
        m_bottomLayout->addWidget(m_create);
    m_rightScroll->setVisible(wide);
    m_bottomBar->setVisible(!wide);
    // The payment section is told the width class as well, because its own content depends on it.
    m_payment->refresh(wide);
}

// Only resizes of the create button are handled here; every event still goes on to the base class.
bool NewBillScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_create && event->type() == QEvent::Resize)
        placeCreateRing();
    return QWidget::eventFilter(watched, event);
}

void NewBillScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

// The layout is checked on every show, since the size may have changed while the screen was
// hidden. The online check runs only on the first show.
void NewBillScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyLayout();
    if (m_started)
        return;
    m_started = true;
    // Right after the first frame.
    QTimer::singleShot(0, this, [this] { spawn(this, checkOnline()); });
}

// Any earlier notice is taken out of the stack and deleted later. m_notice is a QPointer, so it
// becomes null once that deletion happens.
void NewBillScreen::setGate(Gate gate, std::optional<QString> message) {
    m_gate = gate;
    if (m_notice) {
        m_pages->removeWidget(m_notice);
        m_notice->deleteLater();
    }
    switch (gate) {
    case Gate::checking:
        m_pages->setCurrentWidget(m_checkingPage);
        break;
    case Gate::ready:
        m_pages->setCurrentWidget(m_readyPage);
        FocusChoice::give(m_search);
        break;
    case Gate::offline:
    case Gate::failed:
        m_notice =
            new BillingOfflineNotice([this] { spawn(this, checkOnline()); }, gate == Gate::offline, message);
        m_pages->addWidget(m_notice);
        m_pages->setCurrentWidget(m_notice);
        // "Try again", unless the user went on elsewhere meanwhile.
        Navigator::contentArrived(this);
        break;
    }
    // Runs onCart at the end so the clear button and the ready widgets match the new gate.
    onCart();
}

// Stops with a failed gate before any request when there is no usable token. A status of 0 means
// no answer came from the server, which gives the offline notice; any other failure shows the
// server's message on the failed notice.
QCoro::Task<> NewBillScreen::checkOnline() {
    QPointer<NewBillScreen> self(this);
    setGate(Gate::checking);
    const std::optional<QString> token = m_services.auth ? m_services.auth->token() : std::nullopt;
    if (!token || token->isEmpty()) {
        setGate(Gate::failed, QStringLiteral("Please log in again."));
        co_return;
    }
    ApiOutcome<ShopProfile> answer = co_await api().shop();
    if (!self)
        co_return;
    if (!answer.value) {
        setGate(answer.status == 0 ? Gate::offline : Gate::failed, answer.message);
        co_return;
    }
    m_cart->setShop(*answer.value);
    // Loads the given bill only while the cart is not already editing, so a later run of
    // checkOnline, such as a retry, does not load it again.
    if (m_bill && !m_cart->editing()) {
        co_await m_cart->loadBill(*m_bill);
        if (!self)
            co_return;
        // The received amount is read before the sections are refilled. It is written to the
        // payment field with grouping commas removed, so the field holds a plain number.
        const std::optional<qint64> received = m_cart->fields().amountReceived;
        m_customer->fillFromCart();
        m_customer->renewState();
        // The customer details open when the loaded bill has a party or a non-blank customer name.
        m_customer->setDetailsOpen(m_cart->party() || !m_cart->fields().customerName.trimmed().isEmpty());
        m_payment->setReceivedText(received ? Inr::format(*received, false).remove(QLatin1Char(','))
                                            : QString());
    }
    setGate(Gate::ready);
    // Pending outbox work is started without waiting for it; the screen is already usable.
    if (m_services.sync && m_services.sync->pendingCount() > 0)
        spawn(this, m_services.sync->syncNow());
}

// The clear button appears only on a ready, non-empty new bill, never when editing an existing
// bill. The rest of the method is skipped while the gate is not ready.
void NewBillScreen::onCart() {
    m_clearButton->setVisible(m_gate == Gate::ready && !m_cart->isEmpty() && !m_bill);
    if (m_gate != Gate::ready)
        return;
    m_shopBanner->setVisible(m_cart->shop() && !m_cart->shop()->invoiceReady());
    refreshCards();
    refreshCheckout();
}

// Cards are keyed by CartItem pointer, so an item keeps its card for as long as the cart keeps the
// same object. For example, with items A, B, C and cards laid out as A, C: A stays at 0, B is
// created and inserted at 1, and C is then already at 2.
void NewBillScreen::refreshCards() {
    const std::vector<const CartItem*> items = m_cart->items();
    // Cards of removed items go; the others keep their widgets (and typed text).
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (std::find(items.begin(), items.end(), it.key()) == items.end()) {
            // The card is detached, taken out and hidden at once, but deleted later. A card whose
            // own control set off this change is therefore not destroyed while its handler still
            // runs.
            it.value()->detach();
            m_cardsLayout->removeWidget(it.value());
            it.value()->hide();
            it.value()->deleteLater();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    const std::vector<CartLine> lines = m_cart->lines();
    for (size_t i = 0; i < items.size(); ++i) {
        const CartItem* item = items[i];
        CartItemCard* card = m_cards.value(item);
        if (!card) {
            card = new CartItemCard(
                *m_cart, item, [this, item] { spawn(this, editDiscount(item)); },
                [this, item] { spawn(this, changeBatch(item)); });
            m_cards.insert(item, card);
        }
        // A card is moved only when its position differs from its item's index, so cards that are
        // already in place are left alone.
        if (m_cardsLayout->indexOf(card) != int(i)) {
            m_cardsLayout->removeWidget(card);
            m_cardsLayout->insertWidget(int(i), card);
        }
        // Lines are filtered by item, so each card receives only the lines that belong to its own
        // item, however many there are.
        std::vector<CartLine> own;
        for (const CartLine& line : lines) {
            if (line.item == item)
                own.push_back(line);
        }
        card->refresh(own);
    }
    m_emptyHint->setVisible(items.empty());
    orderTabs();
}

void NewBillScreen::orderTabs() {
    // Widgets join the focus chain as they are made: the result tiles and the cards, made after the
    // checkout, would otherwise come last, also where the focus goes on from a card that went.
    ReadingOrder::apply(this);
}

// The count reads "1 medicine" for one item and, for example, "3 medicines" for three. The GST
// line sums CGST, SGST and IGST and is shown only when the shop has a non-empty GSTIN.
void NewBillScreen::refreshCheckout() {
    m_customer->refresh();
    m_payment->refresh(m_wide);
    m_totals->refresh();
    const GstTotals t = m_cart->totals();
    const auto count = qint64(m_cart->items().size());
    m_bottomCount->setText(QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("medicine")
                                                                             : QStringLiteral("medicines")));
    m_bottomTotal->setText(Inr::format(t.total));
    const std::optional<ShopProfile>& shop = m_cart->shop();
    const bool gst = shop && shop->gstin && !shop->gstin->isEmpty();
    m_bottomGst->setText(QStringLiteral("incl. GST ") + Inr::format(t.cgst + t.sgst + t.igst));
    m_bottomGst->setVisible(gst);
    m_paySwitch->setSelected(m_cart->fields().paymentMode);
    // An empty cart reports no problem, so a fresh bill opens without an error message.
    const std::optional<QString> problem = m_cart->isEmpty() ? std::nullopt : m_cart->problem();
    m_problem->setText(problem.value_or(QString()));
    m_problem->setVisible(problem.has_value());
    refreshCreateButton();
}

// Does nothing until the ready page has built its results layout. Every old tile is deleted before
// the new list is built.
void NewBillScreen::refreshResults() {
    if (!m_resultsLayout)
        return;
    while (QLayoutItem* old = m_resultsLayout->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const QString text = m_search->text().trimmed();
    m_results->setVisible(!text.isEmpty());
    if (text.isEmpty() || !m_services.stock)
        return;
    const QList<ProductStock> found = m_services.stock->saleMatches(text);
    if (found.isEmpty()) {
        auto* none = new PlainLabel(QStringLiteral("No medicine matches."),
                                    AppTheme::body(AppTheme::muted, 13.5, 500));
        none->setObjectName(QStringLiteral("noMatches"));
        none->setContentsMargins(4, 4, 4, 4);
        m_resultsLayout->addWidget(none);
        return;
    }
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QDateTime now = clockOf(m_services).now();
    for (const ProductStock& product : found) {
        auto* tile = new SaleResultTile(product, now);
        connect(tile, &QAbstractButton::clicked, this,
                [this, id = product.productId(), name = product.name()] { spawn(this, add(id, name)); });
        rows->addWidget(tile);
    }
    auto* card = new BillingCard(list, QMargins(0, 4, 0, 4));
    card->setObjectName(QStringLiteral("resultsCard"));
    m_resultsLayout->addWidget(card);
    orderTabs();
}

// Asks for at most two name matches, which is enough to tell one match from several. With one
// match it is added; with none the user is told; with two or more nothing happens and the visible
// list is left for the user to pick from.
void NewBillScreen::onSubmitted() {
    const QString text = m_search->text().trimmed();
    if (text.isEmpty() || !m_services.stock)
        return;
    if (const std::optional<ProductStock> product = m_services.stock->productByBarcode(text)) {
        spawn(this, add(product->productId(), product->name()));
        return;
    }
    const QList<ProductStock> found = m_services.stock->saleMatches(text, 2);
    if (found.size() == 1)
        spawn(this, add(found.front().productId(), found.front().name()));
    else if (found.isEmpty())
        tell(QStringLiteral("No medicine matches \"%1\".").arg(text));
}

// The search is cleared whatever the outcome. Every outcome except added is reported by the
// medicine's name, and the focus then returns to the search for the next scan.
QCoro::Task<> NewBillScreen::add(QString productId, QString name) {
    QPointer<NewBillScreen> self(this);
    const AddOutcome outcome = co_await m_cart->addProduct(productId);
    if (!self)
        co_return;
    m_search->clear();
    switch (outcome) {
    case AddOutcome::added:
        break;
    case AddOutcome::outOfStock:
        tell(name + QStringLiteral(" is out of stock."));
        break;
    case AddOutcome::onlyExpired:
        tell(QStringLiteral("Only expired stock of %1 is left - it can't be sold.").arg(name));
        break;
    case AddOutcome::notFound:
        tell(name + QStringLiteral(" is no longer in your inventory."));
        break;
    }
    m_search->setFocus();
}

// The current message is hidden first, so the new one replaces it. Nothing is shown when the
// screen has no message bars above it.
void NewBillScreen::tell(const QString& text) {
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->hideCurrent();
        bars->show(text);
    }
}

// An existing bill and a new bill are asked about in different words, because discarding means
// different things for each.
QCoro::Task<bool> NewBillScreen::confirmDiscard() {
    if (m_bill) {
        co_return co_await confirmDialog(this, QStringLiteral("Discard your changes?"),
                                         QStringLiteral("The bill stays as it was."),
                                         QStringLiteral("Discard"), QStringLiteral("Keep"), true);
    }
    co_return co_await confirmDialog(this, QStringLiteral("Discard this bill?"),
                                     QStringLiteral("The medicines added to it will be removed."),
                                     QStringLiteral("Discard"), QStringLiteral("Keep"), true);
}

// The payment and customer sections keep typed text of their own, so they are cleared separately
// from the cart.
void NewBillScreen::clearBill() {
    m_cart->reset();
    m_search->clear();
    m_payment->setReceivedText(QString());
    m_customer->clear();
    // The next bill starts at the top of both columns, with the customer in sight.
    for (QScrollArea* column : {m_leftScroll, m_rightScroll})
        if (column)
            column->verticalScrollBar()->setValue(0);
}

// The checks run in a fixed order: once leave has confirmed, the answer is always yes; during a
// save it is always no; an empty cart or an unready gate lets the screen go at once. Otherwise the
// question runs asynchronously, the answer now is no, and leave pops the route itself.
bool NewBillScreen::mayPop() {
    if (m_leaving)
        return true;
    // Leaving is held back while a bill is being saved.
    if (m_saving)
        return false;
    if (m_cart->isEmpty() || m_gate != Gate::ready)
        return true;
    spawn(this, leave());
    return false;
}

QCoro::Task<> NewBillScreen::leave() {
    QPointer<NewBillScreen> self(this);
    const bool discard = co_await confirmDiscard();
    if (!self || !discard)
        co_return;
    clearBill();
    // Set before popRoute, so any later call to mayPop answers true at once.
    m_leaving = true;
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
}

// Waits for the shop settings form to close and then rereads the shop, so the banner reflects any
// edits. Does nothing when the services have no screen registry.
QCoro::Task<> NewBillScreen::openShopSettings() {
    QPointer<NewBillScreen> self(this);
    if (!m_services.screens)
        co_return;
    co_await AdaptiveLayout::open(this, m_services.screens->create(ScreenId::ShopSettings),
                                  AdaptiveLayout::kFormWidth);
    if (self)
        co_await self->reloadShop();
}

// Unlike checkOnline, this leaves the gate unchanged and silently keeps the old shop when there is
// no token or the request fails.
QCoro::Task<> NewBillScreen::reloadShop() {
    QPointer<NewBillScreen> self(this);
    const std::optional<QString> token = m_services.auth ? m_services.auth->token() : std::nullopt;
    if (!token || token->isEmpty())
        co_return;
    ApiOutcome<ShopProfile> answer = co_await api().shop();
    if (self && answer.value)
        m_cart->setShop(*answer.value);
}

QCoro::Task<> NewBillScreen::changeBatch(const CartItem* item) {
    QPointer<NewBillScreen> self(this);
    if (!cardOf(item))
        co_return;
    const QDateTime now = clockOf(m_services).now();
    // The sheet may take at most 70% of the window's height; for example, an 800 px window gives
    // 560 px.
    const int maxHeight = int(window()->height() * 0.7);
    auto* sheet =
        new BatchChoiceSheet(item->name, m_cart->batchesOf(item), item->pinnedBatchId, now, maxHeight);
    const std::optional<QString> chosen = co_await BottomSheet::open<QString>(this, sheet);
    // The item may have been removed while the sheet was open.
    if (!self || !chosen || !cardOf(item))
        co_return;
    const QString id = *chosen;
    // An empty id from the sheet clears the pin; any other id pins that batch.
    m_cart->pinBatch(item, id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

QCoro::Task<> NewBillScreen::editDiscount(const CartItem* item) {
    QPointer<NewBillScreen> self(this);
    if (!cardOf(item))
        co_return;
    // discountBp counts hundredths of a percent, so 1250 stands for 12.5%. A zero discount opens
    // the dialog with an empty field, and any other value is shown without the % sign.
    const QString initial =
        item->discountBp == 0 ? QString() : Inr::percent(item->discountBp).remove(QLatin1Char('%'));
    // The dialog accepts only text that basisPointsFromText can read; the same parse runs again
    // after the dialog to get the value.
    NumberDialog::Validator check = [](const QString& typed) -> std::optional<QString> {
        if (!Money::basisPointsFromText(typed))
            return QStringLiteral("Enter 0 to 100");
        return std::nullopt;
    };
    const std::optional<QString> text =
        co_await NumberDialog::ask(this, QStringLiteral("Discount % on MRP"), initial, std::move(check));
    // The card is looked up again because the item may have been removed while the dialog was
    // open.
    if (!self || !text || !cardOf(item))
        co_return;
    if (const std::optional<qint64> bp = Money::basisPointsFromText(*text))
        m_cart->setDiscount(item, static_cast<int>(*bp));
}
