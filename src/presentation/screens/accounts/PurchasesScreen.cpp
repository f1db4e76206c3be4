#include "presentation/screens/accounts/PurchasesScreen.h"

#include "core/Clock.h"
#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/PurchaseRowDelegate.h"
#include "presentation/screens/accounts/PurchasesListModel.h"
#include "presentation/screens/billing/LaterPageNotice.h"
#include "presentation/screens/invoices/InvoiceScanRequest.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/FooterListView.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SearchKeys.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/ThinProgress.h"
#include "presentation/widgets/TileDelegate.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr std::array kPurchaseRanges{PurchasesScreen::Range::month, PurchasesScreen::Range::quarter,
                                     PurchasesScreen::Range::year, PurchasesScreen::Range::all};

// The sentence in the list's place, at its top: the room below stays empty, so the floating button
// never covers it.
QWidget* purchasesEmptyState() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("purchasesEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 32, 24, 32);
    auto* sentence =
        new PlainLabel(QStringLiteral("No purchases here yet. Add a supplier bill - type it in or scan it - "
                                      "and choose the supplier to record it."),
                       AppTheme::body(AppTheme::muted, 14));
    sentence->setObjectName(QStringLiteral("purchasesEmptyText"));
    sentence->setAlignment(Qt::AlignCenter);
    sentence->setWordWrap(true);
    column->addWidget(sentence);
    column->addStretch(1);
    return box;
}

} // namespace

PurchasesScreen::PurchasesScreen(AccountingApi& api, AuthService& auth, ScreenRegistry& screens,
                                 const Clock& clock, TimerFactory makeTimer, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_auth(auth)
    , m_screens(screens)
    , m_clock(clock)
    , m_debounce(makeTimer())
    , m_return([this](int row) { return m_model->at(row).id; })
    , m_model(new PurchasesListModel(this)) {
    setObjectName(QStringLiteral("purchasesScreen"));
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(std::chrono::milliseconds(kSearchDelayMs));
    connect(m_debounce.get(), &Timer::timeout, this, &PurchasesScreen::startOver);

    auto* refreshButton = new IconButton(Glyph::Refresh, QStringLiteral("Refresh"), [this] { refresh(); });
    refreshButton->setObjectName(QStringLiteral("refreshPurchases"));
    auto* bar = new AppBar(QStringLiteral("Purchases"), {refreshButton});
    auto* f5 = new QShortcut(QKeySequence::Refresh, this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &PurchasesScreen::refresh);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("purchasesSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search supplier or invoice no."));
    m_search->setMinimumHeight(44);
    m_search->addAction(QIcon(AppIcons::pixmap(Glyph::Search, AppTheme::text(AppTheme::muted), 20, 2.0)),
                        QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_debounce->start(); });

    auto* pillsBox = new QWidget;
    auto* pillsRow = new QHBoxLayout(pillsBox);
    pillsRow->setContentsMargins(0, 0, 0, 0);
    pillsRow->setSpacing(8);
    for (Range range : kPurchaseRanges) {
        auto* pill = new AccountsPill(label(range), range == m_range, [this, range] { setRange(range); });
        pill->setObjectName(QStringLiteral("range ") + label(range));
        pillsRow->addWidget(pill);
        m_pills << pill;
    }
    pillsRow->addStretch(1);
    auto* pills = new QScrollArea;
    pills->setObjectName(QStringLiteral("rangePills"));
    pills->setWidget(pillsBox);
    pills->setWidgetResizable(true);
    pills->setFrameShape(QFrame::NoFrame);
    pills->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pills->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pills->setFixedHeight(pillsBox->sizeHint().height() + 4);
    pills->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    m_stat = new StatCard(QStringLiteral("Purchases"), QStringLiteral("-"));
    m_stat->setObjectName(QStringLiteral("purchasesCard"));
    m_empty = purchasesEmptyState();

    m_view = new FooterListView;
    m_view->setObjectName(QStringLiteral("purchasesView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new PurchaseRowDelegate(*m_model, m_view));
    setUpTileList(*m_view);
    connect(m_view, &FooterListView::rowActivated, this, [this](int row) { spawn(this, openPurchase(row)); });
    SearchKeys::link(m_search, [this] { return m_view; });
    // A page that failed is asked for again on the next scroll, never at once.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // The list keeping the notice of a failed page in sight is no scroll of the user's.
        if (m_moreFailed->listKeepsItInSight())
            return;
        m_retryHeld = false;
        maybeLoadMore();
    });
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &PurchasesScreen::maybeLoadMore);

    // A later page that failed says so after the last row, inside what scrolls, with "Try again" for
    // that page.
    m_moreFailed = new LaterPageNotice(AccountsOfflineNotice::look(), [this] { loadMore(); });
    m_view->setFooter(m_moreFailed);
    // Keeps its place while hidden: a list that grew as it hid would move its end and scroll.
    m_footer = new ThinProgress(QStringLiteral("purchasesLoading"), true);

    m_listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(m_listPage);
    // Room under the last row for the floating button.
    listColumn->setContentsMargins(0, 0, 0, kAddButtonRoom);
    listColumn->setSpacing(12);
    listColumn->addWidget(m_stat);
    listColumn->addWidget(m_empty, 1);
    listColumn->addWidget(m_view, 1);
    listColumn->addWidget(m_footer);
    m_body = new QStackedWidget;
    m_body->addWidget(m_listPage);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(18, 8, 18, 0);
    content->setSpacing(12);
    content->addWidget(m_search);
    content->addWidget(pills);
    content->addWidget(m_body, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(content, 1);

    // Floats over the list's lower right corner.
    m_add = new PrimaryButton(
        QStringLiteral("Add supplier bill"), [this] { spawn(this, addBill()); }, Glyph::Add);
    m_add->setObjectName(QStringLiteral("addSupplierBill"));
    m_add->setMinimumHeight(48);
    m_add->setParent(this);
    m_add->raise();
    showState();
}

