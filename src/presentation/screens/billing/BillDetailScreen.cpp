/*
 * Shows one bill in a stacked body that switches between a spinner page, the scrolling bill page
 * and a notice for a failed fetch. rebuild is the one place that turns m_bill, m_loading,
 * m_failure, m_busy and m_justCreated into widgets; load and the actions change that state and
 * call it. The bill page, its action tiles, pay button and overflow menu are rebuilt from scratch
 * each time, and setBusy disables them while a task runs. A bill that came with the request is
 * drawn at once; otherwise the first show fetches it.
 */
#include "presentation/screens/billing/BillDetailScreen.h"

#include "core/Spawn.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/billing/AccountScreenRequests.h"
#include "presentation/screens/billing/ActionTiles.h"
#include "presentation/screens/billing/BillDetailContent.h"
#include "presentation/screens/billing/BillingOfflineNotice.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/billing/InvoiceActions.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PrimaryButton.h"
#include "services/AuthService.h"
#include "services/BillingApi.h"
#include "services/invoice/InvoiceShare.h"
#include "theme/AppTheme.h"

#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

BillDetailScreen::BillDetailScreen(AppServices& services, BillDetailRequest request, DatabaseHelper& db,
                                   PlatformSeams seams, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_db(db)
    , m_bill(std::move(request.bill))
    , m_billId(std::move(request.billId))
    , m_justCreated(request.justCreated)
    , m_replayed(request.replayed)
    , m_seams(std::move(seams)) {
    setObjectName(QStringLiteral("billDetailScreen"));
    // The same instance serves every print, save, share and WhatsApp task of this screen.
    m_invoice = std::make_unique<InvoiceActions>(m_seams);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("moreActionsMenu"));
    // The menu opens just below the button's bottom-left corner.
    m_menuButton = new IconButton(Glyph::MoreVert, QStringLiteral("More actions"), [this] {
        m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });
    m_menuButton->setObjectName(QStringLiteral("moreActions"));
    m_appBar = new AppBar(QStringLiteral("Bill"), {m_menuButton});
    m_appBar->setObjectName(QStringLiteral("billAppBar"));

    m_body = new QStackedWidget;
    m_spinner = new QWidget;
    auto* spinLayout = new QVBoxLayout(m_spinner);
    auto* spin = new QProgressBar;
    spin->setObjectName(QStringLiteral("loadingSpinner"));
    // A 0..0 range makes the bar run as an indeterminate spinner.
    spin->setRange(0, 0);
    spin->setTextVisible(false);
    spin->setFixedSize(160, 4);
    spinLayout->addWidget(spin, 0, Qt::AlignCenter);
    // The spinner is page 0 and the bill page 1; rebuild switches to the bill page by that index.
    m_body->addWidget(m_spinner);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    m_busyBar = new QProgressBar;
    m_busyBar->setObjectName(QStringLiteral("busyBar"));
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(3);
    m_busyBar->setVisible(false);
    pageLayout->addWidget(m_busyBar);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("billScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    pageLayout->addWidget(m_scroll, 1);
    m_body->addWidget(page);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);
    // Draws the bill from the request at once, or the spinner when only an id came.
    rebuild();
}

BillDetailScreen::~BillDetailScreen() = default;

QString BillDetailScreen::title() const {
    return m_appBar->title();
}

void BillDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // m_started makes the start-up work run once, not on every later show.
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        if (m_replayed)
            toast(QStringLiteral("This bill had already been saved - no second bill was made."));
        // Only fetched when no bill came with the request; a bill given up front is not refreshed
        // here.
        if (!m_bill)
            spawn(this, load());
    });
}

void BillDetailScreen::toast(const QString& text) {
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->hideCurrent();
        bars->show(text);
    }
}

QCoro::Task<> BillDetailScreen::load() {
    if (!m_services.auth || !m_services.auth->token())
        co_return;
    // m_billId wins over the shown bill's id; with neither, nothing is fetched.
    const QString id = !m_billId.isEmpty() ? m_billId : (m_bill ? m_bill->id : QString());
    if (id.isEmpty())
        co_return;
    const QPointer<BillDetailScreen> self(this);
    // With a bill already shown, the rebuild keeps the bill page; the spinner appears only when
    // there is no bill.
    m_loading = true;
    rebuild();
    ApiOutcome<Bill> answer = co_await m_services.billing->get(id);
    if (!self)
        co_return;
    m_loading = false;
    // A failed reload over a shown bill keeps that bill on screen: m_failure is only drawn when
    // m_bill is empty.
    if (answer.value) {
        m_bill = std::move(answer.value);
        m_failure.reset();
    } else {
        m_failure = std::move(answer);
    }
    rebuild();
}

