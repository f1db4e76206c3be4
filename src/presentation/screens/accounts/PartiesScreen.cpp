/*
 * Lists the shop's parties from PartyListModel in a RowListView, under a search field, filter
 * pills and two stat cards that sum the listed balances. Typing after the debounce pause, a pill,
 * clearing the search, the refresh button, F5, "Try again" and closing a detail or form page all
 * go through refresh, which spawns load. load numbers each run in m_loadRun and drops any answer
 * that is not from the newest run. showBody then decides what is visible from m_loading, m_failure
 * and the row count. The Add party button floats over the screen and is placed again on each show
 * and resize.
 */
#include "presentation/screens/accounts/PartiesScreen.h"

#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/AppServices.h"
#include "presentation/platform/PluginRegistry.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/PartyDetailScreen.h"
#include "presentation/screens/accounts/PartyFormScreen.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/RowListView.h"
#include "presentation/widgets/SearchKeys.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/TileDelegate.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The order of kFilters is the order of the pills and of m_pills, and setFilter matches the two by
// index.
struct FilterSpec {
    PartiesScreen::Filter filter;
    const char* label;
};

constexpr FilterSpec kFilters[] = {{PartiesScreen::Filter::all, "All"},
                                   {PartiesScreen::Filter::customers, "Customers"},
                                   {PartiesScreen::Filter::suppliers, "Suppliers"}};

// All maps to nullopt, so load passes no party type along with the search.
std::optional<PartyType> typeOf(PartiesScreen::Filter filter) {
    switch (filter) {
    case PartiesScreen::Filter::customers:
        return PartyType::Customer;
    case PartiesScreen::Filter::suppliers:
        return PartyType::Supplier;
    case PartiesScreen::Filter::all:
        break;
    }
    return std::nullopt;
}

// The empty state shows when a load has finished with no rows.
QWidget* partiesEmptyState() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("partiesEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(Glyph::PeopleOutline, AppTheme::text(AppTheme::muted), 48, 2.0));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new PlainLabel(QStringLiteral("No parties yet"), AppTheme::display(AppTheme::ink, 18));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* hint = new PlainLabel(QStringLiteral("Add the customers who buy on credit and your suppliers."),
                                AppTheme::body(AppTheme::muted, 14));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addStretch(1);
    return box;
}

} // namespace

