/*
 * Drives the supplier bills screen: loads the shop's scans from InvoiceScanService into the model,
 * polls again through the single-shot reload timer while a scan is pending or the load failed,
 * uploads picked files one by one under a progress banner, and routes row actions from the
 * delegate and the keyboard to retry, remove or open. The screen's state (m_scans, m_error,
 * m_progress, m_failures) is shown only through rebuild, which each coroutine calls after changing
 * it. Every coroutine checks after each await, through QPointer or OpenPage, that the screen still
 * exists before touching members.
 */
#include "presentation/screens/invoices/SupplierBillsScreen.h"

#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/screens/invoices/InvoicePicking.h"
#include "presentation/screens/invoices/InvoiceScanRequest.h"
#include "presentation/screens/invoices/QueueBanner.h"
#include "presentation/screens/invoices/SupplierBillsModel.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/OpenPage.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/RowListView.h"
#include "presentation/widgets/SecondaryButton.h"
#include "services/AuthService.h"
#include "services/InvoiceScanService.h"
#include "services/InvoiceUpload.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kQueueWidth = 720;

} // namespace

SupplierBillsScreen::SupplierBillsScreen(InvoiceScanService& service, AuthService& auth,
                                         ScreenRegistry& screens, std::shared_ptr<FilePicker> files,
                                         TimerFactory makeTimer, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_auth(auth)
    , m_screens(screens)
    , m_files(std::move(files))
    , m_reload(makeTimer())
    , m_model(new SupplierBillsModel(this)) {
    setObjectName(QStringLiteral("supplierBillsScreen"));
    // Single-shot: each load decides whether to start it again, so timer reloads never stack.
    m_reload->setSingleShot(true);
    m_reload->setInterval(kReloadWait);
    connect(m_reload.get(), &Timer::timeout, this, [this] { spawn(this, load()); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* refresh =
        new IconButton(Glyph::Refresh, QStringLiteral("Refresh"), [this] { spawn(this, load()); });
    refresh->setObjectName(QStringLiteral("refreshBills"));
    layout->addWidget(new AppBar(QStringLiteral("Supplier bills"), {refresh}));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("billsColumn"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(18, 12, 18, 24);
    auto* columnBox = new QWidget;
    columnBox->setMaximumWidth(kQueueWidth);
    auto* column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    centre->addStretch(1);
    // Weight 1000 against 1 gives the column nearly all the width until it reaches kQueueWidth;
    // past that the two side stretches take the rest and keep it centred.
    centre->addWidget(columnBox, 1000);
    centre->addStretch(1);

    m_add = new PrimaryButton(
        QStringLiteral("Add bills (photos or PDFs)"), [this] { spawn(this, addBills()); }, Glyph::AddAPhoto,
        true);
    m_add->setObjectName(QStringLiteral("addBills"));
    column->addWidget(m_add);
    auto* type = new SecondaryButton(
        QStringLiteral("Type a bill instead"), [this] { spawn(this, typeBill()); }, Glyph::Keyboard, true);
    type->setObjectName(QStringLiteral("typeBill"));
    column->addWidget(type);
    auto* hint =
        new PlainLabel(QStringLiteral("Add all your bills at once. Quillora reads them one by one; you "
                                      "can keep working and come back when they are ready."),
                       AppTheme::body(AppTheme::muted, 13.5, 500));
    hint->setWordWrap(true);
    column->addWidget(hint);
    // Emptied and refilled by each rebuild.
    m_banners = new QVBoxLayout;
    m_banners->setSpacing(8);
    column->addLayout(m_banners);

    m_spinner = new ProgressRing(32, AppTheme::brand);
    m_spinner->setObjectName(QStringLiteral("billsSpinner"));
    column->addSpacing(8);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    auto* empty =
        new PlainLabel(QStringLiteral("No bills waiting. Bills you add show here while they are read, "
                                      "then as \"Ready to check\"."),
                       AppTheme::body(AppTheme::muted, 14, 500));
    empty->setObjectName(QStringLiteral("billsEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setContentsMargins(12, 36, 12, 36);
    m_empty = empty;
    column->addWidget(m_empty);

    // The delegate reads the model by reference, so it is made after m_model.
    m_delegate = new SupplierBillDelegate(*m_model, this);
    connect(m_delegate, &SupplierBillDelegate::activated, this, &SupplierBillsScreen::onRow);
    m_view = new RowListView;
    m_view->setObjectName(QStringLiteral("billsList"));
    // The delegate answers clicks, which may fall on a row's own buttons; the keyboard opens a ready bill.
    m_view->setClicksOpenRows(false);
    connect(m_view, &RowListView::rowActivated, this,
            [this](int row) { onRow(row, SupplierBillDelegate::Part::row); });
    connect(m_view, &RowListView::buttonPressed, this,
            [this](int row, int button) { onRow(row, SupplierBillDelegate::Part(button)); });
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setMouseTracking(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scrolling of its own: fitList makes the list as tall as its rows and the outer scroll
    // area scrolls.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_view->viewport()->setAutoFillBackground(false);
    // A ready bill takes a tap; the others do not react to one.
    connect(m_view, &QListView::entered, this, [this](const QModelIndex& index) {
        const bool ready = index.isValid() && m_model->at(index.row()).isDone();
        m_view->viewport()->setCursor(ready ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    // Each new list recomputes the view's height.
    connect(m_model, &QAbstractItemModel::modelReset, this, &SupplierBillsScreen::fitList);
    column->addWidget(m_view);
    column->addStretch(1);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);
    // With no list and no error yet, this shows only the spinner.
    rebuild();
}

SupplierBillsScreen::~SupplierBillsScreen() {
    // Stops the timer so no reload fires while the screen is being destroyed.
    m_reload->stop();
}

bool SupplierBillsScreen::isReloadPending() const {
    return m_reload->isActive();
}

void SupplierBillsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show loads; later shows rely on the timer and refresh.
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { spawn(this, load()); });
}

void SupplierBillsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitList();
}

void SupplierBillsScreen::keyPressEvent(QKeyEvent* event) {
    // F5, or whatever key sequence the platform uses for refresh.
    if (event->key() == Qt::Key_F5 || event->matches(QKeySequence::Refresh)) {
        spawn(this, load());
        return;
    }
    QWidget::keyPressEvent(event);
}

void SupplierBillsScreen::fitList() {
    // The list scrolls with the column around it, so it is as tall as its rows.
    int height = 0;
    // Example: two ready bills with dates give (88 + 10) · 2 = 196 pixels.
    for (const InvoiceScan& scan : m_model->scans())
        height += m_delegate->cardHeight(scan) + SupplierBillDelegate::kGap;
    m_view->setFixedHeight(height);
    // Lays the rows out again right away at the new height.
    m_view->doItemsLayout();
}

void SupplierBillsScreen::rebuild() {
    // takeAt(0) until it returns null empties the layout; each banner widget and its layout item
    // are deleted.
    while (QLayoutItem* item = m_banners->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_progress) {
        auto* banner = new QueueBanner(
            Glyph::CloudUpload,
            QStringLiteral("Uploaded %1 of %2…").arg(m_progress->first).arg(m_progress->second),
            AppTheme::brand, true);
        banner->setObjectName(QStringLiteral("progressBanner"));
        m_banners->addWidget(banner);
    }
    for (const QString& failure : std::as_const(m_failures)) {
        auto* banner = new QueueBanner(Glyph::Error, failure, AppTheme::danger);
        banner->setObjectName(QStringLiteral("failureBanner"));
        m_banners->addWidget(banner);
    }
    // The error banner shows only while no list has ever loaded; a later failed load keeps the old
    // rows and shows no banner.
    if (m_error && !m_scans) {
        auto* banner = new QueueBanner(Glyph::CloudOff, *m_error, AppTheme::muted);
        banner->setObjectName(QStringLiteral("errorBanner"));
        m_banners->addWidget(banner);
    }
    // During an upload the Add button has no action, so a second batch cannot start; addBills also
    // checks m_progress.
    m_add->setOnPressed(m_progress ? std::function<void()>() : [this] { spawn(this, addBills()); });
    // The spinner shows only before the first answer; after that either the empty note or the list
    // is shown.
    m_spinner->setVisible(!m_scans && !m_error);
    m_empty->setVisible(m_scans && m_scans->isEmpty());
    m_view->setVisible(m_scans && !m_scans->isEmpty());
}

QCoro::Task<> SupplierBillsScreen::load() {
    // When not logged in nothing happens and the timer is not restarted, so polling stops.
    if (!m_auth.isLoggedIn())
        co_return;
    const QPointer<SupplierBillsScreen> self(this);
    std::optional<QString> failure;
    // The service reports its failure sentence through this sink, kept for the error banner.
    InvoiceScanService::ErrorSink onError = [&failure](const QString& sentence) {
        failure = sentence;
    };
    std::optional<QList<InvoiceScan>> scans = co_await m_service.list(std::move(onError));
    // The screen may have been deleted while the request ran.
    if (!self)
        co_return;
    const bool loaded = scans.has_value();
    if (loaded) {
        // On failure m_scans keeps the last list, so its rows stay on screen.
        m_scans = std::move(scans);
        m_error.reset();
        m_model->replace(*m_scans);
    } else {
        m_error = failure;
    }
    // Stopping first makes each load begin a fresh wait, so a manual refresh pushes the next poll
    // back.
    m_reload->stop();
    const bool pending = m_scans && std::any_of(m_scans->cbegin(), m_scans->cend(),
                                                [](const InvoiceScan& s) { return s.isPending(); });
    // Keeps polling while any scan is pending; a failed load is also tried again after
    // kReloadWait.
    if (!loaded || pending)
        m_reload->start();
    rebuild();
}

QCoro::Task<> SupplierBillsScreen::addBills() {
    // Only one batch at a time.
    if (m_progress)
        co_return;
    const QPointer<SupplierBillsScreen> self(this);
    QString logTag = QStringLiteral("[SupplierBills]");
    const QStringList paths = co_await pickInvoiceFiles(this, m_files, true, std::move(logTag));
    if (!self || paths.isEmpty())
        co_return;
    QList<PickedFile> files;
    for (const QString& path : paths)
        files.append(PickedFile::atPath(path));
    co_await upload(std::move(files), true);
}

QCoro::Task<> SupplierBillsScreen::upload(QList<PickedFile> files, bool fromFilePicker) {
    if (!m_auth.isLoggedIn() || files.isEmpty())
        co_return;
    // Closing the screen ends the batch after the file being sent, also while Qt has yet to delete it.
    const OpenPage open(this);
    const int count = static_cast<int>(files.size());
    // Progress is (done, total), starting at (0, count) before the first file is prepared.
    m_progress = std::pair(0, count);
    m_failures.clear();
    rebuild();
    for (int i = 0; i < count; ++i) {
        // The name is copied before the file is moved into prepare.
        const QString shownName = files[i].name;
        PickedFile file = std::move(files[i]);
        PreparedUpload prepared = co_await InvoiceUpload::prepare(std::move(file), fromFilePicker);
        if (!open)
            co_return;
        // A prepare error is kept; if the file was prepared, a failed upload's message takes its
        // place.
        std::optional<QString> failure = prepared.error;
        if (prepared.upload) {
            const InvoiceScanResponse answer = co_await m_service.upload(
                std::move(prepared.upload->bytes), std::move(prepared.upload->fileName));
            if (!open)
                co_return;
            if (!answer.scan)
                failure = answer.message;
        }
        if (failure)
            m_failures.append(shownName + QStringLiteral(": ") + *failure);
        m_progress = std::pair(i + 1, count);
        rebuild();
    }
    // Clearing progress removes the banner and gives Add its action back before the list reloads.
    m_progress.reset();
    rebuild();
    // Reloads so the new scans appear and polling restarts while they are read.
    co_await load();
}

QCoro::Task<> SupplierBillsScreen::typeBill() {
    InvoiceScanRequest request;
    // A manual request with no scan opens the scan screen for typing a bill.
    request.manual = true;
    const QVariant argument = QVariant::fromValue(request);
    QWidget* page = m_screens.create(ScreenId::InvoiceScan, argument);
    co_await AdaptiveLayout::open(this, page, AdaptiveLayout::kWideWidth);
}

QCoro::Task<> SupplierBillsScreen::check(InvoiceScan scan) {
    // m_opening blocks a second open while a fetch or an opened bill is under way.
    if (!m_auth.isLoggedIn() || m_opening)
        co_return;
    const QPointer<SupplierBillsScreen> self(this);
    m_opening = true;
    const InvoiceScanResponse answer = co_await m_service.fetch(scan.id);
    if (!self)
        co_return;
    if (!answer.scan) {
        // Cleared on failure so the bill can be opened again.
        m_opening = false;
        showTransientMessage(this, answer.message.value_or(QStringLiteral("Could not open this bill.")));
        co_return;
    }
    InvoiceScanRequest request;
    request.scan = answer.scan;
    const QVariant argument = QVariant::fromValue(request);
    QWidget* page = m_screens.create(ScreenId::InvoiceScan, argument);
    co_await AdaptiveLayout::open(this, page, AdaptiveLayout::kWideWidth);
    if (!self)
        co_return;
    m_opening = false;
    // Reloads after the bill's page returns, so the list shows the bill's current state.
    co_await load();
}

QCoro::Task<> SupplierBillsScreen::retry(InvoiceScan scan) {
    if (!m_auth.isLoggedIn())
        co_return;
    const QPointer<SupplierBillsScreen> self(this);
    const InvoiceScanResponse answer = co_await m_service.retry(scan.id);
    if (!self)
        co_return;
    if (!answer.scan)
        showTransientMessage(this, answer.message.value_or(QStringLiteral("Could not try again.")));
    // Reloads whether or not the retry was accepted, to show the server's state.
    co_await load();
}

QCoro::Task<> SupplierBillsScreen::remove(InvoiceScan scan) {
    if (!m_auth.isLoggedIn())
        co_return;
    const QPointer<SupplierBillsScreen> self(this);
    const bool closed = co_await m_service.close(scan.id);
    if (!self)
        co_return;
    // Whatever the server said, removing failed: the same sentence for a lost connection and a refusal.
    if (!closed)
        showTransientMessage(this, QStringLiteral("Couldn't reach the server. Please try again."));
    // Reloads either way, so a removed bill leaves the list and a kept one stays.
    co_await load();
}

void SupplierBillsScreen::onRow(int row, SupplierBillDelegate::Part part) {
    // The row may be gone after a reset between the click and this call.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, because replace() swaps the model's list while the coroutine awaits and a reference
    // into it would no longer be valid.
    const InvoiceScan scan = m_model->at(row);
    switch (part) {
    case SupplierBillDelegate::Part::retry:
        spawn(this, retry(scan));
        break;
    case SupplierBillDelegate::Part::remove:
        spawn(this, remove(scan));
        break;
    case SupplierBillDelegate::Part::row:
        // Only ready bills open; the keyboard's rowActivated arrives for any row and is filtered
        // here.
        if (scan.isDone())
            spawn(this, check(scan));
        break;
    case SupplierBillDelegate::Part::none:
        break;
    }
}