void BillDetailScreen::rebuild() {
    m_appBar->setTitle(m_bill ? m_bill->invoiceNo : QStringLiteral("Bill"));
    m_menuButton->setVisible(m_bill.has_value());
    // Any earlier notice leaves the stack before the new state is drawn, so retries do not pile
    // notices up.
    if (m_notice) {
        m_body->removeWidget(m_notice);
        m_notice->deleteLater();
    }
    if (m_bill) {
        // Cleared before actionsBlock sets them again, since the old tiles and button go with the
        // old content.
        m_tiles = nullptr;
        m_payButton = nullptr;
        const Bill& bill = *m_bill;
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("billContent"));
        auto* outer = new QHBoxLayout(content);
        outer->setContentsMargins(16, 8, 16, 32);
        auto* columnBox = new QWidget;
        // The column is capped at kContentWidth and centred by the stretches on both sides.
        columnBox->setMaximumWidth(kContentWidth);
        auto* column = new QVBoxLayout(columnBox);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        outer->addStretch(0);
        outer->addWidget(columnBox, 1);
        outer->addStretch(0);
        // The banner tells of the save just made; once the bill is cancelled it is no longer true.
        // Right after a save the page opens on the banner's "New bill": Return goes on to the next bill.
        setFocusProxy(nullptr);
        // The proxy was cleared just above, so once the banner is gone, as on a cancelled bill,
        // focus no longer goes to its button.
        if (m_justCreated && !bill.isCancelled()) {
            QWidget* banner = BillDetailContent::savedBanner([this] { newBill(); });
            column->addWidget(banner);
            column->addSpacing(12);
            setFocusProxy(banner->findChild<QPushButton*>(QStringLiteral("newBillButton")));
        }
        column->addWidget(BillDetailContent::headerCard(bill));
        column->addSpacing(12);
        column->addWidget(actionsBlock(bill));
        if (bill.isCancelled()) {
            column->addSpacing(12);
            column->addWidget(BillDetailContent::cancelledCard(bill));
        }
        if (!bill.returns.isEmpty()) {
            column->addWidget(new BillingSectionLabel(QStringLiteral("Returns")));
            column->addWidget(BillDetailContent::returnsCard(bill, [this](const NoteRef& note) {
                QWidget* page = m_services.screens->create(
                    ScreenId::NoteDetail,
                    QVariant::fromValue(NoteDetailRequest{note.id, true, false, std::nullopt, nullptr}));
                spawn(this, AdaptiveLayout::open(this, page));
            }));
        }
        if (QWidget* customer = BillDetailContent::customerCard(bill)) {
            column->addWidget(new BillingSectionLabel(QStringLiteral("Customer")));
            column->addWidget(customer);
        }
        column->addWidget(new BillingSectionLabel(QStringLiteral("Items (%1)").arg(bill.items.size())));
        column->addWidget(BillDetailContent::itemsCard(bill));
        column->addWidget(new BillingSectionLabel(QStringLiteral("Totals")));
        column->addWidget(BillDetailContent::totalsCard(bill));
        column->addStretch(1);
        // The scroll position is read before the old content is deleted and set again after, so a
        // rebuild scrolled to 300 stays at 300 when the new content is tall enough; the first
        // build starts at 0.
        const int scroll = m_content ? m_scroll->verticalScrollBar()->value() : 0;
        // takeWidget hands back the old content, deleted at once so only the new page remains.
        delete m_scroll->takeWidget();
        m_scroll->setWidget(content);
        m_content = content;
        m_scroll->verticalScrollBar()->setValue(scroll);
        fillMenu();
        // Reapplies the remembered busy state to the new tiles and button.
        setBusy(m_busy);
        m_body->setCurrentIndex(1);
        Navigator::contentArrived(this);
        return;
    }
    if (!m_loading && m_failure) {
        // Status 0 gives the offline wording; the retry button reloads.
        const bool offline = m_failure->status == 0;
        m_notice = new BillingOfflineNotice([this] { spawn(this, load()); }, offline, m_failure->message);
        m_notice->setObjectName(QStringLiteral("offlineNotice"));
        m_body->addWidget(m_notice);
        m_body->setCurrentWidget(m_notice);
        Navigator::contentArrived(this);
        return;
    }
    // No bill and no finished failure: the spinner, which covers a load still in flight.
    m_body->setCurrentWidget(m_spinner);
}