PurchasesScreen::~PurchasesScreen() {
    m_debounce->stop();
}

std::optional<QDate> PurchasesScreen::firstDay(Range range, QDate today) {
    const QDate first(today.year(), today.month(), 1);
    switch (range) {
    case Range::month:
        return first;
    case Range::quarter:
        return first.addMonths(-2);
    case Range::year:
        return QDate(today.month() >= 4 ? today.year() : today.year() - 1, 4, 1);
    case Range::all:
        break;
    }
    return std::nullopt;
}

QString PurchasesScreen::label(Range range) {
    switch (range) {
    case Range::month:
        return QStringLiteral("This month");
    case Range::quarter:
        return QStringLiteral("Last 3 months");
    case Range::year:
        return QStringLiteral("This financial year");
    case Range::all:
        break;
    }
    return QStringLiteral("All");
}

void PurchasesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void PurchasesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = m_add->sizeHint().expandedTo(QSize(0, 48));
    m_add->setGeometry(width() - size.width() - 24, height() - size.height() - 24, size.width(),
                       size.height());
    m_add->raise();
}

void PurchasesScreen::refresh() {
    spawn(this, load(1));
}

void PurchasesScreen::startOver() {
    spawn(this, load(1, true));
}

void PurchasesScreen::setRange(Range range) {
    m_range = range;
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setSelected(kPurchaseRanges[size_t(i)] == range);
    startOver();
}

