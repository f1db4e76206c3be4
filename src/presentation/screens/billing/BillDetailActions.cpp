// The actions of the bill detail screen: PDF tasks, WhatsApp, cancel, edit, return and payment.
#include "presentation/screens/billing/BillDetailScreen.h"

#include "core/Spawn.h"
#include "data/repositories/BillingRepository.h"
#include "presentation/AppServices.h"
#include "presentation/platform/SavedToText.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/billing/AccountScreenRequests.h"
#include "presentation/screens/billing/InvoiceActions.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/ReasonDialog.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "services/BillingApi.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"

#include <QDebug>
#include <QPointer>

#include <exception>
#include <memory>

namespace {

// After the server accepted a cancel: its stock figures into the local batches, the stock view
// reloaded and a sync asked for. Runs to the end whether or not the screen is still there.
QCoro::Task<> settleCancel(std::shared_ptr<BillingRepository> repo, BillingRepository::ServerStock stock,
                           QPointer<MedicineProvider> provider, QPointer<SyncEngine> sync) {
    // The repository is shared into this coroutine and the other two are guarded pointers, so the
    // work can outlive the screen; the server's stock is written before the provider reloads, so
    // the reload reads the new figures.
    co_await repo->applyServerStock(std::move(stock));
    if (provider)
        co_await provider->load();
    if (sync)
        spawn(sync, sync->syncNow());
}

} // namespace

// Index 0 of the sheet maps to A4 and any other picked index to the 80 mm receipt; a dismissed
// sheet gives nullopt, on which print, save and share stop.
QCoro::Task<std::optional<InvoiceLayout>> BillDetailScreen::pickLayout(QString title) {
    const QList<BottomSheet::Choice> choices{
        {QStringLiteral("A4 invoice"), QStringLiteral("Full tax invoice"), Glyph::Description},
        {QStringLiteral("80 mm receipt"), QStringLiteral("Thermal receipt printer"), Glyph::Receipt}};
    const std::optional<int> picked = co_await BottomSheet::pickChoice(this, title, choices);
    if (!picked)
        co_return std::nullopt;
    co_return *picked == 0 ? InvoiceLayout::a4 : InvoiceLayout::receipt80;
}

// Shared wrapper for the PDF tasks: the busy bar shows while the task runs, and a thrown
// std::exception becomes a warning in the log plus a toast of failureText. The guarded self is
// checked after the await because the screen may be destroyed while the task runs.
QCoro::Task<> BillDetailScreen::run(std::function<QCoro::Task<>()> task, QString failureText) {
    const QPointer<BillDetailScreen> self(this);
    setBusy(true);
    QString error;
    try {
        co_await task();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        // An exception whose what() is empty still counts as a failure; without this substitute
        // text it would pass the check below as success.
        if (error.isEmpty())
            error = QStringLiteral("unknown error");
    }
    if (!error.isEmpty()) {
        qWarning().noquote() << QStringLiteral("[Invoice] ") + failureText + QStringLiteral(": ") + error;
        if (self)
            toast(failureText);
    }
    // Busy is cleared after success and failure alike, but only while the screen still exists.
    if (self)
        setBusy(false);
}

QCoro::Task<> BillDetailScreen::print() {
    const QPointer<BillDetailScreen> self(this);
    const QString title = QStringLiteral("Print");
    // The layout is picked before anything is read from the screen; the bill and the actions
    // pointer are taken only after rechecking self and m_bill, since either may be gone when the
    // sheet closes.
    const std::optional<InvoiceLayout> layout = co_await pickLayout(title);
    if (!layout || !self || !m_bill)
        co_return;
    // A copy, so the task works on the bill as it was when chosen even if a reload replaces m_bill
    // meanwhile.
    const Bill bill = *m_bill;
    InvoiceActions* actions = m_invoice.get();
    QCoro::Task<> running = run([=, this]() { return actions->printPdf(this, bill, *layout); },
                                QStringLiteral("Could not open printing."));
    co_await std::move(running);
}

QCoro::Task<> BillDetailScreen::save() {
    const QPointer<BillDetailScreen> self(this);
    const QString title = QStringLiteral("Save PDF");
    const std::optional<InvoiceLayout> layout = co_await pickLayout(title);
    if (!layout || !self || !m_bill)
        co_return;
    const Bill bill = *m_bill;
    InvoiceActions* actions = m_invoice.get();
    QCoro::Task<> running = run(
        [=, this]() -> QCoro::Task<> {
            // savePdf yields the saved path or nullopt; nullopt ends without a toast, and self is
            // checked because the screen may have closed while the file was written.
            QCoro::Task<std::optional<QString>> saving = actions->savePdf(this, bill, *layout);
            const std::optional<QString> path = co_await std::move(saving);
            if (path && self)
                toast(savedToText(*path));
        },
        QStringLiteral("Could not save the invoice."));
    co_await std::move(running);
}

QCoro::Task<> BillDetailScreen::share() {
    const QPointer<BillDetailScreen> self(this);
    const QString title = QStringLiteral("Share PDF");
    const std::optional<InvoiceLayout> layout = co_await pickLayout(title);
    if (!layout || !self || !m_bill)
        co_return;
    const Bill bill = *m_bill;
    InvoiceActions* actions = m_invoice.get();
    QCoro::Task<> running = run([=, this]() { return actions->sharePdf(this, bill, *layout); },
                                QStringLiteral("Could not share the invoice."));
    co_await std::move(running);
}

// Not routed through run: no busy bar is shown, and only a false result from openWhatsApp gives a
// toast.
QCoro::Task<> BillDetailScreen::whatsApp() {
    if (!m_bill)
        co_return;
    const QPointer<BillDetailScreen> self(this);
    const Bill bill = *m_bill;
    QCoro::Task<bool> opening = m_invoice->openWhatsApp(bill);
    const bool opened = co_await std::move(opening);
    if (!opened && self)
        toast(QStringLiteral("Could not open WhatsApp."));
}

