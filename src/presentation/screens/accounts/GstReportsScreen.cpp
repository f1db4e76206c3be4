/*
 * Builds the GST returns screen: an info box, a month drop-down, two pills for the return, and a
 * slot holding one body widget that showBody swaps between a failure notice, a spinner and the
 * report's cards with share buttons. Loading starts once on the first show, and again whenever the
 * month or return changes. Each load bumps a run counter, so only the newest answer is stored. A
 * success clears the stored failure and a failure replaces it; showBody checks the failure first.
 * Exports turn the loaded report into a CSV or JSON text and hand it to the shared
 * AccountingShare.
 */
#include "presentation/screens/accounts/GstReportsScreen.h"

#include "core/Clock.h"
#include "core/Spawn.h"
#include "domain/GstMonths.h"
#include "domain/GstrCsv.h"
#include "presentation/screens/accounts/AccountingShare.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/AccountsPill.h"
#include "presentation/screens/accounts/GstReportCards.h"
#include "presentation/screens/accounts/ScrollingColumn.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/DropDown.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PrimaryButton.h"
#include "presentation/widgets/SecondaryButton.h"
#include "services/AccountingApi.h"
#include "services/AuthService.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A rounded, tinted frame with the info icon at the top left and a wrapping note beside it. The
// "#gstInfo" selector matches only this frame, so the background does not spread to its child
// labels.
QWidget* gstInfoBox() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("gstInfo"));
    box->setStyleSheet(QStringLiteral("#gstInfo { background: %1; border-radius: 14px; }")
                           .arg(AppTheme::successTint.name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(Glyph::Info, AppTheme::text(AppTheme::brand), 20, 2.0));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new PlainLabel(
        QStringLiteral("For review by your CA. These summaries are worked out from your bills and "
                       "purchases in Quillora; they are not filed with the GST portal. Share the "
                       "CSV with your CA before filing."),
        AppTheme::body(AppTheme::ink, 13, 600));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return box;
}

// An indeterminate bar, centred between 48 px margins, shown while a load runs or while no report
// has arrived. A range of 0 to 0 makes QProgressBar animate without a value.
QWidget* gstSpinner() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("gstSpinner"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 48, 0, 48);
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 4);
    column->addWidget(bar, 0, Qt::AlignCenter);
    return box;
}

} // namespace

