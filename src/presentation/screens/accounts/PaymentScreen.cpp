/*
 * Builds and drives the form that records one payment with a party. The constructor lays out the
 * party card, direction pills, amount, mode pills, reference, date row, an Against slot and notes.
 * It then runs refreshMode, buildAgainst and fillAmountFromDoc so the widgets match the starting
 * members. Direction, mode, date and chosen document live in members: setIncoming clears the
 * document and rebuilds the Against slot, and choosing a document may refill the amount. save
 * checks the amount, sends requestBody through the api, and then either pops the route or shows
 * the error under the amount.
 */
#include "presentation/screens/accounts/PaymentScreen.h"

#include "core/Clock.h"
#include "core/Fmt.h"
#include "core/Inr.h"
#include "core/Rupees.h"
#include "core/Spawn.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/BalanceLabel.h"
#include "presentation/screens/accounts/ScrollingColumn.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/screens/medicine/ChoiceField.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/CardSurface.h"
#include "presentation/widgets/DatePicker.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/RupeeInput.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "services/PurchaseFromInvoice.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// The earliest day the date picker offers; the latest is the clock's today at the moment of
// picking.
const QDate kFirstPaymentDay(2020, 1, 1);

// Cheque, UPI and bank transfers get a label naming their kind of reference; cash and card fall
// through to the generic label.
QString referenceLabel(MoneyMode mode) {
    switch (mode) {
    case MoneyMode::Cheque:
        return QStringLiteral("Cheque no. (optional)");
    case MoneyMode::Upi:
        return QStringLiteral("UPI reference (optional)");
    case MoneyMode::Bank:
        return QStringLiteral("Transaction reference (optional)");
    case MoneyMode::Cash:
    case MoneyMode::Card:
        break;
    }
    return QStringLiteral("Reference (optional)");
}

// The amount due as the amount field takes it: rupees with two decimals, no grouping (1234.50).
QString plainRupees(qint64 paise) {
    // Dropping the commas turns a grouped figure such as 1,234.50 into the plain form the amount
    // field parses.
    return Inr::format(paise, false).remove(QLatin1Char(','));
}

QString paymentTitle(bool incoming) {
    return incoming ? QStringLiteral("Payment received") : QStringLiteral("Payment made");
}

} // namespace