// Returns true and writes the typed reason through the pointer only when the dialog gives an
// answer; a dismissed dialog leaves *reason as it was.
QCoro::Task<bool> BillDetailScreen::askCancel(const Bill& bill, QString* reason) {
    ReasonQuestion question{
        QStringLiteral("Cancel this bill?"),
        bill.invoiceNo + QStringLiteral(" will be marked cancelled and its medicines go back "
                                        "into stock. Its number stays used."),
        QStringLiteral("Keep bill"), QStringLiteral("keepBill"), QStringLiteral("Cancel bill")};
    const std::optional<QString> answer = co_await ReasonDialog::ask(this, std::move(question));
    if (!answer)
        co_return false;
    *reason = *answer;
    co_return true;
}

QCoro::Task<> BillDetailScreen::cancel() {
    if (!m_bill)
        co_return;
    const QPointer<BillDetailScreen> self(this);
    QString reason;
    const bool yes = co_await askCancel(*m_bill, &reason);
    // Rechecked after the dialog, which may outlive the screen or the shown bill.
    if (!yes || !self || !m_bill)
        co_return;
    // Without a signed-in token the cancel is dropped without a message.
    if (!m_services.auth || !m_services.auth->token())
        co_return;
    // What the settling needs, taken now: it may run on after the screen is gone.
    auto repo = std::make_shared<BillingRepository>(m_db);
    const QPointer<MedicineProvider> provider(m_services.stock);
    const QPointer<SyncEngine> sync(m_services.sync);
    setBusy(true);
    const QString billId = m_bill->id;
    const QString deviceId = m_services.auth->deviceId();
    ApiOutcome<CancelledBill> answer = co_await m_services.billing->cancel(billId, deviceId, reason);
    // Closed before the answer: nothing changes on the device; the next pull brings the stock.
    if (!self)
        co_return;
    setBusy(false);
    // Status 0 is read as no connection; any other failure shows the server's message, or a fixed
    // text when it sent none.
    if (!answer.value) {
        if (answer.status == 0)
            toast(QStringLiteral("No internet - the bill was not cancelled. Try again when online."));
        else
            toast(answer.message.value_or(QStringLiteral("Could not cancel the bill.")));
        co_return;
    }
    // The server's copy of the bill replaces the shown one; the rebuild then draws the cancelled
    // state and fillMenu no longer offers edit, paid or cancel.
    m_bill = answer.value->bill;
    rebuild();
    BillingRepository::ServerStock stock;
    // The answer's stock map becomes key and value pairs in its iteration order, so a map with two
    // entries gives two pairs.
    for (auto it = answer.value->stock.cbegin(); it != answer.value->stock.cend(); ++it)
        stock.emplace_back(it.key(), it.value());
    QCoro::Task<> settling = settleCancel(repo, std::move(stock), provider, sync);
    // Awaited so the success toast appears only after the local stock and the stock view are
    // updated.
    co_await std::move(settling);
    if (self)
        toast(QStringLiteral("Bill cancelled. Its stock is back in inventory."));
}

QCoro::Task<> BillDetailScreen::edit() {
    if (!m_bill)
        co_return;
    const QPointer<BillDetailScreen> self(this);
    // The new-bill screen is opened with this bill as its argument; a returned Bill is shown at
    // once, then load refetches the server's version.
    QWidget* page = m_services.screens->create(ScreenId::NewBill, QVariant::fromValue(*m_bill));
    const std::optional<Bill> saved =
        co_await AdaptiveLayout::open<Bill>(this, page, AdaptiveLayout::kWideWidth);
    if (!saved || !self)
        co_return;
    m_bill = *saved;
    rebuild();
    toast(QStringLiteral("Bill saved. Stock updated on all devices."));
    co_await load();
}

QCoro::Task<> BillDetailScreen::returnItems() {
    if (!m_bill)
        co_return;
    const QPointer<BillDetailScreen> self(this);
    const QVariant argument = QVariant::fromValue(*m_bill);
    QWidget* page = m_services.screens->create(ScreenId::SaleReturn, argument);
    // The return screen's result is ignored: the bill is reloaded whenever the screen is still
    // there, so new notes and returned quantities appear.
    co_await AdaptiveLayout::open(this, page);
    if (self)
        co_await load();
}

QCoro::Task<> BillDetailScreen::markPaid() {
    // Needs a party and a token; the party's details are fetched first because the payment screen
    // is built from them.
    if (!m_bill || !m_bill->partyId || !m_services.auth || !m_services.auth->token())
        co_return;
    const QPointer<BillDetailScreen> self(this);
    const QString billId = m_bill->id;
    setBusy(true);
    const QString partyId = *m_bill->partyId;
    ApiOutcome<PartyDetail> answer = co_await m_services.accounting->party(partyId);
    if (!self)
        co_return;
    setBusy(false);
    if (!answer.value) {
        if (answer.status == 0)
            toast(QStringLiteral("No internet - try again when online."));
        else
            toast(answer.message.value_or(QStringLiteral("Could not open the customer.")));
        co_return;
    }
    QWidget* page = m_services.screens->create(
        ScreenId::Payment,
        QVariant::fromValue(PaymentRequest{std::move(*answer.value), true, billId, nullptr}));
    // nullopt when closed without a result; only true gives the toast, while the bill is reloaded
    // in every case.
    const std::optional<bool> paid = co_await AdaptiveLayout::open<bool>(this, page);
    if (!self)
        co_return;
    if (paid.value_or(false))
        toast(QStringLiteral("Payment recorded."));
    co_await load();
}