// m_month is taken from m_months.first(), which works because m_months is declared, and so
// initialised, before m_month. recentMonths must give at least one month. The drop-down's items
// follow m_months in the same order, so an index maps straight to a month in chooseMonth.
GstReportsScreen::GstReportsScreen(AccountingApi& api, AuthService& auth, const Clock& clock,
                                   AccountingShare share, QWidget* parent)
    : QWidget(parent)
    , m_api(api)
    , m_auth(auth)
    , m_share(std::make_shared<AccountingShare>(std::move(share)))
    , m_months(GstMonths::recentMonths(clock.today()))
    , m_month(m_months.first())
    , m_monthField(new DropDown) {
    setObjectName(QStringLiteral("gstReportsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new AppBar(QStringLiteral("GST returns")));
    const ScrollingColumn body = ScrollingColumn::make(kContentWidth, QMargins(16, 8, 16, 32));
    body.scroll->setObjectName(QStringLiteral("gstScroll"));
    QVBoxLayout* column = body.column;
    column->setSpacing(12);
    column->addWidget(gstInfoBox());

    auto* caption = new PlainLabel(QStringLiteral("Month"), AppTheme::body(AppTheme::muted, 12, 700));
    column->addWidget(caption);
    m_monthField->setObjectName(QStringLiteral("gstMonth"));
    m_monthField->setAccessibleName(QStringLiteral("Month"));
    m_monthField->setMinimumHeight(44);
    // Month names stay English whatever the system language: a date in March 2026 reads "March
    // 2026".
    const QLocale english(QLocale::English, QLocale::India);
    for (const QDate& month : m_months)
        m_monthField->addItem(english.toString(month, QStringLiteral("MMMM yyyy")));
    // activated fires only when the user picks an item, not on setCurrentIndex, so the sync inside
    // chooseMonth does not call it again.
    connect(m_monthField, &QComboBox::activated, this, &GstReportsScreen::chooseMonth);
    column->addWidget(m_monthField);

    auto* pills = new QHBoxLayout;
    pills->setSpacing(8);
    // GSTR-1 starts selected to match m_gstr1's default of true.
    m_gstr1Pill = new AccountsPill(QStringLiteral("GSTR-1"), true, [this] { chooseReturn(true); });
    m_gstr1Pill->setObjectName(QStringLiteral("pill GSTR-1"));
    m_gstr3bPill = new AccountsPill(QStringLiteral("GSTR-3B"), false, [this] { chooseReturn(false); });
    m_gstr3bPill->setObjectName(QStringLiteral("pill GSTR-3B"));
    pills->addWidget(m_gstr1Pill);
    pills->addWidget(m_gstr3bPill);
    pills->addStretch(1);
    column->addLayout(pills);

    // The slot holds one widget at a time; the stretch added after it keeps the cards at the top
    // of the column.
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodySlot);
    column->addStretch(1);
    layout->addWidget(body.scroll, 1);
    // With no report and no failure yet, this first body is the spinner. The first load is started
    // later, from showEvent.
    showBody();
}

GstReportsScreen::~GstReportsScreen() = default;

QString GstReportsScreen::fileBase() const {
    return (m_gstr1 ? QStringLiteral("GSTR-1-") : QStringLiteral("GSTR-3B-")) + GstMonths::monthKey(m_month);
}

// m_started limits the automatic load to the first show, so hiding and showing the screen keeps
// what it already has. The timer is bound to this, so its lambda does not run if the screen is
// destroyed first.
void GstReportsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

// Starts load without waiting for it. Several loads can be in flight at once, and m_loadRun
// decides whose answer counts.
void GstReportsScreen::refresh() {
    spawn(this, load());
}

// When the user is not logged in, a 401 failure is stored without bumping m_loadRun. A load
// already in flight can still land after it and replace or clear that failure.
QCoro::Task<> GstReportsScreen::load() {
    const QPointer<GstReportsScreen> self(this);
    if (!m_auth.isLoggedIn()) {
        m_failure = ApiOutcome<Json>::failure(401, QStringLiteral("Please log in again."));
        showBody();
        co_return;
    }
    // For example, two quick month changes give runs 1 and 2. If run 1's answer arrives after run
    // 2 has started, run no longer equals m_loadRun and that answer is dropped; m_loading stays
    // true until run 2 answers.
    const int run = ++m_loadRun;
    m_loading = true;
    showBody();
    QString month = GstMonths::monthKey(m_month);
    ApiOutcome<Json> answer = co_await m_api.gstReport(std::move(month), m_gstr1);
    // The screen may be gone once the await returns, so self is checked first. The ||
    // short-circuits before m_loadRun is read.
    if (!self || run != m_loadRun)
        co_return;
    m_loading = false;
    // The report is replaced even on failure, so a failed answer without a value empties it.
    m_report = answer.value;
    if (answer.value)
        m_failure.reset();
    else
        m_failure = std::move(answer);
    showBody();
}

// Indexes outside the list, such as -1, are ignored. The drop-down is only re-set when a caller
// other than the control, for example a test, passes a different index.
void GstReportsScreen::chooseMonth(int index) {
    if (index < 0 || index >= m_months.size())
        return;
    m_month = m_months.at(index);
    if (m_monthField->currentIndex() != index)
        m_monthField->setCurrentIndex(index);
    refresh();
}

// Dropping the report makes exportReport find nothing until the new return's answer arrives. This
// stops the old return's data from being shared under the new return's file name.
void GstReportsScreen::chooseReturn(bool gstr1) {
    m_gstr1 = gstr1;
    m_gstr1Pill->setSelected(gstr1);
    m_gstr3bPill->setSelected(!gstr1);
    m_report.reset();
    refresh();
}

// The old body is removed and deleted later rather than at once. This lets showBody run from a
// click inside that body, such as the notice's retry, while its handler is still running.
void GstReportsScreen::showBody() {
    if (m_body) {
        m_bodySlot->removeWidget(m_body);
        m_body->deleteLater();
    }
    // A failure outranks loading, so it stays on screen while a retry runs. Without a failure, the
    // spinner shows whenever there is no report or a load is running.
    if (m_failure) {
        auto* notice =
            new AccountsOfflineNotice([this] { refresh(); }, m_failure->status == 0, m_failure->message);
        notice->setObjectName(QStringLiteral("gstNotice"));
        notice->setFixedHeight(kNoticeHeight);
        m_body = notice;
    } else if (!m_report || m_loading) {
        m_body = gstSpinner();
    } else {
        auto* report = new QWidget;
        report->setObjectName(QStringLiteral("gstReport"));
        auto* column = new QVBoxLayout(report);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        const auto registered = m_report->find("registered");
        // Only a JSON true counts as registered; a missing, non-boolean or false value shows the
        // warning, and the cards still follow it.
        if (registered == m_report->end() || !registered->is_boolean() || !registered->get<bool>()) {
            auto* warning =
                new PlainLabel(QStringLiteral("Your shop has no GSTIN in Shop & invoice details."),
                               AppTheme::body(AppTheme::danger, 14, 700));
            warning->setObjectName(QStringLiteral("gstNoGstin"));
            warning->setWordWrap(true);
            column->addWidget(warning);
        }
        if (m_gstr1)
            GstReportCards::gstr1View(column, *m_report);
        else
            GstReportCards::gstr3bView(column, *m_report);
        column->addSpacing(16);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        auto* csv = new PrimaryButton(
            QStringLiteral("Share CSV"), [this] { spawn(this, exportReport(true)); }, Glyph::TableChart);
        csv->setObjectName(QStringLiteral("shareCsv"));
        csv->setMinimumHeight(46);
        auto* json = new SecondaryButton(
            QStringLiteral("Share JSON"), [this] { spawn(this, exportReport(false)); }, Glyph::Description);
        json->setObjectName(QStringLiteral("shareJson"));
        json->setMinimumHeight(46);
        buttons->addWidget(csv, 1);
        buttons->addWidget(json, 1);
        column->addLayout(buttons);
        m_body = report;
    }
    m_bodySlot->addWidget(m_body);
}

// Returns at once without a report. The file name and the file are worked out before the await, so
// changing the month or return during a share does not alter them. The local copy of m_share keeps
// the sharer alive even if the screen is destroyed while waiting.
QCoro::Task<> GstReportsScreen::exportReport(bool csv) {
    if (!m_report)
        co_return;
    const QPointer<GstReportsScreen> self(this);
    const std::shared_ptr<AccountingShare> share = m_share;
    const QString name = fileBase();
    // Without csv, the JSON of the whole report is made for either return; with csv, the converter
    // matches the current return.
    const GstrFile file = !csv      ? GstrCsv::json(*m_report)
                          : m_gstr1 ? GstrCsv::gstr1(*m_report)
                                    : GstrCsv::gstr3b(*m_report);
    QString error = file.error;
    if (file.ok()) {
        QString content = *file.text;
        QString fileName = name + (csv ? QStringLiteral(".csv") : QStringLiteral(".json"));
        QString type = csv ? QStringLiteral("text/csv") : QStringLiteral("application/json");
        QString subject = name + QStringLiteral(" (for review by your CA)");
        QCoro::Task<> job =
            share->shareText(std::move(content), std::move(fileName), std::move(type), std::move(subject));
        // failureOf gives the error text of the finished share; an empty text means success and
        // ends the routine below.
        error = co_await AccountingShare::failureOf(std::move(job));
    } else if (error.isEmpty()) {
        error = QStringLiteral("unreadable report");
    }
    if (error.isEmpty())
        co_return;
    // The detailed error goes only to the log; the user sees a fixed message for 4 seconds,
    // replacing any bar already shown.
    qWarning().noquote() << QStringLiteral("[GST export] ") + error;
    // this is only passed to MessageBars::of once self confirms the screen survived the await.
    if (self) {
        if (MessageBars* bars = MessageBars::of(this)) {
            bars->hideCurrent();
            bars->show(QStringLiteral("Could not share the file."), std::chrono::seconds(4));
        }
    }
}
