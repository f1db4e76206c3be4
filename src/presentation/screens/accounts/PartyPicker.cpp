/*
 * A bottom sheet that lists the server's customers or suppliers and returns the one chosen. Typing
 * restarts a single-shot timer whose timeout runs load. Each load gets a run number, so only the
 * newest answer updates the model or the failure state. showResults then picks one page of the
 * results stack: the failure notice, the progress bar, the list or the empty text. addNew opens
 * PartyFormScreen as a form and closes the sheet with the saved party. pickParty creates the
 * picker through the screen registry and awaits the sheet's result.
 */
#include "presentation/screens/accounts/PartyPicker.h"

#include "core/Spawn.h"
#include "presentation/AppServices.h"
#include "presentation/screens/ScreenRegistry.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/PartyFormScreen.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/widgets/AdaptiveLayout.h"
#include "presentation/widgets/BottomSheet.h"
#include "presentation/widgets/Navigator.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/RowListView.h"
#include "presentation/widgets/SearchKeys.h"
#include "presentation/widgets/TapTarget.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The width that sizeHint reports.
constexpr int kPickerWidth = 640;

// A search that is only digits, "+", "-" and blanks is a phone number, not a name.
bool looksLikePhone(const QString& text) {
    // "98765 43210" and "+91-98765" match; "ab12" does not.
    static const QRegularExpression phone(QStringLiteral("^[0-9+\\s-]+$"));
    return phone.match(text).hasMatch();
}

QWidget* addNewRow(const QString& noun, std::function<void()> onTap) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 0, 16, 0);
    line->setSpacing(14);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(Glyph::PersonAdd, AppTheme::text(AppTheme::brand), 24, 2.0));
    line->addWidget(icon);
    auto* text = new PlainLabel(QStringLiteral("Add new ") + noun, {});
    text->setFont(AppTheme::bodyFont(15, 700));
    line->addWidget(text, 1);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The row is wrapped in a tap target, and the target is what gets added to the layout.
    auto* target = new TapTarget(QStringLiteral("Add new ") + noun, std::move(onTap), row, false,
                                 std::nullopt, Qt::Alignment());
    target->setObjectName(QStringLiteral("addNewParty"));
    target->setMinimumHeight(56);
    return target;
}

} // namespace

