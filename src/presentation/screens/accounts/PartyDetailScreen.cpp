/*
 * Builds the page of one party as a stack of three views: a loading bar, the content, and a notice
 * for errors. Each load() fetches the party and its ledger at the same time. A run counter drops
 * answers from loads that a newer one has overtaken. A successful load rebuilds the party block
 * (fillParty) and feeds the ledger model (refreshLedger). That one model backs a desktop table and
 * a phone row list, and applyLayout switches between them on every show and resize. The range
 * pills and the date picker choose the period the next load asks for. setBusy keeps Share and
 * Print disabled while there is no ledger or a job runs.
 */
#include "presentation/screens/accounts/PartyDetailScreen.h"

#include "core/Clock.h"
#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/BalanceLabel.h"
#include "presentation/screens/accounts/InfoLine.h"
#include "presentation/screens/accounts/LedgerRows.h"
#include "presentation/screens/accounts/ScrollingColumn.h"
#include "presentation/screens/billing/AmountRow.h"
#include "presentation/screens/billing/BillingCard.h"
#include "presentation/screens/billing/BillingSectionLabel.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/DeskTable.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RowListView.h"
#include "presentation/widgets/SecondaryButton.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pairs each fixed range with its pill text. The order of kRanges is the order of m_pills, and
// refreshPills matches them by index.
struct RangeSpec {
    PartyDetailScreen::Range range;
    const char* label;
};

// Range::custom has no entry; the separate date pill stands for it.
constexpr RangeSpec kRanges[] = {{PartyDetailScreen::Range::all, "All"},
                                 {PartyDetailScreen::Range::month, "This month"},
                                 {PartyDetailScreen::Range::quarter, "Last 3 months"}};

// Builds "Bill <number> · dd MMM yyyy", or "Purchase …" for a document that is not a bill.
QString openDocumentLabel(const OpenDocument& doc) {
    return (doc.isBill() ? QStringLiteral("Bill ") : QStringLiteral("Purchase ")) + doc.number +
           QStringLiteral(" · ") + doc.date.date().toString(QStringLiteral("dd MMM yyyy"));
}

// Stacks the balance, the party type, then one line per contact detail that is present.
QWidget* partyCard(const Party& party) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* balance = new BalanceLabel(party.balancePaise, true);
    balance->setObjectName(QStringLiteral("partyBalance"));
    column->addWidget(balance);
    column->addSpacing(6);
    auto* type = new PlainLabel(party.type.label(), AppTheme::body(AppTheme::ink, 14, 700));
    type->setObjectName(QStringLiteral("partyType"));
    column->addWidget(type);
    // Skips a missing value and one that is only blanks, so a phone of "  " adds no line. The
    // prefix goes before the text, as in "GSTIN <number>".
    const auto info = [column](const std::optional<QString>& text, const QString& prefix = {}) {
        if (text && !text->trimmed().isEmpty())
            column->addWidget(new InfoLine(prefix + *text));
    };
    info(party.phone);
    info(party.gstin, QStringLiteral("GSTIN "));
    info(party.stateLabel());
    info(party.address);
    info(party.notes);
    auto* card = new BillingCard(box);
    card->setObjectName(QStringLiteral("partyCard"));
    return card;
}

// One row per open document: its label and its outstanding amount.
QWidget* stillDueCard(const QList<OpenDocument>& docs) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const OpenDocument& doc : docs)
        column->addWidget(new AmountRow(openDocumentLabel(doc), Inr::format(doc.outstandingPaise)));
    auto* card = new BillingCard(box);
    card->setObjectName(QStringLiteral("stillDueCard"));
    return card;
}

} // namespace