PaymentScreen::PaymentScreen(Party party, bool incoming, QList<OpenDocument> openDocs,
                             std::optional<QString> docId, AccountingApi& api, AuthService& auth,
                             const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_party(std::move(party))
    , m_openDocs(std::move(openDocs))
    , m_api(api)
    , m_auth(auth)
    , m_clock(clock)
    , m_in(incoming)
    , m_date(clock.today())
    , m_docId(std::move(docId))
    , m_paymentId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName(QStringLiteral("paymentScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(paymentTitle(m_in));
    layout->addWidget(m_bar);
    const ScrollingColumn body = ScrollingColumn::make(760, QMargins(16, 8, 16, 32));
    body.scroll->setObjectName(QStringLiteral("paymentForm"));
    QVBoxLayout* column = body.column;
    layout->addWidget(body.scroll, 1);

    auto* partyRow = new QWidget;
    auto* partyLine = new QHBoxLayout(partyRow);
    partyLine->setContentsMargins(0, 0, 0, 0);
    partyLine->setSpacing(12);
    auto* name = new PlainLabel(m_party.name, AppTheme::body(AppTheme::ink, 15, 700));
    name->setObjectName(QStringLiteral("partyName"));
    name->setWordWrap(true);
    partyLine->addWidget(name, 1);
    partyLine->addWidget(new BalanceLabel(m_party.balancePaise, false));
    auto* card = new BillingCard(partyRow);
    card->setObjectName(QStringLiteral("partyCard"));
    column->addSpacing(8);
    column->addWidget(card);

    column->addWidget(new BillingSectionLabel(QStringLiteral("Money")));
    auto* directions = new QHBoxLayout;
    directions->setSpacing(8);
    // Each direction pill starts selected only when it matches the incoming flag, and pressing it
    // goes through setIncoming.
    m_inPill = new AccountsPill(
        QStringLiteral("Received from them"), m_in, [this] { setIncoming(true); }, Glyph::CallReceived);
    m_inPill->setObjectName(QStringLiteral("directionIn"));
    m_outPill = new AccountsPill(
        QStringLiteral("Paid to them"), !m_in, [this] { setIncoming(false); }, Glyph::CallMade);
    m_outPill->setObjectName(QStringLiteral("directionOut"));
    directions->addWidget(m_inPill, 1);
    directions->addWidget(m_outPill, 1);
    column->addLayout(directions);
    column->addSpacing(14);

    m_amount = new LabeledField(QStringLiteral("Amount (₹)"), QString(), Qt::ImhFormattedNumbersOnly);
    m_amount->lineEdit()->setObjectName(QStringLiteral("paymentAmount"));
    // Large figures; the theme's field rule sets the font size, so this says it in the same way.
    m_amount->lineEdit()->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    rupeeInput(m_amount->lineEdit());
    // The validator ignores the text and reports m_error; setError stores the message and then
    // calls validate, which is how errors reach the field.
    m_amount->setValidator([this](const QString&) { return m_error; });
    column->addWidget(m_amount);

    column->addWidget(new BillingSectionLabel(QStringLiteral("Mode")));
    auto* modes = new QHBoxLayout;
    modes->setSpacing(8);
    for (const MoneyMode mode : MoneyMode::values()) {
        // The mode is captured by value, so each pill sets its own mode.
        auto* pill = new AccountsPill(mode.label(), mode == m_mode, [this, mode] { setMode(mode); });
        pill->setObjectName(QStringLiteral("mode ") + mode.name());
        m_modePills.append(pill);
        modes->addWidget(pill, 1);
    }
    column->addLayout(modes);
    column->addSpacing(14);
    m_reference = new LabeledField(referenceLabel(m_mode), QString());
    m_reference->lineEdit()->setObjectName(QStringLiteral("paymentReference"));
    m_reference->setMaxLength(64);
    column->addWidget(m_reference);
    column->addSpacing(14);

    // The date picker runs as a coroutine started by spawn, so the press handler returns at once.
    auto* dateRow = new CardSurface([this] { spawn(this, pickDate()); });
    dateRow->setObjectName(QStringLiteral("paymentDate"));
    dateRow->setAccessibleName(QStringLiteral("Date"));
    dateRow->setRadius(14);
    auto* dateLine = new QHBoxLayout(dateRow);
    dateLine->setContentsMargins(16, 10, 16, 10);
    dateLine->setSpacing(14);
    auto* calendar = new QLabel;
    calendar->setPixmap(AppIcons::pixmap(Glyph::CalendarToday, AppTheme::text(AppTheme::muted), 22, 2.0));
    // Mouse events pass through the icon and the labels, so a click anywhere on the row reaches
    // the CardSurface handler.
    calendar->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateLine->addWidget(calendar);
    auto* dateTexts = new QVBoxLayout;
    dateTexts->setSpacing(2);
    auto* dateTitle = new PlainLabel(QStringLiteral("Date"), AppTheme::body(AppTheme::muted, 12.5, 600));
    dateTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateTexts->addWidget(dateTitle);
    m_dateText = new PlainLabel(Fmt::date(m_date), AppTheme::body(AppTheme::ink, 15, 700));
    m_dateText->setObjectName(QStringLiteral("paymentDateText"));
    m_dateText->setAttribute(Qt::WA_TransparentForMouseEvents);
    dateTexts->addWidget(m_dateText);
    dateLine->addLayout(dateTexts, 1);
    column->addWidget(dateRow);

    // An empty layout kept in place; buildAgainst fills and empties it whenever the direction
    // changes.
    m_againstSlot = new QVBoxLayout;
    m_againstSlot->setContentsMargins(0, 0, 0, 0);
    m_againstSlot->setSpacing(0);
    column->addLayout(m_againstSlot);
    column->addSpacing(14);
    m_notes = new LabeledField(QStringLiteral("Notes (optional)"), QString(), Qt::ImhMultiLine, 3);
    m_notes->editor()->setObjectName(QStringLiteral("paymentNotes"));
    m_notes->setMaxLength(500);
    column->addWidget(m_notes);
    column->addSpacing(20);
    m_saveButton = new PrimaryButton(
        QStringLiteral("Save payment"), [this] { spawn(this, save()); }, std::nullopt, true);
    m_saveButton->setObjectName(QStringLiteral("savePayment"));
    column->addWidget(m_saveButton);
    column->addStretch(1);

    // The order matters: buildAgainst and fillAmountFromDoc read doc(). A preselected id therefore
    // counts only if it belongs to the starting direction's documents.
    refreshMode();
    buildAgainst();
    fillAmountFromDoc();
    // With a document preselected the amount is already filled, so the amount field only becomes
    // the focus proxy when there is none.
    if (!doc())
        setFocusProxy(m_amount);
}

QList<OpenDocument> PaymentScreen::docs() const {
    QList<OpenDocument> out;
    for (const OpenDocument& d : m_openDocs) {
        // Bills go with money received and purchases with money paid, so isBill() equal to m_in
        // keeps the matching kind.
        if (d.isBill() == m_in)
            out.append(d);
    }
    return out;
}

std::optional<OpenDocument> PaymentScreen::doc() const {
    if (!m_docId)
        return std::nullopt;
    // An id that is not among docs(), such as a purchase id while money comes in, gives nullopt,
    // so a stale id is ignored everywhere.
    for (const OpenDocument& d : docs()) {
        if (d.id == *m_docId)
            return d;
    }
    return std::nullopt;
}

void PaymentScreen::setIncoming(bool incoming) {
    m_in = incoming;
    // Another direction has other documents; the amount stays as typed.
    m_docId.reset();
    m_bar->setTitle(paymentTitle(m_in));
    m_inPill->setSelected(m_in);
    m_outPill->setSelected(!m_in);
    buildAgainst();
}

void PaymentScreen::setMode(MoneyMode mode) {
    m_mode = mode;
    refreshMode();
}

void PaymentScreen::refreshMode() {
    for (qsizetype i = 0; i < m_modePills.size(); ++i)
        m_modePills.at(i)->setSelected(MoneyMode::values().at(size_t(i)) == m_mode);
    m_reference->setLabel(referenceLabel(m_mode));
}

void PaymentScreen::setDate(QDate date) {
    m_date = date;
    m_dateText->setText(Fmt::date(m_date));
}

void PaymentScreen::buildAgainst() {
    // Empties the slot. Widgets are queued with deleteLater, and each layout item is freed at
    // once.
    while (QLayoutItem* item = m_againstSlot->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // m_against stays null when the direction has no open documents, and then no Against section
    // is shown.
    m_against = nullptr;
    const QList<OpenDocument> open = docs();
    if (open.isEmpty())
        return;
    m_againstSlot->addWidget(new BillingSectionLabel(QStringLiteral("Against")));
    m_against = new ChoiceField(QStringLiteral("Bill or purchase (optional)"), [this](const QVariant& value) {
        chooseDoc(value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    });
    m_against->box()->setObjectName(QStringLiteral("paymentAgainst"));
    // The first entry carries a null QVariant, which the handler above turns into nullopt, meaning
    // on account.
    QList<ChoiceField::Item> items{{QStringLiteral("On account (no particular bill)"), QVariant()}};
    for (const OpenDocument& d : open)
        items.append(
            {d.number + QStringLiteral(" · ") + Inr::format(d.outstandingPaise) + QStringLiteral(" due"),
             d.id});
    const std::optional<OpenDocument> chosen = doc();
    // Preselects the current document when it is one of this direction's, otherwise the on-account
    // entry.
    m_against->setItems(items, chosen ? QVariant(chosen->id) : QVariant());
    m_againstSlot->addWidget(m_against);
}

void PaymentScreen::chooseDoc(const std::optional<QString>& id) {
    m_docId = id;
    fillAmountFromDoc();
}

void PaymentScreen::fillAmountFromDoc() {
    const std::optional<OpenDocument> chosen = doc();
    if (!chosen)
        return;
    // A typed amount is what the user means to record; only an empty field, or one still holding
    // the figure this screen put there, takes the amount due.
    const QString typed = m_amount->text();
    // For example, choosing a document fills "500.00". Choosing another with 300.00 due replaces
    // it, because the text still equals m_filledAmount. If the user types 450 first, the 450
    // stays.
    if (!typed.isEmpty() && typed != m_filledAmount)
        return;
    m_filledAmount = plainRupees(chosen->outstandingPaise);
    m_amount->setText(m_filledAmount);
}

void PaymentScreen::setError(std::optional<QString> error) {
    m_error = std::move(error);
    m_amount->validate();
}

void PaymentScreen::setSaving(bool saving) {
    m_saving = saving;
    m_saveButton->setLabel(saving ? QStringLiteral("Saving…") : QStringLiteral("Save payment"));
    // While saving, the button gets an empty handler so presses do nothing; the m_saving check in
    // save() guards as well.
    if (saving)
        m_saveButton->setOnPressed({});
    else
        m_saveButton->setOnPressed([this] { spawn(this, save()); });
}

Json PaymentScreen::requestBody(qint64 amountPaise) const {
    Json body = Json::object();
    body["id"] = m_paymentId.toStdString();
    body["device_id"] = m_auth.deviceId().toStdString();
    body["party_id"] = m_party.id.toStdString();
    // The direction is sent as "in" or "out" from the current pill choice.
    body["direction"] = m_in ? "in" : "out";
    body["amount_paise"] = amountPaise;
    body["mode"] = m_mode.name().toStdString();
    const QString reference = m_reference->text().trimmed();
    if (!reference.isEmpty())
        body["reference"] = reference.toStdString();
    body["payment_date"] = PurchaseFromInvoice::ymd(m_date).toStdString();
    const QString notes = m_notes->text().trimmed();
    if (!notes.isEmpty())
        body["notes"] = notes.toStdString();
    if (const std::optional<OpenDocument> chosen = doc())
        body[chosen->isBill() ? "bill_id" : "purchase_id"] = chosen->id.toStdString();
    return body;
}

QCoro::Task<> PaymentScreen::save() {
    // Stops a second save while one is in flight.
    if (m_saving)
        co_return;
    const std::optional<qint64> amount = parseRupees(m_amount->text());
    // Unparsable text, zero and negative amounts all get the same message.
    if (!amount || *amount <= 0) {
        setError(QStringLiteral("Enter the amount"));
        co_return;
    }
    const std::optional<OpenDocument> chosen = doc();
    // For example, a document with 50000 paise outstanding and an entry of 600.00 (60000 paise) is
    // refused with the amount due.
    if (chosen && *amount > chosen->outstandingPaise) {
        setError(QStringLiteral("Only ") + Inr::format(chosen->outstandingPaise) +
                 QStringLiteral(" is due on ") + chosen->number);
        co_return;
    }
    // When not logged in, save returns without sending and without setting an error.
    if (!m_auth.isLoggedIn())
        co_return;
    // The screen can be closed while the request is awaited; the QPointer detects that before any
    // member is touched.
    const QPointer<PaymentScreen> self(this);
    setError(std::nullopt);
    setSaving(true);
    Json body = requestBody(*amount);
    // The body carries m_paymentId, so repeating this call after an unconfirmed answer sends the
    // same id.
    DocResult<PartyPayment> result = co_await m_api.recordPayment(std::move(body));
    if (!self)
        co_return;
    setSaving(false);
    if (result.value) {
        // The route is closed with true only after the server returns the recorded payment; all
        // the inputs stay on any failure.
        if (Navigator* nav = Navigator::of(this))
            nav->popRoute(this, true);
        co_return;
    }
    // A status of 0 is treated as no answer from the server. The message invites a retry, which
    // reuses the same payment id; otherwise the server's message is shown or a generic one.
    setError(result.status == 0
                 ? QStringLiteral("Couldn't reach the server, so the payment is not confirmed. "
                                  "Tap Save again - it won't be recorded twice.")
                 : result.message.value_or(QStringLiteral("Could not save the payment.")));
}

QCoro::Task<> PaymentScreen::pickDate() {
    // The picker is awaited, so the screen may be gone when it returns.
    const QPointer<PaymentScreen> self(this);
    const QDate today = m_clock.today();
    QString heading = QStringLiteral("Payment date");
    const std::optional<QDate> picked =
        co_await ::pickDate(this, m_date, kFirstPaymentDay, today, std::move(heading));
    // A dismissed picker yields nullopt and leaves the date unchanged.
    if (self && picked)
        setDate(*picked);
}
