// The actions of the party page: the documents behind ledger entries, cancelling a payment, deleting the
// party, the payment and party forms, and the ledger statement.
#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/PartyDetailScreen.h"
#include "presentation/screens/accounts/PartyFormScreen.h"
#include "presentation/screens/accounts/PaymentScreen.h"
#include "presentation/screens/billing/BillDetailRequest.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kReasonLimit = 255;

// The question before a payment is cancelled, with the optional reason; `reason` follows the field.
DialogCard* cancelPaymentCard(const LedgerEntry& entry, const std::shared_ptr<QString>& reason) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    const QString text =
        QStringLiteral("%1, %2 on %3 will be taken out of the account. Record it again if the "
                       "amount was wrong.")
            .arg(entry.description, Inr::format(entry.debitPaise + entry.creditPaise),
                 entry.date.date().toString(QStringLiteral("dd MMM yyyy")));
    auto* message = new PlainLabel(text, {});
    message->setObjectName(QStringLiteral("cancelPaymentText"));
    message->setFont(AppTheme::bodyFont(14, 500));
    message->setWordWrap(true);
    column->addWidget(message);
    auto* field = new LabeledField(QStringLiteral("Reason (optional)"), QString());
    field->setObjectName(QStringLiteral("cancelReason"));
    field->setMaxLength(kReasonLimit);
    QObject::connect(field->lineEdit(), &QLineEdit::textChanged, body,
                     [reason](const QString& typed) { *reason = typed; });
    column->addWidget(field);
    auto* card = new DialogCard(QStringLiteral("Cancel this payment?"), body);
    card->setObjectName(QStringLiteral("cancelPaymentDialog"));
    QPushButton* keep = card->addButton(QStringLiteral("Keep"), false);
    keep->setObjectName(QStringLiteral("keepPayment"));
    card->addButton(QStringLiteral("Cancel payment"), true, DialogCard::Danger)
        ->setObjectName(QStringLiteral("confirmCancelPayment"));
    card->setDefaultButton(keep);
    return card;
}

} // namespace

void PartyDetailScreen::toast(const QString& text) {
    if (MessageBars* bars = MessageBars::of(this)) {
        bars->hideCurrent();
        bars->show(text);
    }
}

// Ignores an index outside the current ledger. A sale opens the bill page and a purchase opens the
// purchase page, both through the screen registry. Either return type opens a note page, flagged
// true only for sale_return. Any other entry type is handled as a payment and goes to
// cancelPayment instead.
QCoro::Task<> PartyDetailScreen::openEntry(int index) {
    if (!m_ledger || index < 0 || index >= m_ledger->entries.size())
        co_return;
    const QPointer<PartyDetailScreen> self(this);
    // The entry is copied, not referenced, because a load that finishes during the awaits below
    // replaces m_ledger.
    const LedgerEntry entry = m_ledger->entries.at(index);
    QWidget* page = nullptr;
    if (entry.type == QLatin1String("sale")) {
        BillDetailRequest request;
        request.billId = entry.id;
        page = m_screens.create(ScreenId::BillDetail, QVariant::fromValue(request));
    } else if (entry.type == QLatin1String("purchase")) {
        page = m_screens.create(ScreenId::PurchaseDetail, QVariant(entry.id));
    } else if (entry.type == QLatin1String("sale_return") || entry.type == QLatin1String("purchase_return")) {
        page = new NoteDetailScreen(std::nullopt, entry.id, entry.type == QLatin1String("sale_return"), false,
                                    m_api, m_auth, *m_share);
    } else {
        co_await cancelPayment(entry);
        co_return;
    }
    // Waits until the sub-page closes, then reloads the party and ledger only if this page still
    // exists.
    co_await AdaptiveLayout::open(this, page, kSubPageWidth);
    if (self)
        refresh();
}

