/*
 * Builds the Valuation tab. `fetch` reads the stock rows for the chosen day. On background workers
 * it then builds the valuation, followed by its export document and the three lists of batch
 * lines, made in parallel. The apply step it returns swaps these into the members on the UI thread
 * and hands the old ones to `releaseInBackground`, as the destructor does too. `buildContent`
 * draws the heading and status line, then `buildBody` draws the cards, notes, category bars and
 * lists from `m_valuation` and the lines made with it. `setAsOf` and `pickDate` change `m_asOf`
 * and reload.
 */
#include "presentation/screens/reports/StockValueSection.h"

#include "core/BackgroundPool.h"
#include "core/Clock.h"
#include "core/Inr.h"
#include "core/Spawn.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/BatchLineView.h"
#include "presentation/screens/reports/ExportRow.h"
#include "presentation/screens/reports/ReportCard.h"
#include "presentation/screens/reports/ReportNote.h"
#include "presentation/screens/reports/ReportTexts.h"
#include "presentation/screens/reports/StatPair.h"
#include "presentation/screens/reports/ValueBar.h"
#include "presentation/widgets/DatePicker.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/TapTarget.h"
#include "services/ReportExport.h"
#include "services/SettingsService.h"
#include "state/MedicineProvider.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>

namespace {

// Makes a brand-coloured text link with an optional icon, wrapped in a TapTarget under the given
// object name. The icon is drawn for the face widget's device pixel ratio.
QWidget* valuationLink(const QString& text, std::optional<Glyph> glyph, std::function<void()> onTap,
                       const QString& objectName) {
    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    if (glyph) {
        auto* icon = new QLabel;
        icon->setPixmap(
            AppIcons::pixmap(*glyph, AppTheme::text(AppTheme::brand), 18, face->devicePixelRatioF()));
        row->addWidget(icon);
    }
    row->addWidget(new PlainLabel(text, AppTheme::body(AppTheme::brand, 13.5, 700)));
    auto* target = new TapTarget(text, std::move(onTap), face, false);
    target->setObjectName(objectName);
    return target;
}

// The view is given the shared lines and how many of them to show, so a short list and a full list
// can share one set of lines.
BatchLineView* lineList(BatchLineModel::Shared lines, size_t count, const QString& objectName) {
    auto* view = new BatchLineView;
    view->setObjectName(objectName);
    view->lines()->setLines(std::move(lines), count);
    return view;
}

// "Mar 26": the English month and the year's last two digits, made once per batch line.
QString batchLineMonth(QDate date) {
    static constexpr char16_t kMonths[12][3] = {{u'J', u'a', u'n'}, {u'F', u'e', u'b'}, {u'M', u'a', u'r'},
                                                {u'A', u'p', u'r'}, {u'M', u'a', u'y'}, {u'J', u'u', u'n'},
                                                {u'J', u'u', u'l'}, {u'A', u'u', u'g'}, {u'S', u'e', u'p'},
                                                {u'O', u'c', u't'}, {u'N', u'o', u'v'}, {u'D', u'e', u'c'}};
    // Invalid dates and negative years fall back to Qt's formatting, so the table path only ever
    // sees months 1 to 12 and years of zero or more.
    if (!date.isValid() || date.year() < 0)
        return QLocale::c().toString(date, QStringLiteral("MMM yy"));
    const char16_t* month = kMonths[date.month() - 1];
    // Only the last two digits are kept: 2026 gives "26" and 2005 gives "05".
    const int yy = date.year() % 100;
    const char16_t text[] = {
        month[0], month[1], month[2], u' ', char16_t(u'0' + yy / 10), char16_t(u'0' + yy % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 6);
}

// Works for rows held directly and for `reference_wrapper`s to rows, since both bind to `const
// StockRow&` in the loop.
template <class Rows> BatchLineModel::Shared linesOf(const Rows& rows, const QDateTime& day) {
    auto lines = std::make_shared<std::vector<BatchLine>>();
    lines->reserve(rows.size());
    for (const StockRow& row : rows)
        lines->push_back(ReportTexts::batchLine(row, StockValueSection::lineDetail(row, day)));
    return lines;
}

} // namespace

void StockValueSection::makeLines(Loaded& loaded) {
    const StockValuation& v = loaded.valuation;
    loaded.expiringLines = linesOf(v.expiringRows, v.day);
    loaded.expiredLines = linesOf(v.expiredRows, v.day);
    // The sellable list holds references into `v.rows`, so rows expired on the report day are left
    // out without copying any row.
    std::vector<std::reference_wrapper<const StockRow>> sellable;
    sellable.reserve(v.rows.size());
    for (const StockRow& row : v.rows)
        if (!row.isExpiredOn(v.day))
            sellable.emplace_back(row);
    loaded.sellableLines = linesOf(sellable, v.day);
}

StockValueSection::StockValueSection(MedicineProvider& stock, const SettingsService& settings,
                                     const Clock& clock, std::shared_ptr<ShareSheet> sheet,
                                     QString shareFolder, QWidget* parent)
    : ReportSection(stock, "Valuation", parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_sheet(std::move(sheet))
    , m_shareFolder(std::move(shareFolder)) {
    setObjectName(QStringLiteral("stockValueSection"));
    // The first build has no valuation yet, so the spinner shows until the load started next
    // applies its figures.
    rebuildNow();
    reload();
}

QString StockValueSection::lineDetail(const StockRow& row, const QDateTime& day) {
    // Negative days left mean expired. For example, -3 gives "expired 3 days ago", -1 gives the
    // singular form, 0 gives "expires today", and anything above 0 gives the month of expiry.
    const qint64 d = row.daysLeft(day);
    QString expiry;
    if (d == -1)
        expiry = QStringLiteral("expired 1 day ago");
    else if (d < -1)
        expiry = QStringLiteral("expired ") + QString::number(-d) + QStringLiteral(" days ago");
    else if (d == 0)
        expiry = QStringLiteral("expires today");
    else
        expiry = QStringLiteral("exp ") + batchLineMonth(row.expiry.date());
    // A row with no unit reads "units"; any other unit is shown in lower case, for example
    // "Strips" becomes "strips".
    const QString unit = row.unit.isEmpty() ? QStringLiteral("units") : row.unit.toLower();
    return ReportTexts::batchText(row.batchNo) + QStringLiteral(" · ") + QString::number(row.qty) +
           QLatin1Char(' ') + unit + QStringLiteral(" · ") + expiry;
}

QCoro::Task<std::function<void()>> StockValueSection::fetch() {
    // Settings, clock and chosen day are read before the first `co_await`, as the tab may be gone
    // when the read returns.
    const int window = m_settings.warningDays();
    const QDate today = m_clock.today();
    const std::optional<QDate> asOf = m_asOf;
    // The valuation is always made for a day. The stock query is given one only when a past day
    // was picked.
    const QDateTime reportDay = (asOf ? *asOf : today).startOfDay();
    std::optional<QDateTime> queryDay;
    if (asOf)
        queryDay = asOf->startOfDay();
    const ReportRepository reports = stock().reports();
    QCoro::Task<std::vector<StockRow>> reading = reports.stockAsOf(queryDay);
    std::vector<StockRow> rows = co_await std::move(reading);
    // Everything made per batch is made on workers, the UI thread only puts it on screen: first the
    // valuation, then its export beside the lines of its lists. Handed over as a pointer, as
    // awaiting a future copies its result; freed off the UI thread should a newer load overtake it.
    QFuture<std::shared_ptr<Loaded>> valuing = QtConcurrent::run(
        &backgroundPool(),
        [reportDay, window](const std::vector<StockRow>& read) {
            auto loaded = freedInBackground(Loaded{});
            loaded->valuation = StockValuation::build(read, reportDay, window);
            return loaded;
        },
        std::move(rows));
    std::shared_ptr<Loaded> loaded = co_await valuing;
    QFuture<void> exporting = QtConcurrent::run(&backgroundPool(), [loaded] {
        loaded->doc = std::make_shared<const ReportDoc>(ReportExport::stockValuation(loaded->valuation));
    });
    // The export and the lines both read `loaded->valuation` and write different fields, so the
    // two jobs run side by side. Both are awaited before the apply step is returned.
    QFuture<void> listing = QtConcurrent::run(&backgroundPool(), [loaded] { makeLines(*loaded); });
    co_await exporting;
    co_await listing;
    // This step runs only for the latest load of a live tab. It retires the old figures, documents
    // and lines off the UI thread, then moves in the new ones, which keeps `m_doc` and the lines
    // matched to `m_valuation`.
    co_return [this, loaded] {
        retireValuation();
        releaseInBackground(std::move(m_doc));
        releaseInBackground(std::move(m_expiringLines));
        releaseInBackground(std::move(m_expiredLines));
        releaseInBackground(std::move(m_sellableLines));
        m_valuation = std::move(loaded->valuation);
        m_doc = std::move(loaded->doc);
        m_expiringLines = std::move(loaded->expiringLines);
        m_expiredLines = std::move(loaded->expiredLines);
        m_sellableLines = std::move(loaded->sellableLines);
    };
}

// The old lists and document are handed off the UI thread here, as the apply step does on every
// load.
StockValueSection::~StockValueSection() {
    retireValuation();
    releaseInBackground(std::move(m_doc));
    releaseInBackground(std::move(m_expiringLines));
    releaseInBackground(std::move(m_expiredLines));
    releaseInBackground(std::move(m_sellableLines));
}

void StockValueSection::retireValuation() {
    // Freed on a background thread: tens of thousands of rows.
    if (m_valuation)
        releaseInBackground(std::make_shared<StockValuation>(std::move(*m_valuation)));
    // An empty `m_valuation` makes `statusLine` show the spinner and skips `buildBody` until the
    // next load applies.
    m_valuation.reset();
}

void StockValueSection::setAsOf(std::optional<QDate> day) {
    // Today is stored as no day, so "As of today", the query and the reload behave the same
    // whether today is picked or reset.
    if (day && *day == m_clock.today())
        day.reset();
    const bool toToday = !day;
    m_asOf = day;
    // "Today" keeps the figures on show until the new ones arrive; a picked day shows the spinner.
    if (!toToday)
        retireValuation();
    rebuildNow();
    reload();
}

QCoro::Task<> StockValueSection::pickDate() {
    QPointer<StockValueSection> self(this);
    const QDate today = m_clock.today();
    const QDate initial = m_asOf.value_or(today);
    QCoro::Task<std::optional<QDate>> picking =
        ::pickDate(this, initial, QDate(2020, 1, 1), today, QStringLiteral("Value stock as of"));
    // The await gives the dialog time in which the tab can be deleted, so `self` is checked before
    // any member is touched.
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !self)
        co_return;
    // Unlike `setAsOf`, a picked day always retires the figures, even when the day is today, so
    // the spinner shows until the reload applies.
    retireValuation();
    m_asOf = *picked == m_clock.today() ? std::nullopt : picked;
    rebuildNow();
    reload();
}

void StockValueSection::buildContent(QVBoxLayout* column) {
    auto* heading = new QWidget;
    auto* headRow = new QHBoxLayout(heading);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(4);
    const QString asOfText =
        m_asOf ? QStringLiteral("As of ") + ReportTexts::dmy(*m_asOf) : QStringLiteral("As of today");
    auto* title = new PlainLabel(asOfText, AppTheme::display(AppTheme::ink, 18));
    title->setObjectName(QStringLiteral("asOfHeading"));
    headRow->addWidget(title, 1);
    headRow->addWidget(valuationLink(
        QStringLiteral("Change date"), Glyph::CalendarToday, [this] { spawn(this, pickDate()); },
        QStringLiteral("changeDate")));
    // The "Today" link appears only while a past day is chosen.
    if (m_asOf)
        headRow->addWidget(valuationLink(
            QStringLiteral("Today"), std::nullopt, [this] { setAsOf(std::nullopt); },
            QStringLiteral("asOfToday")));
    column->addWidget(heading);
    if (m_asOf)
        column->addWidget(
            named(new ReportNote(QStringLiteral("Stock on that date from the stock history, valued "
                                                "at today's prices. Deleted batches are not included."),
                                 AppTheme::muted),
                  QStringLiteral("historyNote")));
    // `statusLine` gets `hasFigures` from `m_valuation`, so the spinner appears only while no
    // valuation is held.
    statusLine(column, m_valuation.has_value());
    if (m_valuation)
        buildBody(column, *m_valuation);
}

void StockValueSection::buildBody(QVBoxLayout* column, const StockValuation& v) {
    const QColor pageMuted = AppTheme::muted;
    // Cards are counted as all priced when no sellable batch lacks a purchase rate. Otherwise the
    // subtitle gives the count without one, drawn in ink instead of muted.
    const bool allPriced = v.sellable.noCostCount < 1;
    auto* atCost = new StatCard(QStringLiteral("Stock at cost"), Inr::format(v.sellable.costValuePaise),
                                allPriced ? QString::number(v.sellable.units) + QStringLiteral(" units")
                                          : QString::number(v.sellable.noCostCount) +
                                                QStringLiteral(" without purchase rate"),
                                allPriced ? AppTheme::muted : AppTheme::ink);
    auto* atMrp = new StatCard(QStringLiteral("Stock at MRP"), Inr::format(v.sellable.mrpValuePaise),
                               QString::number(v.sellable.count) + QStringLiteral(" batches"));
    column->addWidget(named(new StatPair(atCost, atMrp), QStringLiteral("stockCards")));
    auto* expiring =
        new StatCard(QStringLiteral("Expiring in ") + QString::number(v.windowDays) + QStringLiteral(" days"),
                     Inr::format(v.expiring.costValuePaise), ReportTexts::atCost(v.expiring));
    auto* expired = new StatCard(QStringLiteral("Expired"), Inr::format(v.expired.costValuePaise),
                                 ReportTexts::atCost(v.expired));
    column->addWidget(named(new StatPair(expiring, expired), QStringLiteral("expiryCards")));
    column->addWidget(
        new ReportNote(QStringLiteral("Cost is the purchase rate entered for each batch (excluding GST); "
                                      "MRP includes GST. Expired stock is not in the stock value - write "
                                      "it off in the Expiry tab."),
                       pageMuted));
    // For example, n = 3 gives "3 batches have no purchase rate (…)", and n = 1 gives "1 batch has
    // no purchase rate (…)".
    if (const qint64 n = v.total.noCostCount; n > 0) {
        const QString text =
            QString::number(n) + QStringLiteral(" batch") +
            (n == 1 ? QStringLiteral(" has") : QStringLiteral("es have")) +
            QStringLiteral(" no purchase rate (") + Inr::format(v.total.noCostMrpValuePaise) +
            QStringLiteral(" at MRP) and are left out of the cost figures. Add the rate on the batch.");
        column->addWidget(named(new ReportNote(text, pageMuted), QStringLiteral("noCostNote")));
    }

    column->addWidget(new SectionHeader(QStringLiteral("By category (at MRP)"), {}, {}, this));
    QWidget* categoryContent = nullptr;
    if (v.categories.empty()) {
        categoryContent = new ReportNote(QStringLiteral("No stock on this date."));
    } else {
        categoryContent = new QWidget;
        auto* bars = new QVBoxLayout(categoryContent);
        bars->setContentsMargins(0, 0, 0, 0);
        bars->setSpacing(0);
        // Each bar is scaled against the largest MRP value. Values of 5000 and 20000 paise give
        // fractions 0.25 and 1.0; an all-zero set gives 0 for every bar.
        qint64 largest = 0;
        for (const CategoryValue& category : v.categories)
            largest = std::max(largest, category.value.mrpValuePaise);
        for (const CategoryValue& category : v.categories) {
            const double fraction =
                largest == 0 ? 0.0 : double(category.value.mrpValuePaise) / double(largest);
            bars->addWidget(new ValueBar(
                category.label, Inr::format(category.value.mrpValuePaise), fraction,
                QStringLiteral("Cost ") + Inr::format(category.value.costValuePaise) + QStringLiteral(" · ") +
                    QString::number(category.value.units) + QStringLiteral(" units")));
        }
    }
    column->addWidget(named(new ReportCard(categoryContent), QStringLiteral("categoryCard")));

    // The lines are dereferenced without a check because the apply step sets them together with
    // `m_valuation`, and `makeLines` always creates all three.
    if (!v.expiringRows.empty()) {
        column->addWidget(new SectionHeader(QStringLiteral("Expiring within ") +
                                                QString::number(v.windowDays) + QStringLiteral(" days"),
                                            {}, {}, this));
        column->addWidget(new ReportCard(
            lineList(m_expiringLines, m_expiringLines->size(), QStringLiteral("expiringList"))));
    }
    if (!v.expiredRows.empty()) {
        column->addWidget(new SectionHeader(QStringLiteral("Expired stock"), {}, {}, this));
        column->addWidget(
            new ReportCard(lineList(m_expiredLines, m_expiredLines->size(), QStringLiteral("expiredList"))));
    }

    const size_t count = m_sellableLines->size();
    QString action;
    // The toggle appears only above `kShortList`. With 40 lines it reads "Show all 40" and shows
    // 15 until pressed; with exactly 15 there is no toggle.
    if (count > kShortList)
        action =
            m_showAll ? QStringLiteral("Show less") : QStringLiteral("Show all ") + QString::number(count);
    std::function<void()> flip;
    if (!action.isEmpty())
        flip = [this] {
            // Toggling rebuilds from the lines already made, without a reload.
            m_showAll = !m_showAll;
            rebuildNow();
        };
    column->addWidget(
        named(new SectionHeader(QStringLiteral("Stock by batch"), action, std::move(flip), this),
              QStringLiteral("batchHeader")));
    if (count == 0) {
        column->addWidget(new ReportCard(
            named(new ReportNote(QStringLiteral("No stock on this date.")), QStringLiteral("noBatches"))));
    } else {
        const size_t shown = m_showAll ? count : std::min<size_t>(count, kShortList);
        column->addWidget(new ReportCard(lineList(m_sellableLines, shown, QStringLiteral("batchList"))));
    }
    column->addSpacing(4);
    // `m_doc` was made from the same valuation as the figures above, so the export matches what is
    // shown.
    column->addWidget(named(new ExportRow(m_doc, m_sheet, m_shareFolder), QStringLiteral("exportRow")));
}