// The search timer comes from makeTimer rather than being built here, so whatever Timer the
// factory returns drives the debounce.
PartiesScreen::PartiesScreen(AppServices& services, TimerFactory makeTimer, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_debounce(makeTimer())
    , m_model(new PartyListModel(this)) {
    setObjectName(QStringLiteral("partiesScreen"));
    auto* refreshButton = new IconButton(Glyph::Refresh, QStringLiteral("Refresh"), [this] { refresh(); });
    refreshButton->setObjectName(QStringLiteral("refreshParties"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(QStringLiteral("Parties"), {refreshButton}));
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // With WidgetWithChildrenShortcut, F5 fires only while the focus is inside this screen.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &PartiesScreen::refresh);

    auto* filters = new QWidget;
    auto* filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(16, 8, 16, 8);
    filterColumn->setSpacing(10);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("partiesSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name, phone or GSTIN"));
    m_search->setAccessibleName(QStringLiteral("Search name, phone or GSTIN"));
    m_search->setMinimumHeight(44);
    m_search->addAction(AppIcons::icon(Glyph::Search, AppTheme::text(AppTheme::muted), 20),
                        QLineEdit::LeadingPosition);
    m_clearAction = m_search->addAction(AppIcons::icon(Glyph::Close, AppTheme::text(AppTheme::muted), 20),
                                        QLineEdit::TrailingPosition);
    m_clearAction->setObjectName(QStringLiteral("clearSearch"));
    m_clearAction->setToolTip(QStringLiteral("Clear search"));
    m_clearAction->setVisible(false);
    connect(m_clearAction, &QAction::triggered, this, &PartiesScreen::clearSearch);
    // Each keystroke restarts the single-shot timer, so only a pause of kSearchDelayMs loads. For
    // example, three letters typed 100 ms apart load once, 300 ms after the third.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clearAction->setVisible(!text.isEmpty());
        m_debounce->start();
    });
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(std::chrono::milliseconds(kSearchDelayMs));
    connect(m_debounce.get(), &Timer::timeout, this, &PartiesScreen::refresh);
    filterColumn->addWidget(m_search);

    auto* pillsBox = new QWidget;
    auto* pillsRow = new QHBoxLayout(pillsBox);
    pillsRow->setContentsMargins(0, 0, 0, 0);
    pillsRow->setSpacing(8);
    for (const FilterSpec& spec : kFilters) {
        const QString label = QString::fromUtf8(spec.label);
        // Only the pill matching the starting m_filter (All) begins selected. Each lambda captures
        // its own filter by value.
        auto* pill =
            new AccountsPill(label, spec.filter == m_filter, [this, f = spec.filter] { setFilter(f); });
        pill->setObjectName(QStringLiteral("pill ") + label);
        pillsRow->addWidget(pill);
        m_pills << pill;
    }
    pillsRow->addStretch(1);
    auto* pillsScroll = new QScrollArea;
    pillsScroll->setWidget(pillsBox);
    pillsScroll->setWidgetResizable(true);
    pillsScroll->setFrameShape(QFrame::NoFrame);
    pillsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pillsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area is fixed at the pills' height plus 4 px, so the row never grows vertically;
    // the pills scroll sideways when they don't fit.
    pillsScroll->setFixedHeight(pillsBox->sizeHint().height() + 4);
    pillsScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    filterColumn->addWidget(pillsScroll);
    layout->addWidget(filters);

    // The list page: the totals, then a spinner, the empty notice or the tiles.
    m_listPage = new QWidget;
    auto* listColumn = new QVBoxLayout(m_listPage);
    // Room under the last tile for the floating button.
    listColumn->setContentsMargins(16, 0, 16, 76);
    listColumn->setSpacing(12);
    auto* stats = new QHBoxLayout;
    stats->setSpacing(12);
    // Both cards read zero until showBody fills them from the model.
    m_collect = new StatCard(QStringLiteral("To collect"), Inr::format(0), {}, std::nullopt);
    m_collect->setObjectName(QStringLiteral("toCollect"));
    m_pay = new StatCard(QStringLiteral("To pay"), Inr::format(0), {}, std::nullopt);
    m_pay->setObjectName(QStringLiteral("toPay"));
    stats->addWidget(m_collect, 1);
    stats->addWidget(m_pay, 1);
    listColumn->addLayout(stats);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("partiesLoading"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    // Keeping the size when hidden stops the tiles shifting by the bar's 3 px each time a reload
    // starts or ends.
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    listColumn->addWidget(m_progress);
    m_spinner = new QWidget;
    m_spinner->setObjectName(QStringLiteral("partiesSpinner"));
    auto* spinnerColumn = new QVBoxLayout(m_spinner);
    auto* spinnerBar = new QProgressBar;
    spinnerBar->setRange(0, 0);
    spinnerBar->setTextVisible(false);
    spinnerBar->setFixedSize(160, 4);
    spinnerColumn->addWidget(spinnerBar, 0, Qt::AlignHCenter | Qt::AlignTop);
    listColumn->addWidget(m_spinner, 1);
    m_empty = partiesEmptyState();
    listColumn->addWidget(m_empty, 1);
    m_view = new RowListView;
    m_view->setObjectName(QStringLiteral("partiesView"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new PartyRowDelegate(m_view, PartyRowDelegate::Look::tile));
    setUpTileList(*m_view);
    // openParty checks the row itself, so a row index out of range is ignored.
    connect(m_view, &RowListView::rowActivated, this, [this](int row) { spawn(this, openParty(row)); });
    SearchKeys::link(m_search, [this] { return m_view; });
    listColumn->addWidget(m_view, 1);

    m_body = new QStackedWidget;
    m_body->addWidget(m_listPage);
    layout->addWidget(m_body, 1);

    auto* add = new PrimaryButton(
        QStringLiteral("Add party"), [this] { spawn(this, addParty()); }, Glyph::PersonAdd);
    add->setObjectName(QStringLiteral("addParty"));
    add->setMinimumHeight(48);
    // The button gets the screen as its parent but is left out of the layout, so it floats above
    // the list. placeAddButton sets its place.
    add->setParent(this);
    m_addButton = add;
    // m_loading starts true and the model starts empty, so the first frame shows the spinner
    // rather than the empty state.
    showBody();
}

// The search timer goes with the screen: a pending search never runs after it closed.
PartiesScreen::~PartiesScreen() = default;

// Only positive balances count toward "To collect", and the negated negative balances make up "To
// pay". For example, balances of 500, -200, -300 and 0 give 500 to collect and 500 to pay.
qint64 PartiesScreen::toCollectPaise() const {
    qint64 sum = 0;
    for (const Party& party : m_model->parties()) {
        if (party.balancePaise > 0)
            sum += party.balancePaise;
    }
    return sum;
}

qint64 PartiesScreen::toPayPaise() const {
    qint64 sum = 0;
    for (const Party& party : m_model->parties()) {
        if (party.balancePaise < 0)
            sum -= party.balancePaise;
    }
    return sum;
}

// The button is placed again on every show. Only the first show schedules the initial load, after
// the first frame.
void PartiesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeAddButton();
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void PartiesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeAddButton();
}