// Asks first, then sends the cancellation with the typed reason. On success it shows a message bar
// and reloads; on failure it shows the server's message, or a fallback.
QCoro::Task<> PartyDetailScreen::cancelPayment(LedgerEntry entry) {
    Navigator* nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QPointer<PartyDetailScreen> self(this);
    // The dialog's field writes into this shared string, so the text survives the dialog and is
    // read here after it closes.
    auto reason = std::make_shared<QString>();
    DialogCard* card = cancelPaymentCard(entry, reason);
    // An empty answer, when the dialog is dismissed without a button, counts as "no" through
    // value_or(false) below.
    const std::optional<bool> answer = co_await nav->open<bool>({card, RouteKind::Dialog, 460});
    QString why = *reason;
    // Nothing is sent unless the user confirmed, the page still exists and the session is still
    // logged in.
    if (!answer.value_or(false) || !self || !m_auth.isLoggedIn())
        co_return;
    QString paymentId = entry.id;
    DocResult<PartyPayment> result = co_await m_api.cancelPayment(std::move(paymentId), std::move(why));
    // The page may have closed while the request ran; then no message is shown and nothing
    // reloads.
    if (!self)
        co_return;
    if (!result.ok()) {
        toast(result.message.value_or(QStringLiteral("Could not cancel.")));
        co_return;
    }
    toast(QStringLiteral("Payment cancelled."));
    refresh();
}

// Confirms, deletes through the API, then pops this page with true. A failure shows the server's
// message and leaves the page open.
QCoro::Task<> PartyDetailScreen::deleteParty() {
    const QPointer<PartyDetailScreen> self(this);
    QString title = QStringLiteral("Delete this party?");
    QString message =
        QStringLiteral("Bills and purchases keep their name. A party with money due can’t be deleted.");
    QString confirm = QStringLiteral("Delete");
    QString keep = QStringLiteral("Keep");
    const bool yes = co_await confirmDialog(this, std::move(title), std::move(message), std::move(confirm),
                                            std::move(keep), true);
    // A declined dialog, a closed page or a lost login all stop here, before any request is sent.
    if (!yes || !self || !m_auth.isLoggedIn())
        co_return;
    QString partyId = m_partyId;
    DocResult<bool> result = co_await m_api.deleteParty(std::move(partyId));
    if (!self)
        co_return;
    if (!result.ok()) {
        toast(result.message.value_or(QStringLiteral("Could not delete.")));
        co_return;
    }
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, true);
}

// Needs the loaded detail. The form gets the party, the direction and the documents still due. The
// page reloads only when the form closes with a value, so a form closed without saving costs no
// load.
QCoro::Task<> PartyDetailScreen::recordPayment(bool incoming) {
    if (!m_detail)
        co_return;
    const QPointer<PartyDetailScreen> self(this);
    auto* page = new PaymentScreen(m_detail->party, incoming, m_detail->openDocuments, std::nullopt, m_api,
                                   m_auth, m_clock);
    QCoro::Task<std::optional<bool>> paying = AdaptiveLayout::open<bool>(this, page, kSubPageWidth);
    const std::optional<bool> saved = co_await std::move(paying);
    if (self && saved)
        refresh();
}

// Opens the party form on the loaded party and reloads only if the form returns a saved Party.
QCoro::Task<> PartyDetailScreen::editParty() {
    if (!m_detail)
        co_return;
    const QPointer<PartyDetailScreen> self(this);
    auto* form = new PartyFormScreen(m_detail->party, PartyType::Customer, std::nullopt, std::nullopt,
                                     std::nullopt, m_api, m_auth);
    QCoro::Task<std::optional<Party>> editing = AdaptiveLayout::open<Party>(this, form, kSubPageWidth);
    const std::optional<Party> saved = co_await std::move(editing);
    if (self && saved)
        refresh();
}

// The m_busy check drops a second print or share while one runs. A missing ledger also returns at
// once.
QCoro::Task<> PartyDetailScreen::pdf(bool print) {
    if (m_busy || !m_ledger)
        co_return;
    const QPointer<PartyDetailScreen> self(this);
    // The job keeps its own hold on the sharer and the ledger: the page may close while it runs.
    const std::shared_ptr<AccountingShare> share = m_share;
    Ledger ledger = *m_ledger;
    // Marks the page busy, which disables Share and Print until the job ends.
    setBusy(true);
    QCoro::Task<> job =
        print ? share->printLedger(this, std::move(ledger)) : share->shareLedger(std::move(ledger));
    // failureOf gives the job's error text, empty on success. Only a non-empty text is logged and
    // told.
    const QString error = co_await AccountingShare::failureOf(std::move(job));
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("[Ledger PDF] ") + error;
        if (self)
            toast(print ? QStringLiteral("Could not open printing.")
                        : QStringLiteral("Could not share the ledger."));
    }
    // The busy flag is cleared only on a page that still exists.
    if (self)
        setBusy(false);
}
