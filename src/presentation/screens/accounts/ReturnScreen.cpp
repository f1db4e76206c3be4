/*
 * Builds the return page for either a sale bill or a supplier purchase, keeps a ReturnDraft of how
 * many of each line come back, and sends it to the server as a credit or debit note. The minus and
 * plus steps and "Return all" each change the draft, tell the list model, and then call
 * refreshTotals. That call recomputes the totals card and the save button's text and state. submit
 * posts the draft with an id fixed for this screen. On success it starts a sync and stock reload
 * that outlive the screen, then puts the note's detail page in place of this one.
 */
#include "presentation/screens/accounts/ReturnScreen.h"

#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/AmountsCard.h"
#include "presentation/screens/accounts/ReturnLineDelegate.h"
#include "presentation/screens/accounts/ReturnLinesModel.h"
#include "presentation/screens/accounts/ScrollingColumn.h"
#include "presentation/screens/billing/AccountScreenRequests.h"
#include "presentation/screens/billing/AmountRow.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/billing/SignedInr.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/RowListView.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include <exception>

namespace {

// A bill takes precedence over a purchase, matching the constructor, which drops the purchase
// whenever a bill is given.
ReturnDraft draftOf(const std::optional<Purchase>& purchase, const std::optional<Bill>& bill) {
    if (bill)
        return ReturnDraft::forBill(*bill);
    if (purchase)
        return ReturnDraft::forPurchase(*purchase);
    return ReturnDraft(false, QString(), false);
}

QString defaultRefund(const std::optional<Bill>& bill) {
    // Non-credit bills start with their own payment mode's name as the refund choice; credit bills
    // and purchases start with "credit". In moneyBack, the pill whose key equals this starts
    // selected.
    if (bill && bill->paymentMode != PaymentMode::Credit)
        return bill->paymentMode.name();
    return QStringLiteral("credit");
}

// A sync, then a stock reload whether or not the sync went through; runs on after the screen.
QCoro::Task<> settleReturn(QPointer<SyncEngine> sync, QPointer<MedicineProvider> stock) {
    // Either object may be gone by the time this runs. A failed sync is logged and swallowed, so
    // the stock reload still happens.
    if (sync) {
        try {
            co_await sync->syncNow();
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[Sync] after a return: ") + QString::fromUtf8(e.what());
        }
    }
    if (stock)
        co_await stock->load();
}

} // namespace