// The button is at least 140×48 and sits 20 px in from the bottom-right corner. raise keeps it
// above the list, which was added later.
void PartiesScreen::placeAddButton() {
    const QSize size = m_addButton->sizeHint().expandedTo(QSize(140, 48));
    m_addButton->resize(size);
    m_addButton->move(width() - size.width() - 20, height() - size.height() - 20);
    m_addButton->raise();
}

void PartiesScreen::refresh() {
    spawn(this, load());
}

// Missing services or a logged-out user give status 401 without a request, and m_loading is
// cleared so the notice takes over from the spinner.
QCoro::Task<> PartiesScreen::load() {
    const QPointer<PartiesScreen> self(this);
    if (!m_services.auth || !m_services.auth->isLoggedIn() || !m_services.accounting) {
        m_loading = false;
        m_failure = ApiOutcome<ApiPage<Party>>{std::nullopt, 401, QStringLiteral("Please log in again.")};
        showBody();
        co_return;
    }
    // For example, searching "a" and then "ab" starts runs 1 and 2. If run 1 answers last, run !=
    // m_loadRun drops it, and m_loading stays true until run 2 answers.
    const int run = ++m_loadRun;
    m_loading = true;
    showBody();
    // The search text is sent as it stands, even when it is empty.
    std::optional<QString> search = m_search->text();
    const std::optional<PartyType> type = typeOf(m_filter);
    ApiOutcome<ApiPage<Party>> answer =
        co_await m_services.accounting->parties(std::move(search), type, kPerPage);
    if (!self || run != m_loadRun)
        co_return;
    m_loading = false;
    // On failure the model keeps its old rows; only a successful answer replaces them.
    if (answer.value) {
        m_failure.reset();
        m_model->replace(answer.value->items);
    } else {
        m_failure = std::move(answer);
    }
    showBody();
}

// After updating the pill selections, this loads again right away, without the search pause.
void PartiesScreen::setFilter(Filter filter) {
    m_filter = filter;
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setSelected(kFilters[i].filter == filter);
    refresh();
}

// Clearing the field emits textChanged, which restarts the debounce timer.
void PartiesScreen::clearSearch() {
    m_search->clear();
    // The emptied field loads now; the pause its change started would only load the same again.
    m_debounce->stop();
    m_clearAction->setVisible(false);
    refresh();
}

// A new notice is made on every call while a failure is set. When replaceNotice returns true, this
// returns before touching the list page.
void PartiesScreen::showBody() {
    QWidget* notice = m_failure ? new AccountsOfflineNotice([this] { refresh(); }, m_failure->status == 0,
                                                            m_failure->message)
                                : nullptr;
    if (replaceNotice(m_body, m_notice, notice, QStringLiteral("partiesNotice")))
        return;
    m_body->setCurrentWidget(m_listPage);
    // With no rows, the page shows the spinner while loading and the empty state once done. With
    // rows, it shows the list, and the thin bar above it marks a reload in progress.
    const bool empty = m_model->rowCount() == 0;
    m_spinner->setVisible(empty && m_loading);
    m_empty->setVisible(empty && !m_loading);
    m_view->setVisible(!empty);
    m_progress->setVisible(m_loading && !empty);
    m_collect->setValue(Inr::format(toCollectPaise()));
    m_pay->setValue(Inr::format(toPayPaise()));
}

// The call does nothing for a row out of range or when a needed service is missing. Without
// plugins, the sharer gets default PlatformSeams.
QCoro::Task<> PartiesScreen::openParty(int row) {
    if (row < 0 || row >= m_model->rowCount() || !m_services.accounting || !m_services.auth ||
        !m_services.clock || !m_services.screens)
        co_return;
    const QPointer<PartiesScreen> self(this);
    AccountingShare share(m_services.plugins ? m_services.plugins->seams() : PlatformSeams{});
    auto* page = new PartyDetailScreen(m_model->at(row).id, *m_services.accounting, *m_services.auth,
                                       *m_services.clock, *m_services.screens, std::move(share));
    // The list loads again once the party page closes, as long as this screen still exists.
    co_await AdaptiveLayout::open(this, page, kDetailWidth);
    if (self)
        refresh();
}

QCoro::Task<> PartiesScreen::addParty() {
    if (!m_services.accounting || !m_services.auth)
        co_return;
    const QPointer<PartiesScreen> self(this);
    // The Suppliers pill opens the form for a supplier; All and Customers both open it for a
    // customer.
    const PartyType type = m_filter == Filter::suppliers ? PartyType::Supplier : PartyType::Customer;
    auto* form = new PartyFormScreen(std::nullopt, type, std::nullopt, std::nullopt, std::nullopt,
                                     *m_services.accounting, *m_services.auth);
    co_await AdaptiveLayout::open(this, form, kFormWidth);
    if (self)
        refresh();
}