// Print and Share PDF always appear; WhatsApp only when the customer's phone gives a WhatsApp
// number, Return only when the bill allows it. Each tile starts its task with spawn on this
// screen.
QWidget* BillDetailScreen::actionsBlock(const Bill& bill) {
    QList<ActionTile*> tiles;
    auto tile = [this, &tiles](Glyph icon, const QString& label, const QString& spoken, const QString& name,
                               std::function<QCoro::Task<>()> action) {
        auto* t = new ActionTile(icon, label, spoken, [this, action] { spawn(this, action()); });
        t->setObjectName(name);
        tiles << t;
    };
    tile(Glyph::Print, QStringLiteral("Print"), {}, QStringLiteral("printTile"), [this] { return print(); });
    if (InvoiceShare::whatsAppNumber(bill.customerPhone))
        tile(Glyph::Chat, QStringLiteral("WhatsApp"), QStringLiteral("WhatsApp customer"),
             QStringLiteral("whatsAppTile"), [this] { return whatsApp(); });
    tile(Glyph::Share, QStringLiteral("Share PDF"), {}, QStringLiteral("shareTile"),
         [this] { return share(); });
    if (bill.canReturn())
        tile(Glyph::AssignmentReturn, QStringLiteral("Return"), QStringLiteral("Return items"),
             QStringLiteral("returnTile"), [this] { return returnItems(); });
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("actionsBlock"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_tiles = new ActionTiles(tiles);
    column->addWidget(m_tiles);
    // The pay button needs both an open balance and a party to pay against.
    if (bill.hasBalance() && bill.partyId) {
        auto* pay = new PrimaryButton(
            QStringLiteral("Mark as paid"), [this] { spawn(this, markPaid()); }, Glyph::Payments, true);
        pay->setObjectName(QStringLiteral("markPaidButton"));
        column->addWidget(pay);
        m_payButton = pay;
    }
    return block;
}

void BillDetailScreen::fillMenu() {
    m_menu->clear();
    if (!m_bill)
        return;
    const Bill& bill = *m_bill;
    // Each key is set as both the action's object name and its data.
    auto item = [this](const QString& key, const QString& text, std::function<QCoro::Task<>()> action) {
        QAction* a = m_menu->addAction(text);
        a->setObjectName(key);
        a->setData(key);
        connect(a, &QAction::triggered, this, [this, action] { spawn(this, action()); });
    };
    // Save PDF is always offered; edit, paid and cancel are held back on a cancelled bill.
    item(QStringLiteral("save"), QStringLiteral("Save PDF"), [this] { return save(); });
    if (!bill.isCancelled() && bill.canEdit())
        item(QStringLiteral("edit"), QStringLiteral("Edit bill"), [this] { return edit(); });
    if (!bill.isCancelled() && bill.hasBalance() && bill.partyId)
        item(QStringLiteral("paid"), QStringLiteral("Mark as paid"), [this] { return markPaid(); });
    if (!bill.isCancelled())
        item(QStringLiteral("cancel"), QStringLiteral("Cancel bill"), [this] { return cancel(); });
}

void BillDetailScreen::setBusy(bool busy) {
    // Remembered so rebuild can apply it to the tiles and pay button it makes next.
    m_busy = busy;
    m_busyBar->setVisible(busy);
    if (m_tiles) {
        for (ActionTile* tile : m_tiles->tiles())
            tile->setEnabled(!busy);
    }
    if (m_payButton)
        m_payButton->setEnabled(!busy);
    m_menuButton->setEnabled(!busy);
    m_menu->setEnabled(!busy);
}

void BillDetailScreen::newBill() {
    // Closes this route with kNewBillResult; without a navigator above, nothing happens.
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, kNewBillResult);
}