PartyPicker::PartyPicker(AccountingApi& api, AuthService& auth, PartyPickRequest request,
                         TimerFactory makeTimer, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_auth(auth)
    , m_request(std::move(request))
    , m_search(new QLineEdit)
    , m_debounce(makeTimer())
    , m_results(new QStackedWidget)
    , m_progress(new QWidget)
    , m_list(new RowListView)
    , m_model(new PartyListModel(this))
    , m_empty(new PlainLabel({}, AppTheme::body(AppTheme::muted, 14, 500))) {
    setObjectName(QStringLiteral("partyPicker"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 16, 8, 8);
    layout->setSpacing(0);
    auto* title = new PlainLabel(QStringLiteral("Choose ") + noun(), {});
    title->setObjectName(QStringLiteral("pickerTitle"));
    title->setFont(AppTheme::display(QColor(), 18).font);
    title->setContentsMargins(16, 0, 16, 12);
    layout->addWidget(title);

    m_search->setObjectName(QStringLiteral("partySearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name, phone or GSTIN"));
    m_search->setAccessibleName(QStringLiteral("Search name, phone or GSTIN"));
    m_search->setMinimumHeight(44);
    m_search->addAction(AppIcons::icon(Glyph::Search, AppTheme::text(AppTheme::muted), 20),
                        QLineEdit::LeadingPosition);
    auto* searchBox = new QWidget;
    auto* searchRow = new QVBoxLayout(searchBox);
    searchRow->setContentsMargins(16, 0, 16, 8);
    searchRow->addWidget(m_search);
    layout->addWidget(searchBox);
    layout->addWidget(addNewRow(noun(), [this] { spawn(this, addNew()); }));
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: palette(mid); border: none;"));
    divider->setObjectName(QStringLiteral("pickerDivider"));
    layout->addWidget(divider);

    auto* progressLayout = new QVBoxLayout(m_progress);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("pickerProgress"));
    // A range of 0 to 0 makes Qt show a busy bar with no progress value.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 4);
    progressLayout->addWidget(bar, 0, Qt::AlignCenter);
    // The stack holds progress, list and empty text; the failure notice is added only when a load
    // fails.
    m_results->addWidget(m_progress);
    m_list->setObjectName(QStringLiteral("partyList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PartyRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_results->addWidget(m_list);
    m_empty->setObjectName(QStringLiteral("pickerEmpty"));
    m_empty->setText(QStringLiteral("No %1s found.").arg(noun()));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_results->addWidget(m_empty);
    layout->addWidget(m_results, 1);

    // Every keystroke restarts the single-shot timer, so a load runs 300 ms after the last
    // keystroke.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(std::chrono::milliseconds(kDebounceMs));
    connect(m_debounce.get(), &Timer::timeout, this, [this] { spawn(this, load()); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { m_debounce->start(); });
    connect(m_list, &RowListView::rowActivated, this, &PartyPicker::choose);
    SearchKeys::link(m_search, [this] { return m_list; });
    setFocusProxy(m_search);
    // m_loading starts true and no rows are loaded yet, so this first call shows the progress bar.
    showResults();
    spawn(this, load());
}

// The timer goes with the sheet: a pending search never runs after it closed.
PartyPicker::~PartyPicker() = default;

QString PartyPicker::noun() const {
    return m_request.supplier ? QStringLiteral("supplier") : QStringLiteral("customer");
}

QSize PartyPicker::sizeHint() const {
    // The 4000 height is more than any sheet allows, so the picker takes all the height the sheet
    // lets it have.
    return {kPickerWidth, 4000};
}

QCoro::Task<> PartyPicker::load() {
    if (!m_auth.isLoggedIn())
        co_return;
    const QPointer<PartyPicker> self(this);
    // A newer load raises m_loadRun, so this run's answer is dropped on its return. It also leaves
    // m_loading to whichever run is newest.
    const int run = ++m_loadRun;
    m_loading = true;
    showResults();
    // The search text is sent even when it is empty.
    std::optional<QString> search = m_search->text();
    const std::optional<PartyType> type = m_request.supplier ? PartyType::Supplier : PartyType::Customer;
    ApiOutcome<ApiPage<Party>> answer = co_await m_api.parties(std::move(search), type, kPerPage);
    if (!self || run != m_loadRun)
        co_return;
    m_loading = false;
    // The notice of an earlier failure stayed while this load ran; it gives way to this answer.
    dropNotice();
    if (answer.value) {
        m_failure.reset();
        // On failure the model keeps its old rows, but showResults shows the notice in their
        // place.
        m_model->replace(answer.value->items);
    } else {
        m_failure = Failure{answer.status, answer.message};
    }
    showResults();
}

void PartyPicker::dropNotice() {
    if (!m_notice)
        return;
    m_results->removeWidget(m_notice);
    m_notice->deleteLater();
    m_notice = nullptr;
}

void PartyPicker::showResults() {
    // Pages in order of precedence: a failure, then loading with no rows, then rows, then the
    // empty text. Rows already shown stay visible while a new load runs.
    if (m_failure) {
        if (!m_notice) {
            // The notice's retry runs load again; a status of 0 tells it that no answer came back.
            m_notice = new AccountsOfflineNotice([this] { spawn(this, load()); }, m_failure->status == 0,
                                                 m_failure->message);
            m_results->addWidget(m_notice);
        }
        m_results->setCurrentWidget(m_notice);
    } else if (m_loading && m_model->rowCount() == 0) {
        m_results->setCurrentWidget(m_progress);
    } else if (m_model->rowCount() > 0) {
        m_results->setCurrentWidget(m_list);
    } else {
        m_results->setCurrentWidget(m_empty);
    }
}

void PartyPicker::choose(int row) {
    // Row indices outside the model are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, QVariant::fromValue(m_model->at(row)));
}

QCoro::Task<> PartyPicker::addNew() {
    // While a form opened from here is still open, another tap does nothing.
    if (m_adding)
        co_return;
    const QPointer<PartyPicker> self(this);
    const QString typed = m_search->text().trimmed();
    // Search text "abc" names the new party "abc". Empty search text, or text such as "98765
    // 43210", falls back to the opener's name.
    std::optional<QString> name = typed.isEmpty() || looksLikePhone(typed) ? m_request.name : typed;
    auto* form =
        new PartyFormScreen(std::nullopt, m_request.supplier ? PartyType::Supplier : PartyType::Customer,
                            std::move(name), m_request.phone, m_request.gstin, m_api, m_auth);
    m_adding = true;
    QCoro::Task<std::optional<Party>> editing =
        AdaptiveLayout::open<Party>(this, form, AdaptiveLayout::kFormWidth);
    const std::optional<Party> saved = co_await std::move(editing);
    if (!self)
        co_return;
    m_adding = false;
    // When the form is left without saving, the picker stays open.
    if (!saved)
        co_return;
    if (Navigator* nav = Navigator::of(this))
        nav->popRoute(this, QVariant::fromValue(*saved));
}

QCoro::Task<std::optional<Party>> pickParty(QWidget* context, AppServices& services, AccountingApi* api,
                                            std::optional<QString> gstin, std::optional<QString> name,
                                            bool supplier, std::optional<QString> phone) {
    // The brace order follows the struct's fields: supplier, name, phone, gstin, api.
    PartyPickRequest request{supplier, std::move(name), std::move(phone), std::move(gstin), api};
    QWidget* sheet = services.screens->create(ScreenId::PartyPicker, QVariant::fromValue(request));
    QCoro::Task<std::optional<Party>> picking =
        BottomSheet::open<Party>(context, sheet, PartyPicker::kSheetHeightPercent);
    co_return co_await std::move(picking);
}