ReturnScreen::ReturnScreen(std::optional<Purchase> purchase, std::optional<Bill> bill, AccountingApi& api,
                           AuthService& auth, ScreenRegistry& screens, SyncEngine* sync,
                           MedicineProvider* stock, QWidget* parent)
    : QWidget(parent)
    , m_bill(std::move(bill))
    , m_purchase(m_bill ? std::nullopt : std::move(purchase))
    , m_api(api)
    , m_auth(auth)
    , m_screens(screens)
    , m_sync(sync)
    , m_stock(stock)
    , m_draft(draftOf(m_purchase, m_bill))
    , m_refund(defaultRefund(m_bill))
    , m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_model(new ReturnLinesModel(m_draft, this)) {
    setObjectName(QStringLiteral("returnScreen"));
    const bool sale = m_draft.isSale();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new AppBar(sale ? QStringLiteral("Sale return") : QStringLiteral("Return to supplier")));
    const ScrollingColumn body = ScrollingColumn::make(760, QMargins(16, 8, 16, 32));
    body.scroll->setObjectName(QStringLiteral("returnScroll"));
    QVBoxLayout* column = body.column;
    layout->addWidget(body.scroll, 1);

    QString intro;
    if (m_bill) {
        intro = QStringLiteral("Items returned against ") + m_bill->invoiceNo;
        if (m_bill->customerName && !m_bill->customerName->trimmed().isEmpty())
            intro += QStringLiteral(" (") + *m_bill->customerName + QStringLiteral(")");
        intro += QStringLiteral(". They go back into stock and a credit note reverses the GST.");
    } else if (m_purchase) {
        intro =
            QStringLiteral("Goods sent back to ") + m_purchase->supplierName +
            QStringLiteral(" from invoice ") + m_purchase->supplierInvoiceNo +
            QStringLiteral(". They leave stock and a debit note reverses the input GST. Free goods are not "
                           "returned here.");
    }
    auto* introText = new PlainLabel(intro, AppTheme::body(AppTheme::ink, 14, 600));
    introText->setObjectName(QStringLiteral("returnIntro"));
    introText->setWordWrap(true);
    auto* introCard = new BillingCard(introText);
    introCard->setObjectName(QStringLiteral("returnIntroCard"));
    column->addWidget(introCard);

    auto* heading = new QHBoxLayout;
    heading->addWidget(new BillingSectionLabel(QStringLiteral("Items")), 1);
    auto* all = new QPushButton(QStringLiteral("Return all"));
    all->setObjectName(QStringLiteral("returnAll"));
    all->setFlat(true);
    all->setCursor(Qt::PointingHandCursor);
    all->setStyleSheet(QStringLiteral(
        "QPushButton { color: palette(link); font-weight: 700; border: none; padding: 6px 8px; }"));
    connect(all, &QPushButton::clicked, this, &ReturnScreen::returnAll);
    heading->addWidget(all, 0, Qt::AlignBottom);
    column->addLayout(heading);

    // When no line is left to return, no list view or delegate is built; only the message appears.
    if (m_draft.lines().isEmpty()) {
        auto* none = new PlainLabel(QStringLiteral("Everything on it has already been returned."),
                                    AppTheme::body(AppTheme::muted, 14));
        none->setObjectName(QStringLiteral("nothingLeft"));
        none->setWordWrap(true);
        column->addWidget(none);
    } else {
        // Every row's height at once, so the page scrolls as one; only the rows in sight are painted.
        // The keyboard steps through the rows' minus and plus buttons (RowButtons).
        auto* lines = new RowListView;
        m_view = lines;
        m_view->setObjectName(QStringLiteral("returnLines"));
        m_view->setModel(m_model);
        m_delegate = new ReturnLineDelegate(*m_model, sale, m_view);
        m_view->setItemDelegate(m_delegate);
        m_view->setUniformItemSizes(true);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setSelectionMode(QAbstractItemView::NoSelection);
        lines->setClicksOpenRows(false);
        connect(lines, &RowListView::buttonPressed, this,
                [this](int row, int button) { step(row, button == ReturnLineDelegate::less ? -1 : 1); });
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
        m_view->viewport()->setAutoFillBackground(false);
        // Example: 3 lines give 3 × 76 = 228 px. The whole list is laid out inside the outer
        // scroll area, which relies on the delegate's fixed row height.
        m_view->setFixedHeight(int(m_draft.lines().size()) *
                               (ReturnLineDelegate::kCardHeight + ReturnLineDelegate::kGap));
        connect(m_delegate, &ReturnLineDelegate::stepped, this, &ReturnScreen::step);
        column->addWidget(m_view);
    }

    if (sale)
        column->addWidget(moneyBack());

    m_reason = new QLineEdit;
    m_reason->setObjectName(QStringLiteral("returnReason"));
    m_reason->setPlaceholderText(QStringLiteral("Reason (optional)"));
    m_reason->setAccessibleName(QStringLiteral("Reason (optional)"));
    m_reason->setMaxLength(kReasonLimit);
    m_reason->setMinimumHeight(44);
    column->addSpacing(16);
    column->addWidget(m_reason);

    column->addWidget(new BillingSectionLabel(QStringLiteral("Total")));
    column->addWidget(totalsCard());
    column->addSpacing(16);
    m_save = new PrimaryButton(
        QString(), [this] { spawn(this, submit()); }, std::nullopt, true);
    m_save->setObjectName(QStringLiteral("makeNote"));
    m_save->setMinimumHeight(50);
    column->addWidget(m_save);
    column->addStretch(1);
    // Must run after totalsCard and m_save exist, because it writes to both.
    refreshTotals();
}

ReturnScreen::~ReturnScreen() = default;

