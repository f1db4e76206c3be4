// The two ways a reviewed bill leaves InvoiceScanScreen: added to the local stock, or recorded as a
// purchase on the server when a supplier is chosen; and closing its scan afterwards.

#include "presentation/screens/invoices/InvoiceScanScreen.h"

#include "core/Clock.h"
#include "core/Spawn.h"
#include "presentation/widgets/ConfirmDialog.h"
#include "presentation/widgets/DialogCard.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "services/InvoiceScanService.h"
#include "services/PurchaseFromInvoice.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"

#include <QDebug>
#include <QPointer>
#include <QUuid>

namespace {

QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Exactly 1 gives " item"; every other count, 0 included, gives " items". Example: 3 gives "Added
// 3 items".
QString itemsWord(qsizetype count) {
    return count == 1 ? QStringLiteral(" item") : QStringLiteral(" items");
}

QCoro::Task<> ignoreClosing(QCoro::Task<bool> closing) {
    // Closing fails quietly for the user: the stock was added already; the service logs the failure.
    (void)co_await std::move(closing);
}

} // namespace

// Counts invalid lines and returns a message for 1 or for many, or nothing when all are valid; it
// reads m_draft, so callers check for a draft first. Example: 2 bad lines give "Fix the 2 items
// marked in red first…".
std::optional<QString> InvoiceScanScreen::linesProblem() const {
    int bad = 0;
    for (const InvoiceDraftLine& line : m_draft->lines)
        bad += line.isValid() ? 0 : 1;
    if (bad == 0)
        return std::nullopt;
    if (bad == 1)
        return QStringLiteral("Fix the item marked in red first (tap it to edit, or remove it).");
    return QStringLiteral("Fix the %1 items marked in red first (tap to edit, or remove them).").arg(bad);
}

// Counts only current lines whose id is in m_duplicates, so ids of removed lines left in the set
// are not counted. It needs a draft.
int InvoiceScanScreen::duplicateCount() const {
    int count = 0;
    for (const InvoiceDraftLine& line : m_draft->lines)
        count += m_duplicates.contains(line.id) ? 1 : 0;
    return count;
}

// With a chosen supplier the bill is recorded as a purchase on the server; without one, it goes
// into the local stock. An empty bill does neither.
QCoro::Task<> InvoiceScanScreen::save() {
    if (m_stage != Stage::review || !m_draft || m_draft->lines.isEmpty())
        co_return;
    if (m_supplier)
        co_await recordPurchase();
    else
        co_await addToStock();
}

// Words the question for one item or for many, and returns the dialog's answer.
QCoro::Task<bool> InvoiceScanScreen::confirmDuplicates(int count) {
    const QString text =
        count == 1
            ? QStringLiteral("One item has a batch number that is already in your stock. This invoice may "
                             "have been added before. Add it anyway?")
            : QStringLiteral("%1 items have batch numbers that are already in your stock. This invoice may "
                             "have been added before. Add them anyway?")
                  .arg(count);
    co_return co_await confirmDialog(this, QStringLiteral("Already in stock?"), text,
                                     QStringLiteral("Add anyway"), QStringLiteral("Cancel"));
}

// A manual bill has no scan id, and a signed-out screen closes nothing. The task is spawned
// without an owner.
void InvoiceScanScreen::closeScan() {
    if (!m_scanId || !m_auth.isLoggedIn())
        return;
    // Runs on after the screen has gone.
    spawn(nullptr, ignoreClosing(m_service.close(*m_scanId)));
}

void InvoiceScanScreen::leave(const QString& message) {
    // The bars of the window, taken before the screen goes: the message shows on the screen below.
    MessageBars* bars = MessageBars::of(this);
    closeScan();
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this);
    if (bars) {
        // The message replaces whatever is showing, such as an UNDO offer.
        bars->hideCurrent();
        bars->show(message);
    }
}

// Checks the lines and asks about duplicates, then moves to saving and adds the medicines to
// stock. On failure it goes back to review, where the bill can be sent again; on success it leaves
// with a count.
QCoro::Task<> InvoiceScanScreen::addToStock() {
    if (!m_draft || m_stage != Stage::review)
        co_return;
    if (const std::optional<QString> problem = linesProblem()) {
        toast(*problem);
        co_return;
    }
    const QPointer<InvoiceScanScreen> self(this);
    const QDateTime now = m_clock.now();
    QList<Medicine> medicines;
    medicines.reserve(m_draft->lines.size());
    for (const InvoiceDraftLine& line : m_draft->lines)
        medicines.append(line.toMedicine(newUuid(), now));
    if (const int duplicates = duplicateCount(); duplicates > 0) {
        const bool goOn = co_await confirmDuplicates(duplicates);
        if (!self || !goOn)
            co_return;
    }
    // After the dialog the stage is checked again: another save or a start-over may have run while
    // it was open.
    if (!self || m_stage != Stage::review)
        co_return;
    const QString invoiceNo = m_draft->invoiceNo;
    const qsizetype count = medicines.size();
    // In saving, mayPop refuses, the review is read-only, and the stage guards stop a second save.
    m_stage = Stage::saving;
    rebuild();
    try {
        co_await m_stock.addFromInvoice(std::move(medicines));
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[InvoiceScan] add failed: ") +
                                    QString::fromUtf8(error.what());
        if (!self)
            co_return;
        m_stage = Stage::review;
        rebuild();
        toast(QStringLiteral("Could not add the items. Nothing was added."));
        co_return;
    }
    if (!self)
        co_return;
    // Example: 1 line on invoice A12 gives "Added 1 item from invoice A12".
    QString message = QStringLiteral("Added ") + QString::number(count) + itemsWord(count);
    if (!invoiceNo.isEmpty())
        message += QStringLiteral(" from invoice ") + invoiceNo;
    leave(message);
}

