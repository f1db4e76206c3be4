/*
 * Runs the bills screen: a header for each layout, a debounced search box, the range chips,
 * summary cards, and the list. The list shows as phone tiles or as a desktop table, both over one
 * BillsListModel. Every fetch goes through load, which numbers its request so that only the newest
 * answer is used. Page 1 replaces the rows and clears any failure, and a later page appends to
 * them. A failed first page puts the offline notice in place of the body, while a failed later
 * page shows a notice after the last row. applyLayout picks phone or desktop by width;
 * refreshChrome then rebuilds the subtitle, notice, visibility and stats from m_page, m_failure
 * and m_loading.
 */
#include "presentation/screens/billing/BillsScreen.h"

#include "core/Clock.h"
#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/billing/BillDetailRequest.h"
#include "presentation/screens/billing/BillingOfflineNotice.h"
#include "presentation/screens/billing/BillsDelegates.h"
#include "presentation/screens/billing/BillsListModel.h"
#include "presentation/screens/billing/LaterPageNotice.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/DateRangeDialog.h"
#include "presentation/widgets/DeskPageHeader.h"
#include "presentation/widgets/DeskRow.h"
#include "presentation/widgets/DeskRowsView.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/FooterListView.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/PullToRefresh.h"
#include "presentation/widgets/SearchAndChipsLayout.h"
#include "presentation/widgets/SearchKeys.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/TapTarget.h"
#include "presentation/widgets/ThinProgress.h"
#include "presentation/widgets/TileDelegate.h"
#include "services/AuthService.h"
#include "services/BillingApi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct ChipSpec {
    BillsRange range;
    QString label;
};

// Built once, on the first call. These are the four plain date chips in display order; the
// constructor adds Pick dates and Pending itself, because those two carry an icon and act
// differently.
const QList<ChipSpec>& fixedChips() {
    static const QList<ChipSpec> chips{{BillsRange::today, QStringLiteral("Today")},
                                       {BillsRange::yesterday, QStringLiteral("Yesterday")},
                                       {BillsRange::week, QStringLiteral("Last 7 days")},
                                       {BillsRange::month, QStringLiteral("This month")}};
    return chips;
}

// The notice's room at its sides under the phone's tiles.
constexpr int kTileNoticeInset = 4;

// Shown in place of the rows when an answer holds no bills. Its stretches are 1 above and 2 below,
// so the content sits above the centre. The box has no parent until the caller adds it to a
// layout.
QWidget* emptyState() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("billsEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 48, 24, 48);
    column->setSpacing(8);
    column->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(Glyph::ReceiptLong, AppTheme::text(AppTheme::muted), 48, 2.0));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new PlainLabel(QStringLiteral("No bills here yet"), AppTheme::display(AppTheme::ink, 18));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* hint =
        new PlainLabel(QStringLiteral("Tap New bill to make one."), AppTheme::body(AppTheme::muted, 14));
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    column->addStretch(2);
    return box;
}

} // namespace