QWidget* ReturnScreen::moneyBack() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("moneyBack"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new BillingSectionLabel(QStringLiteral("Money back")));
    if (m_bill->paymentMode == PaymentMode::Credit) {
        auto* credit =
            new PlainLabel(QStringLiteral("A credit bill: the amount comes off the customer’s account."),
                           AppTheme::body(AppTheme::muted, 14));
        credit->setObjectName(QStringLiteral("creditBill"));
        credit->setWordWrap(true);
        column->addWidget(credit);
        return box;
    }
    QList<std::pair<QString, QString>> modes{{QStringLiteral("cash"), QStringLiteral("Cash refund")},
                                             {QStringLiteral("upi"), QStringLiteral("UPI refund")},
                                             {QStringLiteral("card"), QStringLiteral("Card refund")},
                                             {QStringLiteral("bank"), QStringLiteral("Bank refund")}};
    // "Adjust in account" is offered only when the bill names a party.
    if (m_bill->partyId && !m_bill->partyId->isEmpty())
        modes.append({QStringLiteral("credit"), QStringLiteral("Adjust in account")});
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const auto& [key, label] : modes) {
        // Each pill's lambda gets its own copy of the key, so each press selects that pill's mode.
        auto* pill = new AccountsPill(label, key == m_refund, [this, key = key] { setRefund(key); });
        pill->setObjectName(QStringLiteral("refund ") + key);
        row->addWidget(pill);
        m_pills.append({key, pill});
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

QWidget* ReturnScreen::totalsCard() {
    const QString totalLabel =
        m_draft.isSale() ? QStringLiteral("Credit note total") : QStringLiteral("Debit note total");
    auto* card = new AmountsCard({{QStringLiteral("Taxable value"), QString()},
                                  {QStringLiteral("GST reversed"), QString()},
                                  {QStringLiteral("Round off"), QString()}},
                                 totalLabel, QString());
    card->setObjectName(QStringLiteral("returnTotals"));
    card->addFootnote(new PlainLabel(QStringLiteral("The server works out the final amounts."),
                                     AppTheme::body(AppTheme::muted, 12)));
    // The rows are found by their labels, which must match the labels passed to the card above.
    // The total row is found by totalLabel.
    m_taxable = card->row(QStringLiteral("Taxable value"));
    m_gst = card->row(QStringLiteral("GST reversed"));
    m_roundOff = card->row(QStringLiteral("Round off"));
    m_total = card->row(totalLabel);
    return card;
}

void ReturnScreen::refreshTotals() {
    const GstTotals totals = m_draft.totals();
    m_taxable->setValue(Inr::format(totals.taxable));
    // One figure for all GST reversed. Example: CGST 9.00 + SGST 9.00 + IGST 0 shows 18.00.
    m_gst->setValue(Inr::format(totals.cgst + totals.sgst + totals.igst));
    m_roundOff->setValue(signedInr(totals.roundOff));
    // The round-off row is hidden when it is zero.
    m_roundOff->setVisible(totals.roundOff != 0);
    m_total->setValue(Inr::format(totals.total));
    const QString word = m_draft.isSale() ? QStringLiteral("credit note") : QStringLiteral("debit note");
    m_save->setText(m_busy ? QStringLiteral("Saving…") : QStringLiteral("Make ") + word);
    // Disabled while a save is pending or while no quantity is chosen.
    m_save->setEnabled(!m_busy && !m_draft.isEmpty());
}

void ReturnScreen::step(int line, int delta) {
    if (line < 0 || line >= m_draft.lines().size())
        return;
    // The new quantity is the old one plus the step. The delegate offers only live buttons, so
    // steps arrive only inside 0..maxQty.
    m_draft.setQty(line, m_draft.lines().at(line).qty + delta);
    m_model->lineChanged(line);
    refreshTotals();
}

void ReturnScreen::returnAll() {
    m_draft.all();
    m_model->allChanged();
    refreshTotals();
}

void ReturnScreen::setRefund(const QString& mode) {
    m_refund = mode;
    for (const auto& [key, pill] : m_pills)
        pill->setSelected(key == mode);
}

void ReturnScreen::toast(const QString& text) {
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->hideCurrent();
        bars->show(text);
    }
}

QCoro::Task<> ReturnScreen::submit() {
    if (m_draft.isEmpty()) {
        toast(QStringLiteral("Choose how many of each item come back."));
        co_return;
    }
    // m_busy stops a second request from starting while one is pending.
    if (!m_auth.isLoggedIn() || m_busy)
        co_return;
    // The screen can be closed during the await. Everything needed afterwards is held in guarded
    // pointers, and self being null ends the coroutine without touching members.
    const QPointer<ReturnScreen> self(this);
    const QPointer<SyncEngine> sync = m_sync;
    const QPointer<MedicineProvider> stock = m_stock;
    const bool sale = m_draft.isSale();
    m_busy = true;
    refreshTotals();
    // Only sales carry a refund mode; supplier returns send none.
    const std::optional<QString> refund = sale ? std::optional<QString>(m_refund) : std::nullopt;
    // m_id is made once per screen, so every tap sends the same id. The no-connection message
    // below relies on this.
    Json body = m_draft.body(m_auth.deviceId(), m_id, m_reason->text(), refund);
    DocResult<ReturnNote> answer = co_await m_api.createReturn(std::move(body), sale);
    if (!self)
        co_return;
    m_busy = false;
    refreshTotals();
    if (!answer.value) {
        // A status of 0 is taken to mean no answer came back. Other failures show the server's
        // message or a general one.
        if (answer.status == 0)
            toast(QStringLiteral(
                "Couldn't reach the server, so the return is not confirmed. Tap the button again "
                "- it won't be made twice."));
        else
            toast(answer.message.value_or(QStringLiteral("Could not make the return.")));
        co_return;
    }
    // The follow-up is parented to the sync engine, or to the stock provider if there is none, so
    // it runs on after this screen is replaced.
    spawn(sync ? static_cast<QObject*>(sync.data()) : stock.data(), settleReturn(sync, stock));
    NoteDetailRequest request;
    request.isCredit = sale;
    request.justSaved = true;
    request.note = std::move(*answer.value);
    request.api = &m_api;
    QWidget* page = m_screens.create(ScreenId::NoteDetail, QVariant::fromValue(request));
    Navigator* nav = Navigator::of(this);
    // With no navigator the new page would have no owner, so it is deleted here.
    if (!nav) {
        delete page;
        co_return;
    }
    // Replaces this screen with the note's detail page rather than pushing on top of the spent
    // return form.
    spawn(nav, nav->pushReplacement(AdaptiveLayout::route(this, page)));
}
