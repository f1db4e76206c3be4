// The checkout side of NewBillScreen: the create button, the payment choice, the customer account,
// and saving the bill through every answer of the server.
#include "presentation/screens/billing/NewBillScreen.h"

#include "core/Inr.h"
#include "core/Rupees.h"
#include "core/Spawn.h"
#include "data/repositories/BillingRepository.h"
#include "domain/Gstin.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/screens/billing/BillDetailRequest.h"
#include "presentation/screens/billing/CustomerSection.h"
#include "presentation/screens/billing/PaymentSection.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/KitButton.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/AuthService.h"
#include "services/BillingApi.h"
#include "state/BillCart.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Shown when the result reports offline. Resending is described as safe because the server is told
// of a repeat, as the replayed flag in created shows.
const QString kOffline = QStringLiteral("Couldn't reach the server, so the bill is not confirmed. Check the "
                                        "internet and tap Create bill again - it will not be made twice.");

// For example, ("Paracetamol", "B12") gives "Paracetamol (B12)", and an empty batch number gives
// just the name.
QString lineLabel(const QString& name, const QString& batchNo) {
    return batchNo.isEmpty() ? name : name + QStringLiteral(" (") + batchNo + QLatin1Char(')');
}

// Any reason other than "expired" or "deleted", including an empty one, reads as no longer in the
// inventory.
QString reasonWords(const QString& reason) {
    if (reason == QLatin1String("expired"))
        return QStringLiteral("expired");
    if (reason == QLatin1String("deleted"))
        return QStringLiteral("deleted on another device");
    return QStringLiteral("no longer in your inventory");
}

// The intro, each line in bold, and the closing text of a dialog.
QWidget* dialogBody(const QString& intro, const QStringList& lines, const QString& closing) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto add = [column](const QString& text, int weight) {
        auto* label = new PlainLabel(text, AppTheme::body(AppTheme::ink, 14, weight));
        label->setWordWrap(true);
        column->addWidget(label);
    };
    add(intro, 400);
    for (const QString& line : lines)
        add(line, 700);
    if (!closing.isEmpty())
        add(closing, 400);
    return body;
}

// Writes the server's stock of the sold batches into the local batches and reloads the stock view.
// A failure here is only logged: the bill is saved on the server, and the next pull corrects the
// local figures.
QCoro::Task<> writeServerStock(DatabaseHelper& db, MedicineProvider* stock, BatchStock figures) {
    // The batch id to stock map is flattened into key and value pairs for the repository.
    BillingRepository::ServerStock list;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        list.emplace_back(it.key(), it.value());
    try {
        BillingRepository repo(db);
        co_await repo.applyServerStock(std::move(list));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[NewBill] The saved bill's stock was not written here (%1); "
                                               "the next sync brings it.")
                                    .arg(QString::fromUtf8(error.what()));
    }
    // Without a stock view, only the local batches are written.
    if (!stock)
        co_return;
    try {
        co_await stock->load();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[NewBill] The stock view did not reload after a bill: %1")
                                    .arg(QString::fromUtf8(error.what()));
    }
}

} // namespace

// Seams that replace the SyncEngine and Qt timers. flushSync and syncSoon prefer them when they
// are set.
void NewBillScreen::setOutboxSeams(OutboxFlush::Sync sync, TimerFactory makeTimer) {
    m_outboxSync = std::move(sync);
    m_makeTimer = std::move(makeTimer);
}

void NewBillScreen::refreshCreateButton() {
    const bool editing = m_bill.has_value();
    if (m_saving) {
        m_create->setLabel(editing ? QStringLiteral("Saving…") : QStringLiteral("Creating bill…"));
        m_create->setIcon(QIcon());
        m_create->setOnPressed({});
    } else {
        m_create->setLabel(editing ? QStringLiteral("Save changes") : QStringLiteral("Create bill"));
        m_create->setIcon(AppIcons::icon(Glyph::ReceiptLong, Qt::white, 20));
        // An empty cart leaves the button without a handler, just as saving does, so a tap does
        // nothing.
        if (m_cart->isEmpty())
            m_create->setOnPressed({});
        else
            m_create->setOnPressed([this] { spawn(this, submit()); });
    }
    m_createRing->setVisible(m_saving);
    placeCreateRing();
}