QCoro::Task<> PurchasesScreen::load(int page, bool fromTop) {
    if (!m_auth.token()) {
        m_failure =
            ApiOutcome<ApiPage<PurchaseSummary>>::failure(401, QStringLiteral("Please log in again."));
        showState();
        co_return;
    }
    const QPointer<PurchasesScreen> self(this);
    const int request = ++m_requests;
    m_loading = true;
    // Where a list read anew goes back to: where it was left, or its top for a new range or search.
    const std::optional<int> leftAt =
        fromTop ? std::nullopt : std::optional(m_view->verticalScrollBar()->value());
    // A later page asked for again keeps the notice (and "Try again" the focus) until it comes.
    if (page == 1)
        m_moreFailed->dismiss(*m_view);
    showState();
    const std::optional<QDate> from = firstDay(m_range, m_clock.today());
    QString search = m_search->text();
    ApiOutcome<ApiPage<PurchaseSummary>> answer = co_await m_api.purchases(from, page, std::move(search));
    if (!self || request != m_requests)
        co_return;
    // Gone before the page's rows come, while still loading: a list at its end then moves back to its
    // last row, which asks for nothing.
    const bool arrived = answer.value.has_value();
    const bool keyboardOnNotice = arrived && m_moreFailed->dismiss(*m_view);
    if (!answer.value) {
        m_return.clear();
        if (page == 1) {
            m_failure = std::move(answer);
            m_model->replace({});
            m_page.reset();
        } else {
            // The rows stay; the paging waits for "Try again" or the next scroll.
            m_retryHeld = true;
            m_moreFailed->showFailure(answer.status == 0, answer.message);
        }
    } else {
        m_failure.reset();
        m_retryHeld = false;
        m_page = std::move(*answer.value);
        if (page == 1) {
            m_return.aim(*m_view, leftAt);
            m_model->replace(m_page->items);
        } else {
            const int first = m_model->rowCount();
            m_model->append(m_page->items);
            // The keyboard goes on from the notice to the first row the page brought.
            if (keyboardOnNotice && first < m_model->rowCount())
                m_view->setCurrentIndex(m_model->index(first, 0));
        }
        // The list read anew (a purchase closed, a refresh) stands where it was left; a new range or search
        // shows from its first purchase.
        m_return.follow(*m_view);
    }
    // Loading until the rows and the scroll stand: a scroll moved meanwhile asks for nothing.
    m_loading = false;
    showState();
    // A short first page leaves nothing to scroll: the next one is asked for at once. After a failed
    // page nothing is asked for until "Try again" or the next scroll.
    if (arrived)
        ListReturn::checkWhenLaidOut(
            this, [this] { return m_view; }, [this] { maybeLoadMore(); });
}

void PurchasesScreen::maybeLoadMore() {
    if (!m_page || m_page->page >= m_page->lastPage || m_loading || m_retryHeld || !m_view->isVisible())
        return;
    const QScrollBar* bar = m_view->verticalScrollBar();
    if (std::max(0, bar->maximum() - bar->value()) < kLoadMoreDistance)
        spawn(this, load(int(m_page->page) + 1));
}

void PurchasesScreen::loadMore() {
    if (m_page && m_page->page < m_page->lastPage && !m_loading)
        spawn(this, load(int(m_page->page) + 1));
}

void PurchasesScreen::showState() {
    QWidget* notice = m_failure ? new AccountsOfflineNotice([this] { refresh(); }, m_failure->status == 0,
                                                            m_failure->message)
                                : nullptr;
    if (replaceNotice(m_body, m_notice, notice, QStringLiteral("offlineNotice")))
        return;
    m_body->setCurrentWidget(m_listPage);
    if (m_page) {
        m_stat->setValue(Inr::format(m_page->totalPaise));
        m_stat->setSub(QString::number(m_page->count) +
                       (m_page->count == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills")));
    } else {
        m_stat->setValue(QStringLiteral("-"));
        m_stat->setSub(QString());
    }
    const bool empty = m_page && m_model->rowCount() == 0;
    m_empty->setVisible(empty);
    m_view->setVisible(!empty);
    m_footer->setVisible(m_loading);
}

QCoro::Task<> PurchasesScreen::openPage(QWidget* page, int maxWidth) {
    const QPointer<PurchasesScreen> self(this);
    co_await AdaptiveLayout::open(this, page, maxWidth);
    if (self)
        refresh();
}

QCoro::Task<> PurchasesScreen::openPurchase(int row) {
    if (row < 0 || row >= m_model->rowCount())
        co_return;
    const QVariant argument(m_model->at(row).id);
    QWidget* page = m_screens.create(ScreenId::PurchaseDetail, argument);
    co_await openPage(page, AdaptiveLayout::kDefaultMaxWidth);
}

QCoro::Task<> PurchasesScreen::addBill() {
    const QPointer<PurchasesScreen> self(this);
    const QList<BottomSheet::Choice> choices{
        {QStringLiteral("Type the bill"), QStringLiteral("Enter each medicine as printed on the bill"),
         Glyph::Keyboard},
        {QStringLiteral("Scan photos or PDFs"),
         QStringLiteral("Add many at once; Quillora reads them, you check every item"),
         Glyph::DocumentScanner}};
    const std::optional<int> picked = co_await BottomSheet::pickChoice(this, QString(), choices);
    if (!picked || !self)
        co_return;
    QWidget* page = *picked == 0 ? m_screens.create(ScreenId::InvoiceScan,
                                                    QVariant::fromValue(InvoiceScanRequest{true, {}}))
                                 : m_screens.create(ScreenId::SupplierBills);
    co_await openPage(page, AdaptiveLayout::kWideWidth);
}
