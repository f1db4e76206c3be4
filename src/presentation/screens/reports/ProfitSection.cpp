/*
 * Shows gross profit for a chosen date range, fetched from ReportsApi when the tab is first shown,
 * when a range is picked and when Try again is pressed. Each load bumps m_loadGeneration and drops
 * any answer whose generation is no longer current. As a result, only the latest request, or a
 * report passed to showReport, is displayed. buildContent picks one state from m_error, m_loading
 * and m_report: signed out, server error, offline, spinner, no sales, or the full report with its
 * export row.
 */
#include "presentation/screens/reports/ProfitSection.h"

#include "core/Clock.h"
#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/screens/auth/ProgressRing.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/BatchLineView.h"
#include "presentation/screens/reports/ColumnChart.h"
#include "presentation/screens/reports/ExportRow.h"
#include "presentation/screens/reports/ReportCard.h"
#include "presentation/screens/reports/ReportMessage.h"
#include "presentation/screens/reports/ReportNote.h"
#include "presentation/screens/reports/StatPair.h"
#include "presentation/screens/reports/ValueBarView.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PillWrap.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatCard.h"
#include "services/AuthService.h"
#include "services/ReportExport.h"
#include "services/ReportsApi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Names and fills a bar list in one expression, for wrapping in a ReportCard.
ValueBarView* barList(std::vector<ValueBarLine> lines, const QString& name) {
    auto* view = new ValueBarView;
    view->setObjectName(name);
    view->setLines(std::move(lines));
    return view;
}

} // namespace

// Only builds the page; no request goes out until showEvent.
ProfitSection::ProfitSection(const ReportsApi& api, const AuthService& auth, const Clock& clock,
                             std::shared_ptr<ShareSheet> sheet, QString shareFolder, QWidget* parent)
    : ReportPage(parent)
    , m_api(api)
    , m_auth(auth)
    , m_clock(clock)
    , m_sheet(std::move(sheet))
    , m_shareFolder(std::move(shareFolder)) {
    setObjectName(QStringLiteral("profitSection"));
    rebuildNow();
}

DateRange ProfitSection::dates() const {
    // Combines the selected range with today's date and the last picked custom range.
    return ProfitTexts::dates(m_range, m_clock.today(), m_customRange);
}

// Only the first show starts a load; later shows keep what is on screen.
void ProfitSection::showEvent(QShowEvent* event) {
    ReportPage::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame, so the tab shows before its request goes out; a report shown meanwhile
    // (showReport) stands, as it drops the loads under way.
    QTimer::singleShot(0, this, [this, shown = m_loadGeneration] {
        if (shown == m_loadGeneration)
            spawn(this, load());
    });
}