void NewBillScreen::placeCreateRing() {
    const int textWidth = m_create->fontMetrics().horizontalAdvance(m_create->text());
    // Puts the ring 10 px left of the centred label. For example, with a 300 px button, 100 px of
    // text and a 24 px ring: (300-100)/2-24-10 = 66. Narrow buttons are clamped to 8.
    const int x = (m_create->width() - textWidth) / 2 - m_createRing->width() - 10;
    m_createRing->move(std::max(8, x), (m_create->height() - m_createRing->height()) / 2);
}

void NewBillScreen::setSaving(bool saving) {
    m_saving = saving;
    refreshCreateButton();
}

void NewBillScreen::setPayment(PaymentMode mode) {
    m_cart->update([mode](BillCartFields& f) { f.paymentMode = mode; });
    // Choosing Credit opens the customer details. Other modes leave them as they are.
    if (mode == PaymentMode::Credit)
        m_customer->setDetailsOpen(true);
}

QCoro::Task<> NewBillScreen::chooseParty() {
    QPointer<NewBillScreen> self(this);
    // Without the screen registry, the picker cannot be built.
    if (!m_services.screens)
        co_return;
    const BillCartFields& f = m_cart->fields();
    const auto given = [](const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    // Whatever is typed prefills the picker: the GSTIN normalized, and the name and phone trimmed.
    // An empty text becomes no value.
    std::optional<QString> gstin = given(Gstin::normalize(f.customerGstin));
    std::optional<QString> name = given(f.customerName.trimmed());
    std::optional<QString> phone = given(f.customerPhone.trimmed());
    QCoro::Task<std::optional<Party>> picking =
        pickParty(this, m_services, nullptr, std::move(gstin), std::move(name), false, std::move(phone));
    const std::optional<Party> party = co_await std::move(picking);
    // The screen may have closed while the picker was open. A cancelled pick changes nothing.
    if (!self || !party)
        co_return;
    m_cart->setParty(*party);
    // The cart holds the party first, then the fields copy its texts. renewState rebuilds the
    // place-of-supply list from the code the party set.
    m_customer->fillFromCart();
    m_customer->renewState();
    m_customer->setDetailsOpen(true);
}

std::optional<QString> NewBillScreen::saveProblem() const {
    const QString typed = m_payment->receivedField()->text();
    // Spaces alone count as empty, which means paid in full. Text such as "abc" blocks saving
    // before the cart's own checks run.
    if (!typed.trimmed().isEmpty() && !parseRupees(typed))
        return QStringLiteral("Enter the amount received, or leave it empty if paid in full.");
    return m_cart->problem();
}

QCoro::Task<> NewBillScreen::submit() {
    QPointer<NewBillScreen> self(this);
    // Guards against a second tap or call while a save is still waiting.
    if (m_saving)
        co_return;
    if (const std::optional<QString> problem = saveProblem()) {
        tell(*problem);
        co_return;
    }
    if (!m_services.auth || !m_services.auth->isLoggedIn()) {
        tell(QStringLiteral("Please log in again."));
        co_return;
    }
    // Disables the button and shows the ring before the first await.
    setSaving(true);
    BillResult result;
    try {
        // Pending outbox changes go out first, so the server knows the batches this bill sells.
        co_await flushSync();
        if (!self)
            co_return;
        // The cart stayed editable during the wait: what is sent is the cart as it is now.
        if (const std::optional<QString> problem = saveProblem()) {
            setSaving(false);
            tell(*problem);
            co_return;
        }
        Json body = m_cart->requestBody(m_services.auth->deviceId());
        if (m_bill) {
            // The bill's id travels as update's own argument, and the body is sent without it.
            body.erase("id");
            result = co_await api().update(m_bill->id, std::move(body));
        } else {
            result = co_await api().create(std::move(body));
        }
    } catch (...) {
        if (self)
            setSaving(false);
        throw;
    }
    if (!self)
        co_return;
    setSaving(false);
    // A success leaves through edited or created. Otherwise the refusals are checked in order:
    // prices, stock, then unavailable batches. The offline case and the server's message or a
    // status text come last.
    if (result.value) {
        if (m_bill)
            co_await edited(std::move(*result.value));
        else
            co_await created(std::move(*result.value));
        co_return;
    }
    if (auto* prices = std::get_if<BillPricesChanged>(&result.refused)) {
        co_await pricesChanged(prices->prices);
    } else if (auto* shorts = std::get_if<BillStockShort>(&result.refused)) {
        co_await stockShort(shorts->shorts);
    } else if (auto* gone = std::get_if<BillBatchesUnavailable>(&result.refused)) {
        co_await unavailable(gone->batches);
    } else if (result.offline()) {
        tell(kOffline);
    } else {
        tell(result.message.value_or(BillingApi::errorMessage(result.status, std::nullopt)));
    }
}

QCoro::Task<> NewBillScreen::flushSync() {
    QPointer<NewBillScreen> self(this);
    // The injected seam wins. Otherwise the seam is built from the SyncEngine, and with neither
    // there is no flush.
    std::optional<OutboxFlush::Sync> sync = m_outboxSync;
    if (!sync && m_services.sync) {
        SyncEngine* engine = m_services.sync;
        sync = OutboxFlush::Sync{[engine] { return engine->countPending(); },
                                 [engine] { return engine->syncNow(); },
                                 [engine] {
                                     return engine->status() == SyncStatus::syncing;
                                 }};
    }
    if (sync) {
        TimerFactory makeTimer = m_makeTimer ? m_makeTimer : TimerFactory(makeQtTimer);
        const bool waited =
            co_await OutboxFlush::run(*sync, std::move(makeTimer), m_cart->hasUnsyncedBatches());
        // When the flush did not finish waiting, the unsynced batch list is not refreshed. Without
        // any seam, the refresh still runs.
        if (!self || !waited)
            co_return;
    }
    co_await m_cart->refreshUnsynced();
}

// Spawned without waiting. The caller goes on to its dialog or navigation.
void NewBillScreen::syncSoon() {
    if (m_outboxSync)
        spawn(this, m_outboxSync->syncNow());
    else if (m_services.sync)
        spawn(m_services.sync, m_services.sync->syncNow());
}

QCoro::Task<> NewBillScreen::created(BillCreated result) {
    QPointer<NewBillScreen> self(this);
    // The cart is cleared before any await, so the finished bill cannot be sent again from this
    // screen.
    clearBill();
    co_await writeServerStock(m_db, m_services.stock, result.stock);
    if (!self)
        co_return;
    syncSoon();
    if (!m_services.screens)
        co_return;
    const BillDetailRequest request{result.bill, result.bill.id, true, result.replayed};
    const QVariant argument = QVariant::fromValue(request);
    QWidget* detail = m_services.screens->create(ScreenId::BillDetail, argument);
    const std::optional<QString> closed = co_await AdaptiveLayout::open<QString>(this, detail);
    if (!self)
        co_return;
    // The detail closing with "new-bill" keeps this screen for the next sale. Any other close,
    // including none, leaves the screen.
    if (closed == QStringLiteral("new-bill")) {
        // The next bill starts with the search, whatever had the focus before the detail opened.
        m_search->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    m_leaving = true;
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
}

QCoro::Task<> NewBillScreen::edited(BillCreated result) {
    QPointer<NewBillScreen> self(this);
    // The edited bill is reset rather than cleared. The screen then pops, handing the saved bill
    // back as the route's result.
    m_cart->reset();
    co_await writeServerStock(m_db, m_services.stock, result.stock);
    if (!self)
        co_return;
    syncSoon();
    m_leaving = true;
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, QVariant::fromValue(result.bill));
}

QCoro::Task<> NewBillScreen::pricesChanged(QList<StalePrice> prices) {
    QPointer<NewBillScreen> self(this);
    syncSoon();
    QStringList lines;
    for (const StalePrice& p : prices) {
        const QString label = lineLabel(p.name, p.batchNo);
        // A changed price reads as old and new, for example "X: <old> is now <new>". Otherwise
        // only the batch details changed.
        lines << (p.priceChanged ? QStringLiteral("%1: %2 is now %3")
                                       .arg(label, Inr::format(p.sentMrpPaise), Inr::format(p.mrpPaise))
                                 : QStringLiteral("%1: batch details were updated (price still %2)")
                                       .arg(label, Inr::format(p.mrpPaise)));
    }
    Navigator* nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto* card = new DialogCard(
        QStringLiteral("Prices changed"),
        dialogBody(
            QStringLiteral("The bill was not made. Since you added these, they were changed on another "
                           "device:"),
            lines, {}));
    card->setObjectName(QStringLiteral("pricesDialog"));
    card->addButton(QStringLiteral("Not now"), false);
    card->setDefaultButton(card->addButton(QStringLiteral("Use new prices"), true));
    const std::optional<bool> accept = co_await nav->open<bool>({card, RouteKind::Dialog, 480});
    // The prices are applied only on "Use new prices". "Not now" or closing the dialog leaves the
    // cart untouched.
    if (!self || !accept.value_or(false))
        co_return;
    m_cart->acceptPrices(prices);
    tell(QStringLiteral("Prices updated. Check the total, then tap Create bill."));
}

QCoro::Task<> NewBillScreen::stockShort(QList<StockShort> shorts) {
    syncSoon();
    // The cart's quantities drop to the stock left before the dialog explains it.
    m_cart->applyStock(shorts);
    QStringList lines;
    for (const StockShort& s : shorts) {
        // One call: a chained arg() would read a "%2" in the name as the next figure's place.
        lines << QStringLiteral("%1: only %2 left (bill needs %3)")
                     .arg(lineLabel(s.name, s.batchNo), QString::number(s.availableUnits),
                          QString::number(s.requestedUnits));
    }
    co_await info(QStringLiteral("Not enough stock"),
                  QStringLiteral("The bill was not made. Stock is lower than this device showed:"), lines,
                  QStringLiteral("Quantities now use the stock that is left. Check the bill and try again."));
}

QCoro::Task<> NewBillScreen::unavailable(QList<UnavailableBatch> batches) {
    syncSoon();
    QStringList ids;
    QStringList lines;
    for (const UnavailableBatch& b : batches) {
        ids << b.batchId;
        lines << lineLabel(b.name, b.batchNo) + QStringLiteral(": ") + reasonWords(b.reason);
    }
    // The batches are removed from the cart by id before the dialog lists them by name.
    m_cart->dropBatches(ids);
    co_await info(QStringLiteral("Some batches can't be sold"), QStringLiteral("The bill was not made:"),
                  lines, QStringLiteral("They were taken off this bill. Check it and try again."));
}

QCoro::Task<> NewBillScreen::info(QString title, QString intro, QStringList lines, QString closing) {
    Navigator* nav = Navigator::of(this);
    if (!nav)
        co_return;
    auto* card = new DialogCard(title, dialogBody(intro, lines, closing));
    card->setObjectName(QStringLiteral("infoDialog"));
    card->setDefaultButton(card->addButton(QStringLiteral("OK"), true));
    // An info dialog with a single OK button. It awaits the pushed route, so callers resume after
    // it is dismissed.
    co_await nav->push({card, RouteKind::Dialog, 480});
}