// The AccountingShare is moved into a shared_ptr, so a running print or share can keep it after
// the page closes.
PartyDetailScreen::PartyDetailScreen(QString partyId, AccountingApi& api, AuthService& auth,
                                     const Clock& clock, ScreenRegistry& screens, AccountingShare share,
                                     QWidget* parent)
    : QWidget(parent)
    , m_partyId(std::move(partyId))
    , m_api(api)
    , m_auth(auth)
    , m_clock(clock)
    , m_screens(screens)
    , m_share(std::make_shared<AccountingShare>(std::move(share)))
    , m_pages(new QStackedWidget)
    , m_spinner(new QWidget)
    , m_model(new LedgerModel(this)) {
    setObjectName(QStringLiteral("partyDetailScreen"));
    // The edit button and the menu sit in m_barActions, hidden until a party has loaded; showBody
    // shows them.
    auto* edit =
        new IconButton(Glyph::Edit, QStringLiteral("Edit party"), [this] { spawn(this, editParty()); });
    edit->setObjectName(QStringLiteral("editParty"));
    m_barActions = new QWidget;
    auto* actions = new QHBoxLayout(m_barActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(4);
    actions->addWidget(edit);
    actions->addWidget(moreMenuButton());
    m_barActions->hide();
    m_bar = new AppBar(title(), {m_barActions});
    m_bar->setObjectName(QStringLiteral("partyAppBar"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    // The loading view is the first page of m_pages; buildContent adds the content page after it.
    auto* spinnerLayout = new QVBoxLayout(m_spinner);
    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("partyProgress"));
    // A range of 0 to 0 makes QProgressBar an endless busy bar instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 4);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_spinner);
    buildContent();
    layout->addWidget(m_pages, 1);
    // With no detail and no error yet, this shows the loading view.
    showBody();
}

PartyDetailScreen::~PartyDetailScreen() = default;

// Builds the ⋮ button whose menu holds "Delete party". The click handler finds the button by its
// object name because `more` does not exist yet when the lambda is written. The menu opens just
// below the button.
QWidget* PartyDetailScreen::moreMenuButton() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("partyMenu"));
    QAction* remove = menu->addAction(QStringLiteral("Delete party"));
    remove->setObjectName(QStringLiteral("deleteParty"));
    connect(remove, &QAction::triggered, this, [this] { spawn(this, deleteParty()); });
    auto* more = new IconButton(Glyph::MoreVert, QStringLiteral("More"), [this, menu] {
        if (const auto* button = findChild<IconButton*>(QStringLiteral("partyMore")))
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    more->setObjectName(QStringLiteral("partyMore"));
    return more;
}

QString PartyDetailScreen::title() const {
    return m_detail ? m_detail->party.name : QStringLiteral("Party");
}

// Worked numbers: on day 18 of month 5, month gives day 1 to day 18 of month 5, and quarter gives
// day 1 of month 3 to day 18 of month 5. All returns both dates empty, so the ledger has no
// bounds. Custom with nothing picked yet falls back to today alone.
PartyDetailScreen::Period PartyDetailScreen::periodOf(Range range, QDate today,
                                                      const std::optional<DateRange>& custom) {
    const QDate monthStart(today.year(), today.month(), 1);
    switch (range) {
    case Range::all:
        return {};
    case Range::month:
        return {monthStart, today};
    case Range::quarter:
        return {monthStart.addMonths(-2), today};
    case Range::custom:
        if (custom)
            return {custom->from, custom->to};
        return {today, today};
    }
    // Reached only for a value outside the enum; it is treated as All.
    return {};
}

QString PartyDetailScreen::datePillLabel(const std::optional<DateRange>& custom, bool selected) {
    // Dates appear only while the custom range is selected and has been picked; otherwise the pill
    // invites a pick.
    if (!selected || !custom)
        return QStringLiteral("Pick dates");
    const QString pattern = QStringLiteral("dd MMM");
    return custom->from.toString(pattern) + QStringLiteral(" - ") + custom->to.toString(pattern);
}

bool PartyDetailScreen::receivesPayments(const Party& party) {
    return party.type != PartyType::Supplier;
}

bool PartyDetailScreen::makesPayments(const Party& party) {
    // A customer gets "Payment made" only with a negative balancePaise; a zero balance does not
    // qualify. Every other party type always gets it.
    return party.type != PartyType::Customer || party.balancePaise < 0;
}

void PartyDetailScreen::buildContent() {
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("partyContent"));
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A thin busy bar above the scrolling content, for reloads and print or share jobs.
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("partyBusy"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    QSizePolicy keep = m_progress->sizePolicy();
    // The bar keeps its height while hidden, so showing it does not push the content down.
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();
    layout->addWidget(m_progress);

    const ScrollingColumn body = ScrollingColumn::make(kContentWidth, QMargins(16, 8, 16, 32));
    body.scroll->setObjectName(QStringLiteral("partyScroll"));
    QVBoxLayout* column = body.column;
    // Holds the party block that fillParty replaces on each successful load.
    m_partySlot = new QVBoxLayout;
    m_partySlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_partySlot);
    column->addWidget(new BillingSectionLabel(QStringLiteral("Ledger")));

    auto* pillsBox = new QWidget;
    auto* pillsRow = new QHBoxLayout(pillsBox);
    pillsRow->setContentsMargins(0, 0, 0, 0);
    pillsRow->setSpacing(8);
    for (const RangeSpec& spec : kRanges) {
        const QString label = QString::fromUtf8(spec.label);
        // A pill starts selected when its range is the current m_range; a tap goes through
        // setRange, which reloads.
        auto* pill = new AccountsPill(label, spec.range == m_range, [this, r = spec.range] { setRange(r); });
        pill->setObjectName(QStringLiteral("range ") + label);
        pillsRow->addWidget(pill);
        m_pills << pill;
    }
    // Starts unselected with "Pick dates". refreshPills swaps it for a new pill when its label
    // must change.
    m_datePill = new AccountsPill(
        datePillLabel(m_customRange, false), false, [this] { spawn(this, pickDates()); }, Glyph::DateRange);
    m_datePill->setObjectName(QStringLiteral("range dates"));
    pillsRow->addWidget(m_datePill);
    pillsRow->addStretch(1);
    auto* pillsScroll = new QScrollArea;
    pillsScroll->setObjectName(QStringLiteral("rangePills"));
    pillsScroll->setWidget(pillsBox);
    pillsScroll->setWidgetResizable(true);
    pillsScroll->setFrameShape(QFrame::NoFrame);
    pillsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row is fixed to the pills' height plus some room, and vertical scrolling is off, so the
    // pills only scroll sideways.
    pillsScroll->setFixedHeight(pillsBox->sizeHint().height() + 14);
    pillsScroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(pillsScroll);
    column->addSpacing(10);

    // The ledger: a table on the desktop, painted rows on the phone, over one model.
    m_ledgerCard = new QWidget;
    auto* ledgerColumn = new QVBoxLayout(m_ledgerCard);
    ledgerColumn->setContentsMargins(0, 0, 0, 0);
    ledgerColumn->setSpacing(0);
    m_table = new DeskTable({{QStringLiteral("Particulars"), 3},
                             {QStringLiteral("Amount"), 1, Qt::AlignRight},
                             {QStringLiteral("Balance"), 1, Qt::AlignRight}},
                            m_model, DeskTable::Form::ShrinkWrapped);
    m_table->setObjectName(QStringLiteral("ledgerTable"));
    // entryIndexOf maps a table row to a ledger entry. A negative result means the row is no entry
    // and the tap is ignored.
    connect(m_table, &DeskTable::rowActivated, this, [this](int row) {
        const int entry = m_model->entryIndexOf(row);
        if (entry >= 0)
            spawn(this, openEntry(entry));
    });
    ledgerColumn->addWidget(m_table);
    m_list = new RowListView;
    m_list->setObjectName(QStringLiteral("ledgerList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LedgerRowDelegate(m_list));
    // Rows all have the delegate's fixed height, which applyLayout relies on when it sizes the
    // list.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list never scrolls by itself. It is as tall as its rows and scrolls with the page.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView { background: palette(base); border: none; }"));
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_list, &RowListView::rowActivated, this, [this](int row) {
        const int entry = m_model->entryIndexOf(row);
        if (entry >= 0)
            spawn(this, openEntry(entry));
    });
    // The list is wrapped in a card, so applyLayout hides and shows that card (the list's parent),
    // not the list.
    auto* listCard = new BillingCard(m_list, QMargins(0, 4, 0, 4));
    listCard->setObjectName(QStringLiteral("ledgerCard"));
    ledgerColumn->addWidget(listCard);
    m_nothing =
        new PlainLabel(QStringLiteral("Nothing in this period."), AppTheme::body(AppTheme::muted, 13, 500));
    m_nothing->setObjectName(QStringLiteral("ledgerNothing"));
    m_nothing->setContentsMargins(4, 10, 4, 0);
    ledgerColumn->addWidget(m_nothing);
    // Hidden until refreshLedger shows it with the first ledger that arrives.
    m_ledgerCard->hide();
    column->addWidget(m_ledgerCard);
    column->addStretch(1);
    layout->addWidget(body.scroll, 1);
    m_pages->addWidget(m_content);
    applyLayout();
}

void PartyDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyLayout();
    // Only the first show starts a load. Later shows just redo the layout.
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void PartyDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void PartyDetailScreen::applyLayout() {
    m_desktop = AdaptiveLayout::isDesktop(this);
    // m_desktop decides which of the two views over the same model is visible.
    m_table->setVisible(m_desktop);
    m_list->parentWidget()->setVisible(!m_desktop);
    if (!m_desktop) {
        // The rows lie in the page's scroll area: the list is as high as all of them, and paints only
        // those in view.
        m_list->setFixedHeight(m_model->rowCount() * LedgerRowDelegate::kRowHeight);
    }
}

// Each call starts a fresh load. An older load that is still running is dropped when it returns.
void PartyDetailScreen::refresh() {
    spawn(this, load());
}

QCoro::Task<> PartyDetailScreen::load() {
    const QPointer<PartyDetailScreen> self(this);
    // Without a login no request is sent; the error text goes to showBody, which shows it only if
    // no party is loaded yet.
    if (!m_auth.isLoggedIn()) {
        m_loading = false;
        m_errorText = QStringLiteral("Please log in again.");
        m_offline = false;
        showBody();
        co_return;
    }
    // This load's number. Any later refresh raises m_loadRun, and this run's answers are then
    // discarded.
    const int run = ++m_loadRun;
    m_loading = true;
    showBody();
    const Period period = periodOf(m_range, m_clock.today(), m_customRange);
    QString partyId = m_partyId;
    QString ledgerId = m_partyId;
    // Both requests are on their way before either is awaited.
    QCoro::Task<ApiOutcome<PartyDetail>> partyCall = m_api.party(std::move(partyId));
    QCoro::Task<ApiOutcome<Ledger>> ledgerCall = m_api.ledger(std::move(ledgerId), period.from, period.to);
    // The ledger request is already running while the party answer is awaited.
    ApiOutcome<PartyDetail> party = co_await std::move(partyCall);
    ApiOutcome<Ledger> ledger = co_await std::move(ledgerCall);
    // A closed page or a newer load makes these answers void, and nothing on the page changes.
    if (!self || run != m_loadRun)
        co_return;
    m_loading = false;
    // Both answers must succeed. On any failure m_detail and m_ledger keep their old values, so a
    // loaded page stays as it was.
    if (party.value && ledger.value) {
        m_detail = std::move(party.value);
        m_ledger = std::move(ledger.value);
        m_errorText.reset();
        m_offline = false;
        fillParty();
        refreshLedger();
    } else if (!party.value) {
        m_errorText = party.message.value_or(QStringLiteral("Could not load this party."));
        // A status of 0 marks the failure as offline for the notice.
        m_offline = party.status == 0;
    } else {
        m_errorText = ledger.message.value_or(QStringLiteral("Could not load the ledger."));
        m_offline = ledger.status == 0;
    }
    showBody();
}

// Picks a view. Loaded detail shows the content, even if a later reload failed. With no detail, no
// error means the loading view and an error means a notice.
void PartyDetailScreen::showBody() {
    m_bar->setTitle(title());
    m_barActions->setVisible(m_detail.has_value());
    // Any old notice is removed and deleted later, so at most one notice sits in the stack.
    if (m_notice) {
        m_pages->removeWidget(m_notice);
        m_notice->deleteLater();
    }
    if (m_detail) {
        m_pages->setCurrentWidget(m_content);
        m_progress->setVisible(m_loading || m_busy);
        Navigator::contentArrived(this);
        return;
    }
    if (!m_errorText) {
        m_pages->setCurrentWidget(m_spinner);
        return;
    }
    // The notice's retry starts a new load.
    m_notice = new AccountsOfflineNotice([this] { refresh(); }, m_offline, m_errorText);
    m_notice->setObjectName(QStringLiteral("partyNotice"));
    m_pages->addWidget(m_notice);
    m_pages->setCurrentWidget(m_notice);
    Navigator::contentArrived(this);
}

// Rebuilds the party card, the payment buttons and the "Still due" list from m_detail; the old
// block is removed first.
void PartyDetailScreen::fillParty() {
    if (m_partyBlock) {
        m_partySlot->removeWidget(m_partyBlock);
        m_partyBlock->deleteLater();
    }
    const Party& party = m_detail->party;
    m_partyBlock = new QWidget;
    auto* column = new QVBoxLayout(m_partyBlock);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(partyCard(party));

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Adds a button to the row and returns it, so Share and Print can be kept for setBusy.
    const auto button = [row](const QString& label, const char* name, Glyph glyph,
                              std::function<void()> onTap) {
        auto* b = new SecondaryButton(label, std::move(onTap), glyph);
        b->setObjectName(QString::fromUtf8(name));
        b->setMinimumHeight(44);
        row->addWidget(b);
        return b;
    };
    if (receivesPayments(party))
        button(QStringLiteral("Payment received"), "paymentReceived", Glyph::CallReceived,
               [this] { spawn(this, recordPayment(true)); });
    if (makesPayments(party))
        button(QStringLiteral("Payment made"), "paymentMade", Glyph::CallMade,
               [this] { spawn(this, recordPayment(false)); });
    // Share and Print are created for every party; whether they can be used is decided by setBusy.
    m_shareButton = button(QStringLiteral("Share ledger"), "shareLedger", Glyph::Share,
                           [this] { spawn(this, pdf(false)); });
    m_print =
        button(QStringLiteral("Print"), "printLedger", Glyph::Print, [this] { spawn(this, pdf(true)); });
    row->addStretch(1);
    column->addWidget(buttons);

    // The "Still due" section appears only when the party has open documents.
    if (!m_detail->openDocuments.isEmpty()) {
        auto* due = new QWidget;
        auto* dueColumn = new QVBoxLayout(due);
        dueColumn->setContentsMargins(0, 0, 0, 0);
        dueColumn->setSpacing(0);
        dueColumn->addWidget(new BillingSectionLabel(QStringLiteral("Still due")));
        dueColumn->addWidget(stillDueCard(m_detail->openDocuments));
        column->addWidget(due);
    }
    m_partySlot->addWidget(m_partyBlock);
    // Applies the current busy state to the freshly created Share and Print buttons.
    setBusy(m_busy);
}

void PartyDetailScreen::refreshLedger() {
    if (!m_ledger)
        return;
    m_model->setLedger(*m_ledger);
    m_ledgerCard->show();
    // "Nothing in this period." shows under an empty ledger.
    m_nothing->setVisible(m_ledger->entries.isEmpty());
    // Resizes the phone list to the new number of rows.
    applyLayout();
    setBusy(m_busy);
}

void PartyDetailScreen::setRange(Range range) {
    m_range = range;
    refreshPills();
    refresh();
}

void PartyDetailScreen::refreshPills() {
    // Index i of m_pills is the pill built from kRanges[i].
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills[i]->setSelected(kRanges[i].range == m_range);
    const bool custom = m_range == Range::custom;
    const QString label = datePillLabel(m_customRange, custom);
    // When the text must change, a new pill takes the old one's place in the row layout. The
    // layout item that replaceWidget returns is deleted, and the old pill is deleted later.
    if (m_datePill->label() != label) {
        auto* replacement = new AccountsPill(
            label, custom, [this] { spawn(this, pickDates()); }, Glyph::DateRange);
        replacement->setObjectName(QStringLiteral("range dates"));
        delete m_datePill->parentWidget()->layout()->replaceWidget(m_datePill, replacement);
        m_datePill->deleteLater();
        m_datePill = replacement;
    }
    m_datePill->setSelected(custom);
}

QCoro::Task<> PartyDetailScreen::pickDates() {
    const QPointer<PartyDetailScreen> self(this);
    const QDate today = m_clock.today();
    // Picks are bounded by the fixed earliest date in the call and today, and start with an empty
    // range.
    const std::optional<DateRange> picked =
        co_await DateRangeDialog::pick(this, QDate(2020, 1, 1), today, DateRange{});
    // A cancelled pick or a closed page leaves the range unchanged.
    if (!picked || !self)
        co_return;
    m_customRange = *picked;
    m_range = Range::custom;
    refreshPills();
    refresh();
}

void PartyDetailScreen::setBusy(bool busy) {
    m_busy = busy;
    // Share and Print work only with a ledger loaded and no job running. They stay null until the
    // first fillParty.
    const bool ready = m_ledger.has_value() && !busy;
    for (KitButton* b : {m_shareButton, m_print}) {
        if (b)
            b->setEnabled(ready);
    }
    // The busy bar shows only over loaded content, while a load or a job runs.
    if (m_progress)
        m_progress->setVisible(m_detail && (m_loading || busy));
}