QCoro::Task<> ProfitSection::load() {
    QPointer<ProfitSection> self(this);
    // The generation is taken before the request, so a later load or showReport makes this answer
    // stale.
    const quint64 generation = ++m_loadGeneration;
    // When signed out, a 401 failure carrying kSignedOut is set without asking the server;
    // buildContent matches both fields to show the login message.
    if (!m_auth.isLoggedIn()) {
        m_report.reset();
        m_doc.reset();
        m_loading = false;
        m_error = Failure{401, kSignedOut};
        rebuildNow();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    rebuildNow();
    const DateRange range = dates();
    // m_pending counts requests in flight. It is lowered after the await even when the answer
    // turns out stale, but not when the section was deleted.
    ++m_pending;
    QCoro::Task<ApiOutcome<ProfitReport>> asking = m_api.profit(range.from, range.to);
    ApiOutcome<ProfitReport> outcome = co_await std::move(asking);
    if (!self)
        co_return;
    --m_pending;
    // A stale answer leaves m_loading and the page as the newer request set them.
    if (generation != m_loadGeneration)
        co_return;
    m_loading = false;
    if (outcome.value) {
        // The export document is built from the outcome before the report is moved out of it.
        m_doc = std::make_shared<const ReportDoc>(ReportExport::profit(*outcome.value));
        m_report = std::move(outcome.value);
        m_error.reset();
    } else {
        m_report.reset();
        m_doc.reset();
        // A failure without a message stores an empty string, which buildContent replaces with a
        // generic text.
        m_error = Failure{outcome.status, outcome.message.value_or(QString())};
    }
    rebuildNow();
}

void ProfitSection::showReport(ProfitReport report) {
    // Bumping the generation makes any load still in flight discard its answer, and m_started
    // stops the first show from starting a new one.
    ++m_loadGeneration;
    m_started = true;
    m_loading = false;
    m_error.reset();
    m_doc = std::make_shared<const ReportDoc>(ReportExport::profit(report));
    m_report = std::move(report);
    rebuildNow();
}

QCoro::Task<> ProfitSection::pick(ProfitRange range) {
    QPointer<ProfitSection> self(this);
    // For a custom range, the dialog offers dates from 1 January 2020 to today. It starts from the
    // last custom range or, the first time, from the currently shown dates.
    if (range == ProfitRange::custom) {
        const QDate today = m_clock.today();
        const DateRange initial = m_customRange.value_or(dates());
        QString help = QStringLiteral("Profit for");
        QCoro::Task<std::optional<DateRange>> picking =
            DateRangeDialog::pick(this, QDate(2020, 1, 1), today, initial, std::move(help));
        const std::optional<DateRange> picked = co_await std::move(picking);
        // A cancelled dialog or a deleted section leaves the range as it was.
        if (!picked || !self)
            co_return;
        // A range that ProfitTexts::withinYear rejects is refused with kTooLong, keeping both the
        // old range and the old custom dates.
        if (!ProfitTexts::withinYear(*picked)) {
            if (MessageBars* bars = MessageBars::of(this))
                bars->show(kTooLong, MessageBars::kDefaultDuration);
            co_return;
        }
        m_customRange = *picked;
    }
    // m_range is set only after a valid choice, so the selected pill changes together with the
    // load that follows.
    m_range = range;
    // The load rebuilds the page at once, with the new range selected.
    QCoro::Task<> loading = load();
    co_await std::move(loading);
}

void ProfitSection::buildContent(QVBoxLayout* column) {
    const struct {
        ProfitRange range;
        const char* label;
        const char* name;
    } pills[] = {{ProfitRange::thisMonth, "This month", "range_thisMonth"},
                 {ProfitRange::last7, "Last 7 days", "range_last7"},
                 {ProfitRange::lastMonth, "Last month", "range_lastMonth"},
                 {ProfitRange::custom, "Choose dates", "range_custom"}};
    QList<QWidget*> row;
    // Each pill is marked selected when its range equals m_range, and pressing it runs pick for
    // that range.
    for (const auto& p : pills) {
        const ProfitRange range = p.range;
        auto* pill = new PillChoice(
            QString::fromLatin1(p.label), m_range == range, [this, range] { spawn(this, pick(range)); },
            std::nullopt, PillMetrics{24, 48, false});
        pill->setObjectName(QString::fromLatin1(p.name));
        row.append(pill);
    }
    column->addWidget(new PillWrap(row));
    auto* rangeLabel =
        new PlainLabel(ProfitTexts::rangeText(dates()), AppTheme::body(AppTheme::muted, 13.5, 600));
    rangeLabel->setObjectName(QStringLiteral("rangeText"));
    column->addWidget(rangeLabel);

    const auto retry = [this] {
        spawn(this, load());
    };
    // The branches are checked in order: signed out first, then any failure with a nonzero status,
    // then a status-0 failure, which is drawn as offline.
    if (m_error && m_error->status == 401 && m_error->message == kSignedOut) {
        column->addWidget(
            named(new ReportMessage(
                      Glyph::PersonOutline, QStringLiteral("Log in to see profit"),
                      QStringLiteral("Profit is worked out from your bills on the Quillora server. Log "
                                     "in (Profile) and connect to the internet."),
                      {}, {}, this),
                  QStringLiteral("profitMessage")));
    } else if (m_error && m_error->status != 0) {
        const QString text = m_error->message.isEmpty()
                                 ? QStringLiteral("Something went wrong. Please try again.")
                                 : m_error->message;
        column->addWidget(
            named(new ReportMessage(Glyph::ErrorOutline, QStringLiteral("Could not load profit"), text,
                                    QStringLiteral("Try again"), retry, this),
                  QStringLiteral("profitMessage")));
    } else if (m_error) {
        column->addWidget(
            named(new ReportMessage(
                      Glyph::WifiOff, QStringLiteral("You are offline"),
                      QStringLiteral("Profit is worked out from your bills on the Quillora server, so it "
                                     "needs the internet. Stock value and expiry reports work offline."),
                      QStringLiteral("Try again"), retry, this),
                  QStringLiteral("profitMessage")));
    } else if (!m_report || m_loading) {
        // The spinner shows both before the first report and while a new load runs, so an older
        // report is hidden during loading.
        auto* spinner = new ProgressRing(36, AppTheme::brand);
        spinner->setObjectName(QStringLiteral("profitSpinner"));
        column->addSpacing(40);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
    } else if (m_report->totals.qtyUnits == 0) {
        // A report with zero units sold shows the no-sales message instead of empty figures.
        column->addWidget(
            named(new ReportMessage(Glyph::ReceiptLong, QStringLiteral("No sales in these dates"),
                                    QStringLiteral("Profit comes from your bills. Cancelled bills "
                                                   "are not counted."),
                                    {}, {}, this),
                  QStringLiteral("profitMessage")));
    } else {
        buildReport(column, *m_report);
    }
}

void ProfitSection::buildReport(QVBoxLayout* column, const ProfitReport& report) {
    const ProfitRow& totals = report.totals;
    auto* profit = new StatCard(QStringLiteral("Gross profit"), Inr::format(totals.profitPaise),
                                QStringLiteral("Margin ") + marginText(totals.marginBp));
    auto* revenue = new StatCard(QStringLiteral("Revenue"), Inr::format(totals.revenuePaise),
                                 ProfitTexts::revenueLine(totals.bills));
    column->addWidget(named(new StatPair(profit, revenue), QStringLiteral("profitCards")));
    auto* cost = new StatCard(QStringLiteral("Cost of goods"), Inr::format(totals.costPaise),
                              QStringLiteral("at purchase rate"));
    auto* sales = new StatCard(QStringLiteral("Sales incl. GST"), Inr::format(totals.salesPaise),
                               QString::number(totals.qtyUnits) + QStringLiteral(" units sold"));
    column->addWidget(named(new StatPair(cost, sales), QStringLiteral("costCards")));
    column->addWidget(
        new ReportNote(QStringLiteral("Revenue is the bill value excluding GST, after discount. Cost "
                                      "is units sold x the batch purchase rate (excluding GST). "
                                      "Cancelled bills are not counted."),
                       AppTheme::muted));
    if (!report.unknownCost.isEmpty())
        column->addWidget(unknownCostBox(report));
    buildDays(column, report);

    column->addWidget(new SectionHeader(QStringLiteral("By category"), {}, {}, this));
    column->addWidget(
        new ReportCard(barList(ProfitTexts::bars(report.byCategory), QStringLiteral("categoryBars"))));

    // The header gets a Show all or Show less action only when there are more than kShortList
    // products. The action toggles m_showAllProducts and rebuilds the page.
    const qsizetype products = report.byProduct.size();
    QString action;
    std::function<void()> flip;
    if (products > kShortList) {
        action = m_showAllProducts ? QStringLiteral("Show less")
                                   : QStringLiteral("Show all ") + QString::number(products);
        flip = [this] {
            m_showAllProducts = !m_showAllProducts;
            rebuildNow();
        };
    }
    column->addWidget(named(new SectionHeader(QStringLiteral("By medicine"), action, std::move(flip), this),
                            QStringLiteral("productHeader")));
    // -1 is passed when the list is expanded, and kShortList otherwise.
    const qsizetype limit = m_showAllProducts ? -1 : kShortList;
    column->addWidget(
        new ReportCard(barList(ProfitTexts::bars(report.byProduct, limit), QStringLiteral("productBars"))));
    column->addSpacing(4);
    // The export row shares m_doc, built in the same load or showReport call as m_report.
    column->addWidget(named(new ExportRow(m_doc, m_sheet, m_shareFolder), QStringLiteral("exportRow")));
}

void ProfitSection::buildDays(QVBoxLayout* column, const ProfitReport& report) {
    const qsizetype days = report.byDay.size();
    // The column chart needs at least two days; a single day appears only in the list below.
    if (days >= 2) {
        column->addWidget(new SectionHeader(QStringLiteral("By day"), {}, {}, this));
        std::vector<ChartColumn> columns;
        columns.reserve(size_t(days));
        for (const ProfitRow& day : report.byDay)
            columns.push_back({ProfitTexts::dayLabel(day.key), day.revenuePaise, day.profitPaise});
        auto* chart = new ColumnChart(std::move(columns),
                                      QStringLiteral("Revenue and profit per day, ") + QString::number(days) +
                                          QStringLiteral(" days with sales. Figures are listed below."));
        chart->setObjectName(QStringLiteral("dayChart"));
        column->addWidget(new ReportCard(chart, QMargins(16, 16, 16, 14)));
    }
    // With no days, nothing more is drawn.
    if (days == 0)
        return;
    std::vector<BatchLine> lines;
    lines.reserve(size_t(days));
    // The list walks byDay from its last entry to its first, so it runs in the reverse order of
    // the chart.
    for (qsizetype i = days - 1; i >= 0; --i) {
        const ProfitRow& day = report.byDay.at(i);
        QString detail = QStringLiteral("Revenue ") + Inr::format(day.revenuePaise);
        // Days with unknown cost get an extra note in their detail line.
        if (day.hasUnknownCost())
            detail += QStringLiteral(" · some without cost");
        lines.push_back({ProfitTexts::dayTitle(day.key), std::move(detail), Inr::format(day.profitPaise),
                         marginText(day.marginBp), QString()});
    }
    auto* view = new BatchLineView;
    view->setObjectName(QStringLiteral("dayList"));
    view->lines()->setLines(std::move(lines));
    column->addWidget(new ReportCard(view));
}

QWidget* ProfitSection::unknownCostBox(const ProfitReport& report) {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("unknownCost"));
    // The selector names the frame's object name, so the background and rounded corners apply to
    // this frame and not to the labels inside it.
    box->setStyleSheet(QStringLiteral("QFrame#unknownCost { background: rgba(234, 140, 31, 36); "
                                      "border-radius: 14px; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    const QColor ink = AppTheme::ink;
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* icon = new QLabel;
    // Drawn at the widget's device pixel ratio so the icon stays sharp on high-density screens.
    icon->setPixmap(AppIcons::pixmap(Glyph::Info, AppTheme::warning, 18, devicePixelRatioF()));
    head->addWidget(icon);
    head->addWidget(
        new PlainLabel(QStringLiteral("Some sales have no purchase rate"), AppTheme::body(ink, 14, 700)), 1);
    column->addLayout(head);
    const TextStyle body = AppTheme::body(ink, 13, 500);
    auto* text =
        new PlainLabel(Inr::format(report.totals.unknownCostRevenuePaise) +
                           QStringLiteral(" of revenue is not in profit or margin because these batches "
                                          "have no purchase rate. Add the rate on the batch and the "
                                          "report updates."),
                       body);
    text->setWordWrap(true);
    column->addWidget(text);
    const qsizetype lines = report.unknownCost.size();
    // At most kUnknownLines entries are listed. With two more than that, a final line reads "and 2
    // more (in the export)".
    for (qsizetype i = 0; i < std::min<qsizetype>(lines, kUnknownLines); ++i) {
        auto* line = new PlainLabel(ProfitTexts::unknownLine(report.unknownCost.at(i)), body);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    if (lines > kUnknownLines) {
        auto* more = new PlainLabel(QStringLiteral("and ") + QString::number(lines - kUnknownLines) +
                                        QStringLiteral(" more (in the export)"),
                                    body);
        more->setObjectName(QStringLiteral("unknownMore"));
        column->addWidget(more);
    }
    return box;
}