// m_return gets a way to name a row by its bill id; the lambda reads m_model only when it is
// called, not while the screen is being built.
BillsScreen::BillsScreen(AppServices& services, bool active, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_active(active)
    , m_return([this](int row) { return m_model->at(row).id; })
    , m_model(new BillsListModel(this)) {
    setObjectName(QStringLiteral("billsScreen"));
    // This delegate keeps the default phone look and draws the tiles; the table gets its own
    // desktop-look delegate further down.
    m_delegate = new BillsDelegate(*m_model, this);
    // Each edit restarts this single-shot timer in onSearchEdited, and startOver runs only when it
    // fires, so typing a word sends one query rather than one per key.
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(kSearchDelayMs);
    connect(&m_searchTimer, &QTimer::timeout, this, &BillsScreen::startOver);

    // Phone header: the title and "New bill".
    m_phoneHeader = new QWidget;
    auto* phoneRow = new QHBoxLayout(m_phoneHeader);
    phoneRow->setContentsMargins(0, 0, 0, 0);
    phoneRow->addWidget(new PlainLabel(QStringLiteral("Bills"), AppTheme::display(AppTheme::ink, 26)), 1);
    auto* phoneNew = new PrimaryButton(
        QStringLiteral("New bill"), [this] { spawn(this, newBill()); }, Glyph::Add);
    phoneNew->setObjectName(QStringLiteral("newBillPhone"));
    phoneNew->setMinimumHeight(44);
    phoneRow->addWidget(phoneNew);
    auto* deskNew = new PrimaryButton(
        QStringLiteral("New bill"), [this] { spawn(this, newBill()); }, Glyph::Add);
    deskNew->setObjectName(QStringLiteral("newBillDesk"));
    // Only the desktop header has a Refresh button; on the phone, pull-to-refresh does that job,
    // because applyLayout enables the pull only there.
    auto* deskRefresh = new IconButton(Glyph::Refresh, QStringLiteral("Refresh"), [this] { refresh(); });
    deskRefresh->setObjectName(QStringLiteral("refreshBills"));
    // Both headers are built once; applyLayout shows the one that fits the width.
    m_deskHeader = new DeskPageHeader(QStringLiteral("Bills"), rangeLabel(), {deskRefresh, deskNew});
    m_deskHeader->setObjectName(QStringLiteral("billsDeskHeader"));

    // Search and the range chips.
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("billsSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search invoice no., customer or phone"));
    m_search->setMinimumHeight(44);
    m_search->addAction(QIcon(AppIcons::pixmap(Glyph::Search, AppTheme::text(AppTheme::muted), 20, 2.0)),
                        QLineEdit::LeadingPosition);
    m_clearAction =
        m_search->addAction(QIcon(AppIcons::pixmap(Glyph::Close, AppTheme::text(AppTheme::muted), 20, 2.0)),
                            QLineEdit::TrailingPosition);
    m_clearAction->setObjectName(QStringLiteral("clearSearch"));
    m_clearAction->setToolTip(QStringLiteral("Clear search"));
    // The clear action is hidden until the field holds text; onSearchEdited and clearSearch keep
    // it in step.
    m_clearAction->setVisible(false);
    connect(m_clearAction, &QAction::triggered, this, &BillsScreen::clearSearch);
    // textEdited fires only on the user's own edits, so clearing the field in code does not
    // restart the debounce timer; clearSearch starts over itself.
    connect(m_search, &QLineEdit::textEdited, this, &BillsScreen::onSearchEdited);

    auto* chipsBox = new QWidget;
    auto* chipsRow = new QHBoxLayout(chipsBox);
    chipsRow->setContentsMargins(0, 0, 0, 0);
    chipsRow->setSpacing(8);
    // The "range" property ties each chip back to its BillsRange; refreshChips compares it with
    // m_range to select exactly the matching chip.
    for (const ChipSpec& spec : fixedChips()) {
        auto* chip =
            new PillChoice(spec.label, spec.range == m_range, [this, r = spec.range] { setRange(r); });
        chip->setObjectName(QStringLiteral("chip ") + spec.label);
        chip->setProperty("range", static_cast<int>(spec.range));
        chipsRow->addWidget(chip);
        m_chips << chip;
    }
    // The pill is kept in m_datePill because refreshChips swaps it for a newly built pill whenever
    // its label has to change.
    m_datePill = new PillChoice(
        QStringLiteral("Pick dates"), false, [this] { spawn(this, pickDates()); }, Glyph::CalendarToday);
    m_datePill->setObjectName(QStringLiteral("chip dates"));
    m_datePill->setProperty("range", static_cast<int>(BillsRange::custom));
    chipsRow->addWidget(m_datePill);
    auto* pending = new PillChoice(
        QStringLiteral("Pending"), false, [this] { setRange(BillsRange::pending); }, Glyph::HourglassBottom);
    pending->setObjectName(QStringLiteral("chip Pending"));
    pending->setProperty("range", static_cast<int>(BillsRange::pending));
    chipsRow->addWidget(pending);
    m_chips << m_datePill << pending;
    chipsRow->addStretch(1);
    auto* chipsScroll = new QScrollArea;
    chipsScroll->setObjectName(QStringLiteral("rangeChips"));
    chipsScroll->setWidget(chipsBox);
    chipsScroll->setWidgetResizable(true);
    chipsScroll->setFrameShape(QFrame::NoFrame);
    chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bars are off and the height is fixed at one row of chips plus 4 px, so the strip never
    // grows to a second line.
    chipsScroll->setFixedHeight(chipsBox->sizeHint().height() + 4);
    chipsScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    // applyLayout sets its search width, and refreshChips invalidates it when the date pill's
    // label changes length.
    m_filters = new SearchAndChipsLayout(m_search, chipsScroll, chipsBox);

    m_stats = new QWidget;
    m_stats->setObjectName(QStringLiteral("billsStats"));
    // refreshStats empties and refills this layout on every call.
    m_statsLayout = new QHBoxLayout(m_stats);
    m_statsLayout->setContentsMargins(0, 0, 0, 0);

    // The list: the rows (phone tiles or the desktop table), the empty state and the loading footer.
    m_listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(m_listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // The table and the tile list share m_model, so one load fills both; showRows decides which
    // one is visible.
    m_table = new DeskTable(BillsDelegate::columns(), m_model);
    m_table->setObjectName(QStringLiteral("billsTable"));
    auto* cells = new BillsDelegate(*m_model, m_table);
    cells->setLook(BillsDelegate::Look::desktop);
    // One desktop delegate object serves all six columns, and it paints each cell by the index's
    // column.
    for (int column = 0; column < BillsListModel::kColumns; ++column)
        m_table->setColumnDelegate(column, cells);
    connect(m_table, &DeskTable::rowActivated, this, [this](int row) { spawn(this, openBill(row)); });
    // Both lists' scroll bars feed maybeLoadMore, which measures only the bar of view(), the list
    // currently in use.
    connect(m_table->scrollBar(), &QScrollBar::valueChanged, this, &BillsScreen::maybeLoadMore);
    listColumn->addWidget(m_table, 1);
    m_view = new FooterListView;
    m_view->setObjectName(QStringLiteral("billsView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    setUpTileList(*m_view);
    connect(m_view, &FooterListView::rowActivated, this, [this](int row) { spawn(this, openBill(row)); });
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &BillsScreen::maybeLoadMore);
    listColumn->addWidget(m_view, 1);
    m_empty = emptyState();
    listColumn->addWidget(m_empty, 1);
    // The table or the tiles, whichever the width shows.
    SearchKeys::link(m_search, [this] { return m_listPage; });
    // Pulling reloads page 1 without fromTop, so the list goes back to where it was left. The
    // empty state and the stats also take the pull, so an empty or failed list can still be
    // refreshed on the phone.
    m_pull = new PullToRefresh(m_view, [this] { return load(1); });
    m_pull->addSurface(m_empty);
    m_pull->addSurface(m_stats);
    // Keeps its place while hidden: at the list's very end, a list that grew as the line hid would
    // move the scroll position, which asks for a page that just failed again, without end.
    m_footer = new ThinProgress(QStringLiteral("billsLoading"), true);
    listColumn->addWidget(m_footer);

    // refreshChrome hands m_body to replaceNotice, which is how the offline notice of a failed
    // first page takes the list page's place.
    m_body = new QStackedWidget;
    m_body->addWidget(m_listPage);

    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->setSpacing(16);
    m_pageLayout->addWidget(m_phoneHeader);
    m_pageLayout->addWidget(m_deskHeader);
    m_pageLayout->addLayout(m_filters);
    m_pageLayout->addWidget(m_stats);
    m_pageLayout->addWidget(m_body, 1);
    // A later page that failed says so after the last row, inside what scrolls (the footer of the list
    // in use), with "Try again" for that page: it covers no row, and takes no room from the page.
    m_moreFailed = new LaterPageNotice(OfflineNoticeLook::billing(), [this] { loadMore(); });

    // The refresh key reloads page 1 while focus is anywhere inside the screen.
    auto* f5 = new QShortcut(QKeySequence::Refresh, this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &BillsScreen::refresh);

    // applyLayout runs first because it sets m_desktop, which showRows and refreshStats in
    // refreshChrome read.
    applyLayout();
    refreshChrome();
}

BillsScreen::~BillsScreen() {
    m_searchTimer.stop();
}

// Every range, label and date limit comes through here, so an injected clock decides all of them;
// without one, the system date is used.
QDate BillsScreen::today() const {
    return m_services.clock ? m_services.clock->today() : QDate::currentDate();
}

QString BillsScreen::rangeLabel() const {
    return BillsTexts::rangeLabel(m_range, today(), m_custom);
}

// The screen reloads only on the switch into active, not when it is told again that it is active.
void BillsScreen::setActive(bool active) {
    const bool wasActive = m_active;
    m_active = active;
    if (active && !wasActive)
        refresh();
}

// Only the first showing loads, and only while active; later loads come from setActive, the search
// and the range controls.
void BillsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    if (m_active) {
        // After the first frame.
        QTimer::singleShot(0, this, [this] { refresh(); });
    }
}

void BillsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

// AdaptiveLayout decides desktop from the width on every resize. The heavier work, re-laying the
// tiles and rebuilding the differing stat cards, runs only when the mode actually changes. The
// phone gets no bottom margin, so the list reaches the screen's edge.
void BillsScreen::applyLayout() {
    const bool desktop = AdaptiveLayout::isDesktop(this);
    const bool changed = desktop != m_desktop;
    m_desktop = desktop;
    m_pageLayout->setContentsMargins(desktop ? QMargins(32, 28, 32, 32) : QMargins(18, 16, 18, 0));
    m_phoneHeader->setVisible(!desktop);
    m_deskHeader->setVisible(desktop);
    m_pull->setEnabled(!desktop);
    m_filters->setSearchWidth(desktop ? kDeskSearchWidth : 0);
    // The notice of a failed later page ends the list in use, lined up with its rows' content.
    m_moreFailed->setInset(desktop ? DeskRow::kPadX : kTileNoticeInset);
    // The one notice goes into the footer of the list in use and is taken out of the other list's
    // footer.
    if (desktop) {
        m_view->setFooter(nullptr);
        m_table->setFooter(m_moreFailed);
    } else {
        m_table->setFooter(nullptr);
        m_view->setFooter(m_moreFailed);
    }
    showRows();
    if (changed) {
        m_view->doItemsLayout();
        refreshStats();
    }
}

// refresh keeps the scroll position, while startOver goes back to the top for a new range or
// search.
void BillsScreen::refresh() {
    spawn(this, load(1));
}

void BillsScreen::startOver() {
    spawn(this, load(1, true));
}

QCoro::Task<> BillsScreen::load(int page, bool fromTop) {
    // With no signed-in token or billing API, nothing is asked, and m_loading and the chrome stay
    // as they were.
    if (!m_services.auth || !m_services.auth->token() || !m_services.billing)
        co_return;
    // self tells after the await whether the screen still exists.
    const QPointer<BillsScreen> self(this);
    // Each load bumps the counter, and an answer whose number is no longer the newest is dropped.
    // For example, a search sends request 5, then a range change sends 6; when 5 answers, 5 != 6,
    // so its rows never replace those of 6.
    const int request = ++m_requests;
    // This is set before awaiting, so maybeLoadMore and loadMore start no second page while this
    // one is on its way.
    m_loading = true;
    // Where a list read anew goes back to: where it was left, or its top for a new range or search.
    const std::optional<int> leftAt =
        fromTop ? std::nullopt : std::optional(view()->verticalScrollBar()->value());
    // A fresh first page clears the previous failure and the notice of a failed later page.
    if (page == 1) {
        m_failure.reset();
        m_moreFailed->dismiss(*view());
    }
    refreshChrome();
    // Pending asks for the due bills over all dates, so from and to stay empty.
    const bool due = m_range == BillsRange::pending;
    std::optional<QDate> from;
    std::optional<QDate> to;
    if (!due) {
        const DateRange dates = BillsTexts::datesOf(m_range, today(), m_custom);
        from = dates.from;
        to = dates.to;
    }
    const QString search = m_search->text();
    ApiOutcome<BillPage> answer = co_await m_services.billing->list(from, to, search, due, page);
    if (!self || request != m_requests)
        co_return;
    // Gone before the page's rows come, while still loading: a list at its end then moves back to its
    // last row, which asks for nothing.
    const bool keyboardOnNotice = answer.value && m_moreFailed->dismiss(*view());
    if (!answer.value) {
        m_return.clear();
        // On a failed first page, the failure is kept for refreshChrome to show, the rows are
        // emptied, and m_page is reset. The stats then show dashes, and maybeLoadMore and loadMore
        // have no page to go on from.
        if (page == 1) {
            m_failure = std::move(answer);
            m_model->clear();
            m_page.reset();
        } else {
            // The rows stay; the notice follows them, and its showing asks for nothing more.
            m_moreFailed->showFailure(answer.status == 0, answer.message);
        }
    } else {
        m_failure.reset();
        m_page = *answer.value;
        // This is the row count before the new rows, so on an append it is the index of the first
        // row the page brought.
        const int first = m_model->rowCount();
        if (page == 1) {
            // The return position is aimed before the reset, while leftAt still describes the old
            // rows.
            m_return.aim(*view(), leftAt);
            m_model->replace(answer.value->items);
        } else {
            // append skips bills already shown, so the row count can grow by fewer than the page's
            // items.
            m_model->append(answer.value->items);
        }
        // The rows read anew stand where the list was left, in the table as in the phone's list.
        m_return.follow(*view());
        // The keyboard goes on from the notice to the first row the page brought.
        if (keyboardOnNotice && first < m_model->rowCount())
            view()->setCurrentIndex(m_model->index(first, 0));
    }
    // Loading until the rows and the scroll stand: a scroll moved meanwhile asks for nothing.
    m_loading = false;
    // With m_loading now false, this hides the loading line and redraws the stats from the new
    // page.
    refreshChrome();
    // A list read anew where it was left at its end, or a page too short to scroll, goes on with the next
    // page: else its end would show no more, and a wheel there moves nothing to ask for it.
    if (answer.value)
        ListReturn::checkWhenLaidOut(
            this, [this] { return view(); }, [this] { maybeLoadMore(); });
}

// Nothing happens before any answer, on the last page, while a page loads, or while the failure
// notice is being kept in sight. currentPage and lastPage come from the newest answer.
void BillsScreen::maybeLoadMore() {
    // The list keeping the notice of a failed page in sight is no scroll of the user's.
    if (!m_page || m_page->currentPage >= m_page->lastPage || m_loading || m_moreFailed->listKeepsItInSight())
        return;
    const QScrollBar* bar = view()->verticalScrollBar();
    // This is the scroll bar's distance to the bottom; the next page is asked for once it falls
    // below kLoadMoreDistance.
    if (bar->maximum() - bar->value() < kLoadMoreDistance)
        loadMore();
}

// The notice's Try again calls this directly. m_page still holds the last good page, so
// currentPage + 1 is the page that failed.
void BillsScreen::loadMore() {
    if (m_page && m_page->currentPage < m_page->lastPage && !m_loading)
        spawn(this, load(static_cast<int>(m_page->currentPage) + 1));
}

// The chips are updated before the load, so the choice shows while the rows are loading, and the
// list starts from its top.
void BillsScreen::setRange(BillsRange range) {
    m_range = range;
    refreshChips();
    startOver();
}

// The dialog opens on the last picked dates, or else on the current range's days. It allows
// nothing before 1 Jan 2020 and nothing after today. A cancelled dialog, or a screen gone
// meanwhile, changes nothing.
QCoro::Task<> BillsScreen::pickDates() {
    const QPointer<BillsScreen> self(this);
    const DateRange initial = m_custom.value_or(BillsTexts::datesOf(m_range, today(), m_custom));
    const std::optional<DateRange> picked =
        co_await DateRangeDialog::pick(this, QDate(2020, 1, 1), today(), initial);
    if (!picked || !self)
        co_return;
    m_custom = *picked;
    m_range = BillsRange::custom;
    refreshChips();
    startOver();
}

void BillsScreen::onSearchEdited() {
    m_clearAction->setVisible(!m_search->text().isEmpty());
    m_searchTimer.start();
}

// Stopping the timer keeps a pending search timeout from loading a second time after this
// startOver.
void BillsScreen::clearSearch() {
    m_searchTimer.stop();
    m_search->clear();
    m_clearAction->setVisible(false);
    startOver();
}

// A row outside the model, or no screen registry, opens nothing. After the detail page closes,
// page 1 is reloaded in place, since the bill may have changed.
QCoro::Task<> BillsScreen::openBill(int row) {
    if (row < 0 || row >= m_model->rowCount() || !m_services.screens)
        co_return;
    const QPointer<BillsScreen> self(this);
    BillDetailRequest request;
    request.billId = m_model->at(row).id;
    const QVariant argument = QVariant::fromValue(request);
    QWidget* page = m_services.screens->create(ScreenId::BillDetail, argument);
    co_await AdaptiveLayout::open(this, page);
    if (self)
        refresh();
}

// Once the new-bill page closes, the list reloads so that a bill just made appears.
QCoro::Task<> BillsScreen::newBill() {
    if (!m_services.screens)
        co_return;
    const QPointer<BillsScreen> self(this);
    QWidget* page = m_services.screens->create(ScreenId::NewBill);
    co_await AdaptiveLayout::open(this, page, AdaptiveLayout::kWideWidth);
    if (self)
        refresh();
}

void BillsScreen::refreshChips() {
    for (PillChoice* chip : m_chips)
        chip->setSelected(chip->property("range").toInt() == static_cast<int>(m_range));
    // The date pill names the picked range while it is selected.
    auto* pill = m_datePill;
    const bool custom = m_range == BillsRange::custom;
    const QString label = custom ? rangeLabel() : QStringLiteral("Pick dates");
    // A changed label means a newly built pill, which goes into the old one's place in the layout.
    if (pill->label() != label) {
        auto* replacement = new PillChoice(
            label, custom, [this] { spawn(this, pickDates()); }, Glyph::CalendarToday);
        replacement->setObjectName(QStringLiteral("chip dates"));
        replacement->setProperty("range", static_cast<int>(BillsRange::custom));
        // The keys stay on the pill they chose the range with.
        const bool hadKeys = pill->target()->hasFocus();
        // replaceWidget returns the old pill's layout item, which is deleted here. The pill itself
        // goes through deleteLater, so it is not destroyed while a call from it may still be
        // running.
        delete pill->parentWidget()->layout()->replaceWidget(pill, replacement);
        if (hadKeys)
            replacement->target()->setFocus(Qt::OtherFocusReason);
        // The new pill takes the old one's slot in m_chips, so later calls still reach every chip.
        m_chips.replace(m_chips.indexOf(pill), replacement);
        m_datePill = replacement;
        pill->deleteLater();
        // A longer range label may no longer fit beside the search.
        m_filters->invalidate();
    }
    m_deskHeader->setSubtitle(rangeLabel());
}

// A failure puts a new offline notice in the body and hides the stats, then returns before
// touching the rows. Otherwise the list page comes back into view.
void BillsScreen::refreshChrome() {
    m_deskHeader->setSubtitle(rangeLabel());
    QWidget* notice = m_failure ? new BillingOfflineNotice([this] { refresh(); }, m_failure->status == 0,
                                                           m_failure->message)
                                : nullptr;
    if (replaceNotice(m_body, m_notice, notice, QStringLiteral("offlineNotice"))) {
        m_stats->hide();
        return;
    }
    m_stats->show();
    m_body->setCurrentWidget(m_listPage);
    showRows();
    m_footer->setVisible(m_loading);
    refreshStats();
}

// load and maybeLoadMore read the scroll bar of this view, so the position always comes from the
// visible list.
QAbstractItemView* BillsScreen::view() const {
    if (m_desktop)
        return m_table->rowsView();
    return m_view;
}

// The empty state needs an answer with no rows: before any answer, the list shows, empty, instead
// of "No bills here yet".
void BillsScreen::showRows() {
    const bool empty = m_page && m_model->rowCount() == 0;
    m_empty->setVisible(empty);
    m_view->setVisible(!empty && !m_desktop);
    m_table->setVisible(!empty && m_desktop);
}

// The cards are rebuilt from scratch on each call, and the old widgets are deleted first.
void BillsScreen::refreshStats() {
    while (QLayoutItem* item = m_statsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool have = m_page.has_value();
    // With no page yet, every value shows "-". A default BillPage stands in, so that the colour
    // and count checks below still have something to read.
    const BillPage page = m_page.value_or(BillPage{});
    const QString dash = QStringLiteral("-");
    const QString due = have ? BillsTexts::dueLine(page.dueCount) : QString();
    auto card = [this](const QString& name, const QString& label, const QString& value, const QString& sub,
                       std::optional<QColor> colour) {
        auto* c = new StatCard(label, value, sub, colour);
        c->setObjectName(name);
        m_statsLayout->addWidget(c, 1);
        // At once, not at the next turn of the event loop as a layout shows a new child: a layout pass
        // in between would find no card, give the summary's height to the list and move a list that
        // stands at its end.
        c->show();
    };
    // The desktop shows four cards: sales, bills, cancelled and balance due. The due card turns
    // red from the first due bill.
    if (m_desktop) {
        m_statsLayout->setSpacing(16);
        card(QStringLiteral("salesCard"), QStringLiteral("Sales"), have ? Inr::format(page.totalPaise) : dash,
             m_range == BillsRange::pending ? QStringLiteral("all dates") : rangeLabel(), AppTheme::success);
        card(QStringLiteral("countCard"), QStringLiteral("Bills"), have ? QString::number(page.count) : dash,
             QStringLiteral("not counting cancelled"), AppTheme::muted);
        card(QStringLiteral("cancelledCard"), QStringLiteral("Cancelled"),
             have ? QString::number(page.cancelledCount) : dash, {}, std::nullopt);
        card(QStringLiteral("dueCard"), QStringLiteral("Balance due"),
             have ? Inr::format(page.duePaise) : dash, due,
             page.dueCount >= 1 ? AppTheme::danger : AppTheme::muted);
        return;
    }
    m_statsLayout->setSpacing(10);
    // On the phone, a sales card shows unless the range is Pending. The due card follows only when
    // some bill is due; Pending always shows it.
    if (m_range != BillsRange::pending) {
        QString line;
        if (have) {
            line = QString::number(page.count) + u' ' + BillsTexts::bills(page.count);
            if (page.cancelledCount >= 1)
                line += QStringLiteral(" · %1 cancelled").arg(page.cancelledCount);
        }
        card(QStringLiteral("salesCard"), rangeLabel(), have ? Inr::format(page.totalPaise) : dash, line,
             AppTheme::success);
        if (page.dueCount <= 0)
            return;
    }
    card(QStringLiteral("dueCard"), QStringLiteral("Balance due"), have ? Inr::format(page.duePaise) : dash,
         due, AppTheme::danger);
}
