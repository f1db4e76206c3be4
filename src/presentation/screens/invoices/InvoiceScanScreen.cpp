/*
 * A screen that takes a purchase invoice from a picked file, uploads it, polls the server until it
 * is read, and then shows its lines for review; in manual mode it opens an empty bill to type in
 * instead. m_stage decides which of four stacked views shows, and rebuild maps it to the view, the
 * review bar and the pick view. Every awaiting task holds a QPointer and a run, bill or draft
 * number, and drops its answer once the user has moved on. The review and saving methods of the
 * same class work on the draft that enterReview sets.
 */
#include "presentation/screens/invoices/InvoiceScanScreen.h"

#include "core/Clock.h"
#include "core/Spawn.h"
#include "domain/InvoiceDraftMapper.h"
#include "presentation/screens/invoices/InvoicePickView.h"
#include "presentation/screens/invoices/InvoicePicking.h"
#include "presentation/screens/invoices/InvoiceReviewView.h"
#include "presentation/screens/invoices/ReviewBar.h"
#include "presentation/screens/invoices/ReviewLinesModel.h"
#include "presentation/screens/invoices/ScanWaitingView.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/PrimaryButton.h"
#include "services/AuthService.h"
#include "services/InvoiceScanService.h"
#include "services/InvoiceUpload.h"
#include "state/MedicineProvider.h"
#include "sync/SyncEngine.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Makes a flat text-kind button with a pointing-hand cursor, named so it can be found by its
// object name.
QPushButton* scanTextButton(const QString& label, const QString& objectName) {
    auto* button = new QPushButton(label);
    button->setObjectName(objectName);
    button->setProperty("kind", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A new request id is made for each screen and again for each bill put under review;
// recordPurchase sends it with the purchase.
QString newPurchaseRequestId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// Wires the poll timer, sync and stock signals, builds the four body views and the review bar,
// then calls rebuild. Rebuild must come last, because it touches every view and the bar.
InvoiceScanScreen::InvoiceScanScreen(InvoiceScanService& service, AuthService& auth, SyncEngine& sync,
                                     MedicineProvider& stock, AccountingApi& accounts, const Clock& clock,
                                     std::shared_ptr<FilePicker> files, InvoiceScanRequest request,
                                     TimerFactory makeTimer, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_auth(auth)
    , m_sync(sync)
    , m_stock(stock)
    , m_accounts(accounts)
    , m_clock(clock)
    , m_makeTimer(makeTimer)
    , m_files(std::move(files))
    , m_manual(request.manual)
    , m_givenScan(std::move(request.scan))
    , m_requestId(newPurchaseRequestId())
    , m_pollTimer(makeTimer()) {
    setObjectName(QStringLiteral("invoiceScanScreen"));
    // A given scan is followed only outside manual mode; in manual mode m_scanId stays empty, so
    // closeScan and retryScan do nothing.
    if (m_givenScan && !m_manual)
        m_scanId = m_givenScan->id;
    m_pollTimer->setSingleShot(true);
    m_pollTimer->setInterval(kPollWait);
    // The timer is single-shot and each wake-up runs one poll. The run number is read when it
    // fires, so pollOnce drops a wake-up meant for a loop that has since been replaced.
    connect(m_pollTimer.get(), &Timer::timeout, this, [this] {
        if (m_poll)
            spawn(this, pollOnce(m_poll->run));
    });
    // Sync changes redraw the pick view's offline and syncing state.
    connect(&m_sync, &SyncEngine::changed, this, &InvoiceScanScreen::rebuild);
    // The new-medicine count and the cards' matches follow the stock.
    connect(&m_stock, &MedicineProvider::changed, this, [this] {
        // Changes made while the stock is still loading are skipped.
        if (m_draft && !m_stock.loading())
            refreshReview();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new AppBar(title());
    layout->addWidget(m_bar);

    // The pick view's three actions: pick a file, reconnect, and retry the last scan.
    m_pickView = new InvoicePickView({[this] { spawn(this, pick()); }, [this] { reconnect(); },
                                      [this] {
                                          spawn(this, retryScan());
                                      }});
    m_uploadingView = new ScanWaitingView;
    m_uploadingView->setObjectName(QStringLiteral("uploadingView"));
    m_uploadingView->set(QStringLiteral("Uploading the invoice…"), QStringLiteral("Keep this screen open."));
    m_readingView = new ScanWaitingView;
    m_readingView->setObjectName(QStringLiteral("readingView"));
    m_cancel = scanTextButton(QStringLiteral("Cancel"), QStringLiteral("cancelReading"));
    // Cancel while reading and "Scan a different invoice" both start over, dropping the scan being
    // followed.
    connect(m_cancel, &QPushButton::clicked, this, &InvoiceScanScreen::startOver);
    m_readingView->addAction(m_cancel);
    auto* again = new PrimaryButton(QStringLiteral("Check again"), [this] { checkAgain(); });
    again->setObjectName(QStringLiteral("checkAgain"));
    m_checkAgain = again;
    m_readingView->addAction(m_checkAgain);
    m_scanOther = scanTextButton(QStringLiteral("Scan a different invoice"), QStringLiteral("scanOther"));
    connect(m_scanOther, &QPushButton::clicked, this, &InvoiceScanScreen::startOver);
    m_readingView->addAction(m_scanOther);
    InvoiceReviewView::Actions actions;
    actions.chooseSupplier = [this] {
        spawn(this, chooseSupplier());
    };
    actions.clearSupplier = [this] {
        clearSupplier();
    };
    actions.pickInvoiceDate = [this] {
        spawn(this, pickInvoiceDate());
    };
    actions.addItem = [this] {
        spawn(this, addItem());
    };
    // Rows are turned into line ids here, at tap time; an out-of-range row does nothing.
    actions.edit = [this](int row) {
        if (m_draft && row >= 0 && row < m_draft->lines.size())
            spawn(this, edit(m_draft->lines.at(row).id));
    };
    actions.remove = [this](int row) {
        if (m_draft && row >= 0 && row < m_draft->lines.size())
            remove(m_draft->lines.at(row).id);
    };
    // The invoice number is stored as typed; recordPurchase trims it.
    actions.invoiceNoEdited = [this](const QString& text) {
        m_invoiceNo = text;
    };
    m_reviewView = new InvoiceReviewView(std::move(actions));

    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("scanBody"));
    m_body->setMaximumWidth(kBodyWidth);
    for (QWidget* view : {static_cast<QWidget*>(m_pickView), static_cast<QWidget*>(m_uploadingView),
                          static_cast<QWidget*>(m_readingView), static_cast<QWidget*>(m_reviewView)})
        m_body->addWidget(view);
    // At most kBodyWidth wide, centred; the spare width goes to both sides.
    auto* centre = new QHBoxLayout;
    // Stretch factors 1, 1000 and 1 give the body nearly all spare width until it reaches its
    // maximum, after which the two stretches share the rest equally.
    centre->setContentsMargins(18, 0, 18, 0);
    centre->addStretch(1);
    centre->addWidget(m_body, 1000);
    centre->addStretch(1);
    layout->addLayout(centre, 1);
    m_reviewBar =
        new ReviewBar([this] { spawn(this, startOverAfterConfirm()); }, [this] { spawn(this, save()); });
    layout->addWidget(m_reviewBar);
    rebuild();
}

InvoiceScanScreen::~InvoiceScanScreen() {
    // Ends every poll loop: a wake-up or an answer still on its way finds nothing to follow.
    m_scanId.reset();
    m_poll.reset();
    m_pollTimer->stop();
}

QString InvoiceScanScreen::title() const {
    return m_manual ? QStringLiteral("Enter supplier bill") : QStringLiteral("Scan purchase invoice");
}

// Tells the navigator whether it may pop now. In review, a bill with lines opens the discard
// question and refuses; leaveAfterConfirm pops the screen itself if the user agrees.
bool InvoiceScanScreen::mayPop() {
    // Before review, leaving loses nothing: an open scan stays in the queue.
    if (m_stage == Stage::saving)
        return false;
    if (m_stage != Stage::review)
        return true;
    if (m_manual && (!m_draft || m_draft->lines.isEmpty())) {
        // A removal's UNDO would outlive the screen it belongs to.
        forgetBill();
        return true;
    }
    spawn(this, leaveAfterConfirm());
    return false;
}

void InvoiceScanScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Starting happens only on the first show. With neither manual mode nor a given scan, the
    // screen stays on picking a file.
    if (m_started)
        return;
    m_started = true;
    if (!m_manual && !m_givenScan)
        return;
    // After the first frame.
    QTimer::singleShot(0, this, [this] {
        if (m_manual)
            startManual();
        else if (m_givenScan)
            showScan(*m_givenScan);
    });
}

// Shows the view for the stage; saving shares the review view and the bar. It also redraws the
// pick view and the reading view, whatever the stage.
void InvoiceScanScreen::rebuild() {
    switch (m_stage) {
    case Stage::pick:
        m_body->setCurrentWidget(m_pickView);
        break;
    case Stage::uploading:
        m_body->setCurrentWidget(m_uploadingView);
        break;
    case Stage::reading:
        m_body->setCurrentWidget(m_readingView);
        break;
    case Stage::review:
    case Stage::saving:
        m_body->setCurrentWidget(m_reviewView);
        break;
    }
    const bool reviewing = m_stage == Stage::review || m_stage == Stage::saving;
    m_reviewBar->setVisible(reviewing);
    if (reviewing)
        refreshReview();
    const bool syncing = m_sync.status() == SyncStatus::syncing;
    // The pick view reads as offline when the last upload or retry was offline or the sync engine
    // reports offline.
    m_pickView->display(
        {m_offline || m_sync.status() == SyncStatus::offline, syncing, m_error, m_canRetry, m_offline});
    refreshReading();
}

// Three states: polling stopped with a message offers Check again and a different scan in place of
// Cancel; a queued scan the server is retrying says so; otherwise it shows reading or waiting, by
// status.
void InvoiceScanScreen::refreshReading() {
    const bool stopped = m_pollMessage.has_value();
    if (stopped)
        m_readingView->set(QStringLiteral("Still waiting for the result"), *m_pollMessage, Glyph::CloudOff);
    else if (m_scanStatus == QLatin1String("queued") && m_retrying)
        m_readingView->set(
            QStringLiteral("Trying again…"),
            QStringLiteral("The AI service is busy right now, so Quillora will keep trying by "
                           "itself. This can take a few minutes. Please keep this screen open."));
    else
        m_readingView->set(m_scanStatus == QLatin1String("processing")
                               ? QStringLiteral("Reading the invoice…")
                               : QStringLiteral("Waiting to read the invoice…"),
                           QStringLiteral("This usually takes under a minute."));
    m_cancel->setVisible(!stopped);
    m_checkAgain->setVisible(stopped);
    m_scanOther->setVisible(stopped);
}

// Only the first picked file is uploaded; an empty pick leaves the screen as it was.
QCoro::Task<> InvoiceScanScreen::pick() {
    const QPointer<InvoiceScanScreen> self(this);
    QString logTag = QStringLiteral("[InvoiceScan]");
    const QStringList picked = co_await pickInvoiceFiles(this, m_files, false, std::move(logTag));
    if (!self || picked.isEmpty())
        co_return;
    PickedFile file = PickedFile::atPath(picked.first());
    co_await upload(std::move(file), true);
}

// Signed out, it shows an error and stays on its stage. Otherwise it shows uploading and prepares
// the file; a failed preparation or upload goes back to picking with its error. A stored scan is
// remembered by id and shown.
QCoro::Task<> InvoiceScanScreen::upload(PickedFile file, bool fromFilePicker) {
    const QPointer<InvoiceScanScreen> self(this);
    if (!m_auth.isLoggedIn()) {
        m_error = QStringLiteral("Please log in again to scan invoices.");
        rebuild();
        co_return;
    }
    m_stage = Stage::uploading;
    m_error.reset();
    m_offline = false;
    m_canRetry = false;
    rebuild();
    PreparedUpload prepared = co_await InvoiceUpload::prepare(std::move(file), fromFilePicker);
    if (!self)
        co_return;
    if (!prepared.upload) {
        m_stage = Stage::pick;
        m_error = prepared.error;
        rebuild();
        co_return;
    }
    const InvoiceScanResponse answer =
        co_await m_service.upload(std::move(prepared.upload->bytes), std::move(prepared.upload->fileName));
    if (!self)
        co_return;
    if (!answer.scan) {
        m_stage = Stage::pick;
        m_error = answer.message;
        m_offline = answer.offline;
        rebuild();
        co_return;
    }
    m_scanId = answer.scan->id;
    showScan(*answer.scan);
}

// A finished scan becomes a draft matched against stock and goes to review, unless it has no
// lines. A failed scan goes back to picking with its error, and may be retried when the server
// allows it. Anything else is still pending, so the reading view shows and polling starts.
void InvoiceScanScreen::showScan(const InvoiceScan& scan) {
    if (scan.isDone()) {
        InvoiceDraft draft =
            InvoiceDraftMapper::fromResult(scan.result.value_or(Json::object()), m_stock.products());
        if (draft.lines.isEmpty()) {
            m_stage = Stage::pick;
            m_error = QStringLiteral(
                "No medicines were found on this invoice. Try a clear, flat photo of the whole page.");
            rebuild();
            return;
        }
        enterReview(std::move(draft));
        return;
    }
    if (scan.isFailed()) {
        m_stage = Stage::pick;
        m_error = scan.error.value_or(QStringLiteral("Could not read this invoice. Please try again."));
        m_canRetry = scan.canRetry;
        rebuild();
        return;
    }
    m_stage = Stage::reading;
    m_scanStatus = scan.status;
    m_retrying = scan.retrying;
    m_pollMessage.reset();
    rebuild();
    poll(scan.id);
}

// Resets everything tied to one bill before review: counters through forgetBill, the request and
// line ids, the supplier, and duplicates. The model is reset to the new lines before m_draft is
// set. The two look-ups are spawned last, since they read m_draft and m_stage.
void InvoiceScanScreen::enterReview(InvoiceDraft draft) {
    forgetBill();
    m_invoiceNo = draft.invoiceNo;
    m_invoiceDate = draft.invoiceDate;
    m_requestId = newPurchaseRequestId();
    m_lineIds.clear();
    m_supplier.reset();
    m_accountsOnline = false;
    m_duplicates.clear();
    m_reviewView->model().setDuplicates({});
    m_reviewView->model().setNow(m_clock.now());
    m_reviewView->model().reset(draft.lines);
    m_draft = std::move(draft);
    m_stage = Stage::review;
    rebuild();
    spawn(this, checkDuplicates());
    spawn(this, findSupplier());
}

// True only while reading the same scan; starting over, reaching review or following another scan
// makes it false.
bool InvoiceScanScreen::follows(qint64 id) const {
    return m_scanId == id && m_stage == Stage::reading;
}

void InvoiceScanScreen::poll(qint64 id) {
    // A new loop gets the next run number, its start time and no offline failures; replacing
    // m_poll orphans the older loop's wake-ups.
    m_poll = PollLoop{++m_pollRuns, id, m_clock.now(), 0};
    m_pollTimer->start();
}

// Each call fetches the scan once. It re-checks the loop and the followed scan after the await,
// because either may have changed. A finished scan is shown. A pending one re-arms the timer,
// unless more than kPollPatience has passed since the loop began. Offline answers re-arm quietly
// up to kSilentOfflinePolls in a row; the next one stops with a message.
QCoro::Task<> InvoiceScanScreen::pollOnce(int run) {
    if (!m_poll || m_poll->run != run)
        co_return;
    const qint64 id = m_poll->id;
    if (!follows(id) || !m_auth.isLoggedIn()) {
        m_poll.reset();
        co_return;
    }
    const QPointer<InvoiceScanScreen> self(this);
    const InvoiceScanResponse answer = co_await m_service.fetch(id);
    if (!self || !m_poll || m_poll->run != run)
        co_return;
    if (!follows(id)) {
        m_poll.reset();
        co_return;
    }
    if (answer.scan) {
        if (!answer.scan->isPending()) {
            m_poll.reset();
            showScan(*answer.scan);
            co_return;
        }
        if (answer.scan->status != m_scanStatus || answer.scan->retrying != m_retrying) {
            m_scanStatus = answer.scan->status;
            m_retrying = answer.scan->retrying;
            rebuild();
        }
        // Patience counts from the loop's start, not the last answer; checkAgain starts a new
        // loop, so the count starts again.
        if (m_poll->started.msecsTo(m_clock.now()) > std::chrono::milliseconds(kPollPatience).count()) {
            m_poll.reset();
            m_pollMessage =
                QStringLiteral("This is taking longer than usual. The server is still working on it.");
            rebuild();
            co_return;
        }
        // An answer clears the offline streak, so only consecutive offline answers count against
        // the limit.
        m_poll->offlineFailures = 0;
        m_pollTimer->start();
        co_return;
    }
    if (answer.offline && ++m_poll->offlineFailures <= kSilentOfflinePolls) {
        m_pollTimer->start();
        co_return;
    }
    // Any other failure stops polling at once and shows the service's message.
    m_poll.reset();
    m_pollMessage = answer.message;
    rebuild();
}

// With a scan to follow, it clears the stopped message and resumes polling with fresh patience.
void InvoiceScanScreen::checkAgain() {
    if (!m_scanId)
        return;
    m_pollMessage.reset();
    rebuild();
    poll(*m_scanId);
}

// Asks the server to read the same scan again, showing the uploading view meanwhile. The answer is
// dropped if the screen now follows a different scan or none.
QCoro::Task<> InvoiceScanScreen::retryScan() {
    if (!m_scanId || !m_auth.isLoggedIn())
        co_return;
    const QPointer<InvoiceScanScreen> self(this);
    const qint64 id = *m_scanId;
    m_stage = Stage::uploading;
    m_error.reset();
    m_offline = false;
    m_canRetry = false;
    rebuild();
    const InvoiceScanResponse answer = co_await m_service.retry(id);
    if (!self || m_scanId != id)
        co_return;
    if (!answer.scan) {
        m_stage = Stage::pick;
        m_error = answer.message;
        m_offline = answer.offline;
        // After a lost connection the same scan may be tried again; after a refusal it may not.
        m_canRetry = answer.offline;
        rebuild();
        co_return;
    }
    showScan(*answer.scan);
}

// enterReview sets the invoice date from the empty draft, so today is set afterwards and redrawn.
void InvoiceScanScreen::startManual() {
    InvoiceDraft empty;
    m_error.reset();
    enterReview(std::move(empty));
    m_invoiceDate = m_clock.today();
    refreshReview();
}

// Goes back to picking a file and drops the scan, polling, draft, supplier and errors. The reading
// status returns to "queued" for the next scan. Per-bill fields such as the invoice number stay
// until enterReview resets them.
void InvoiceScanScreen::startOver() {
    forgetBill();
    m_supplier.reset();
    m_duplicates.clear();
    m_stage = Stage::pick;
    m_scanId.reset();
    m_poll.reset();
    m_pollTimer->stop();
    m_draft.reset();
    m_error.reset();
    m_offline = false;
    m_canRetry = false;
    m_pollMessage.reset();
    m_scanStatus = QStringLiteral("queued");
    m_retrying = false;
    rebuild();
}

// Clears the offline flag and starts a sync; sync changes redraw the pick view as it runs.
void InvoiceScanScreen::reconnect() {
    m_offline = false;
    rebuild();
    spawn(this, m_sync.syncNow());
}

void InvoiceScanScreen::toast(const QString& text) {
    // Once another message is shown, the undo text is forgotten, so forgetBill no longer hides the
    // bar on its account.
    m_undoText.reset();
    showTransientMessage(this, text);
}