// Requires valid lines, an invoice number, and an invoice date no later than today. It then
// confirms duplicates, flushes queued local changes and posts the purchase. On success it syncs,
// reloads the stock and leaves; on failure it returns to review and says why.
QCoro::Task<> InvoiceScanScreen::recordPurchase() {
    if (!m_draft || !m_supplier || m_stage != Stage::review)
        co_return;
    if (const std::optional<QString> problem = linesProblem()) {
        toast(*problem);
        co_return;
    }
    const QString invoiceNo = m_invoiceNo.trimmed();
    if (invoiceNo.isEmpty() || !m_invoiceDate) {
        toast(QStringLiteral("Enter the supplier's invoice number and date."));
        co_return;
    }
    if (*m_invoiceDate > m_clock.today()) {
        toast(QStringLiteral("The invoice date is in the future - check it."));
        co_return;
    }
    const QPointer<InvoiceScanScreen> self(this);
    if (const int duplicates = duplicateCount(); duplicates > 0) {
        const bool goOn = co_await confirmDuplicates(duplicates);
        if (!self || !goOn)
            co_return;
    }
    if (!self || m_stage != Stage::review || !m_supplier)
        co_return;
    // A signed-out screen stays in review without a message.
    if (!m_auth.isLoggedIn())
        co_return;
    m_stage = Stage::saving;
    rebuild();

    // Local changes still queued reach the server first, so that the purchase finds the products and
    // batches it names; a sync that fails or hangs does not hold the purchase up.
    std::optional<OutboxFlush::Sync> sync = m_outboxSync;
    // Without a supplied outbox sync, one is built on the sync engine from its pending count, a
    // sync now, and whether it is syncing.
    if (!sync) {
        SyncEngine* engine = &m_sync;
        sync = OutboxFlush::Sync{[engine] { return engine->countPending(); },
                                 [engine] { return engine->syncNow(); },
                                 [engine] {
                                     return engine->status() == SyncStatus::syncing;
                                 }};
    }
    try {
        (void)co_await OutboxFlush::run(*sync, m_makeTimer, false);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[InvoiceScan] outbox wait failed: ") +
                                    QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;

    // Lines and supplier are copied before the awaits that follow, so the message and the dialog
    // name what was sent.
    const QList<InvoiceDraftLine> lines = m_draft->lines;
    const Party supplier = *m_supplier;
    Json body = PurchaseFromInvoice::body(
        m_auth.deviceId(), m_requestId, *m_invoiceDate, invoiceNo, lines,
        [this](const InvoiceDraftLine& line) {
            auto it = m_lineIds.find(line.id);
            if (it == m_lineIds.end())
                it = m_lineIds.insert(line.id, newUuid());
            return it.value();
        },
        supplier.id, m_scanId);
    const DocResult<Purchase> result = co_await m_accounts.createPurchase(std::move(body));
    if (!self)
        co_return;
    if (result.value) {
        // Failures of this sync and of the stock reload are only logged, since the purchase is
        // already recorded.
        try {
            co_await m_sync.syncNow();
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("[InvoiceScan] sync after the purchase failed: ") +
                                        QString::fromUtf8(error.what());
        }
        try {
            co_await m_stock.load();
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("[InvoiceScan] stock reload after the purchase failed: ") +
                                        QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        // replayed means the server already had this request, so nothing new was added.
        const QString message = result.replayed
                                    ? QStringLiteral("This purchase was already recorded.")
                                    : QStringLiteral("Purchase ") + invoiceNo +
                                          QStringLiteral(" recorded: ") + QString::number(lines.size()) +
                                          itemsWord(lines.size()) + QStringLiteral(" added to stock");
        leave(message);
        co_return;
    }

    // Every failure returns to review, so the bill can be changed or sent again.
    m_stage = Stage::review;
    rebuild();
    // The server has this invoice already; a dialog naming the invoice number and supplier says
    // so.
    if (result.error == QLatin1String("duplicate_invoice")) {
        Navigator* nav = Navigator::of(this);
        if (!nav)
            co_return;
        auto* text =
            new PlainLabel(QStringLiteral("Invoice ") + invoiceNo + QStringLiteral(" from ") + supplier.name +
                           QStringLiteral(" is already recorded, so its stock was not added again."));
        text->setWordWrap(true);
        auto* card = new DialogCard(QStringLiteral("Already entered"), text);
        card->setObjectName(QStringLiteral("alreadyEntered"));
        card->setDefaultButton(card->addButton(QStringLiteral("OK"), true));
        (void)co_await nav->open<bool>({card, RouteKind::Dialog, 420});
        co_return;
    }
    // A status of 0 is taken to mean the server gave no answer.
    if (result.status == 0) {
        toast(
            QStringLiteral("Couldn't reach the server, so the purchase is not confirmed. Tap Record purchase "
                           "again - it won't be added twice."));
        co_return;
    }
    // Otherwise the server's own message is shown, or a general one when it sent none.
    toast(result.message.value_or(QStringLiteral("Could not record the purchase.")));
}
