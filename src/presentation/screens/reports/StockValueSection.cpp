#include "presentation/screens/reports/StockValueSection.h"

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

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QWidget* valuationLink(const QString& text, std::optional<Glyph> glyph, std::function<void()> onTap,
                       const QString& objectName) {
    auto* face = new QWidget;
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    if (glyph) {
        auto* icon = new QLabel;
        icon->setPixmap(AppIcons::pixmap(*glyph, AppTheme::brand, 18, face->devicePixelRatioF()));
        row->addWidget(icon);
    }
    row->addWidget(new PlainLabel(text, AppTheme::body(AppTheme::brand, 13.5, 700)));
    auto* target = new TapTarget(text, std::move(onTap), face, false);
    target->setObjectName(objectName);
    return target;
}

BatchLineView* lineList(std::vector<BatchLine> lines, const QString& objectName) {
    auto* view = new BatchLineView;
    view->setObjectName(objectName);
    view->lines()->setLines(std::move(lines));
    return view;
}

} // namespace

StockValueSection::StockValueSection(MedicineProvider& stock, const SettingsService& settings,
                                     const Clock& clock, std::shared_ptr<ShareSheet> sheet,
                                     QString shareFolder, QWidget* parent)
    : ReportSection(stock, "Valuation", parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_sheet(std::move(sheet))
    , m_shareFolder(std::move(shareFolder)) {
    setObjectName(QStringLiteral("stockValueSection"));
    rebuildNow();
    reload();
}

QString StockValueSection::lineDetail(const StockRow& row, const QDateTime& day) {
    const qint64 d = row.daysLeft(day);
    QString expiry;
    if (d == -1)
        expiry = QStringLiteral("expired 1 day ago");
    else if (d < -1)
        expiry = QStringLiteral("expired ") + QString::number(-d) + QStringLiteral(" days ago");
    else if (d == 0)
        expiry = QStringLiteral("expires today");
    else
        expiry = QStringLiteral("exp ") + QLocale::c().toString(row.expiry.date(), QStringLiteral("MMM yy"));
    const QString unit = row.unit.isEmpty() ? QStringLiteral("units") : row.unit.toLower();
    return ReportTexts::batchText(row.batchNo) + QStringLiteral(" · ") + QString::number(row.qty) +
           QLatin1Char(' ') + unit + QStringLiteral(" · ") + expiry;
}

QCoro::Task<std::function<void()>> StockValueSection::fetch() {
    const int window = m_settings.warningDays();
    const QDate today = m_clock.today();
    const std::optional<QDate> asOf = m_asOf;
    const QDateTime reportDay = (asOf ? *asOf : today).startOfDay();
    std::optional<QDateTime> queryDay;
    if (asOf)
        queryDay = asOf->startOfDay();
    const ReportRepository reports = stock().reports();
    QCoro::Task<std::vector<StockRow>> reading = reports.stockAsOf(queryDay);
    std::vector<StockRow> rows = co_await std::move(reading);
    auto valuation = std::make_shared<StockValuation>(StockValuation::build(rows, reportDay, window));
    auto doc = std::make_shared<const ReportDoc>(ReportExport::stockValuation(*valuation));
    co_return [this, valuation, doc] {
        m_valuation = std::move(*valuation);
        m_doc = doc;
    };
}

void StockValueSection::setAsOf(std::optional<QDate> day) {
    if (day && *day == m_clock.today())
        day.reset();
    const bool toToday = !day;
    m_asOf = day;
    // "Today" keeps the figures on show until the new ones arrive; a picked day shows the spinner.
    if (!toToday)
        m_valuation.reset();
    rebuildNow();
    reload();
}

QCoro::Task<> StockValueSection::pickDate() {
    QPointer<StockValueSection> self(this);
    const QDate today = m_clock.today();
    const QDate initial = m_asOf.value_or(today);
    QCoro::Task<std::optional<QDate>> picking =
        ::pickDate(this, initial, QDate(2020, 1, 1), today, QStringLiteral("Value stock as of"));
    const std::optional<QDate> picked = co_await std::move(picking);
    if (!picked || !self)
        co_return;
    m_valuation.reset();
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
    auto* title = new PlainLabel(asOfText, AppTheme::display(AppTheme::onPage(AppTheme::ink, this), 18));
    title->setObjectName(QStringLiteral("asOfHeading"));
    headRow->addWidget(title, 1);
    headRow->addWidget(valuationLink(
        QStringLiteral("Change date"), Glyph::CalendarToday, [this] { spawn(this, pickDate()); },
        QStringLiteral("changeDate")));
    if (m_asOf)
        headRow->addWidget(valuationLink(
            QStringLiteral("Today"), std::nullopt, [this] { setAsOf(std::nullopt); },
            QStringLiteral("asOfToday")));
    column->addWidget(heading);
    if (m_asOf)
        column->addWidget(
            named(new ReportNote(QStringLiteral("Stock on that date from the stock history, valued "
                                                "at today's prices. Deleted batches are not included."),
                                 AppTheme::onPage(AppTheme::muted, this)),
                  QStringLiteral("historyNote")));
    statusLine(column, m_valuation.has_value());
    if (m_valuation)
        buildBody(column, *m_valuation);
}

void StockValueSection::buildBody(QVBoxLayout* column, const StockValuation& v) {
    const QColor pageMuted = AppTheme::onPage(AppTheme::muted, this);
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

    const auto linesOf = [&v](auto&& rows) {
        std::vector<BatchLine> lines;
        lines.reserve(rows.size());
        for (const StockRow& row : rows)
            lines.push_back(ReportTexts::batchLine(row, lineDetail(row, v.day)));
        return lines;
    };
    if (!v.expiringRows.empty()) {
        column->addWidget(new SectionHeader(QStringLiteral("Expiring within ") +
                                                QString::number(v.windowDays) + QStringLiteral(" days"),
                                            {}, {}, this));
        column->addWidget(new ReportCard(lineList(linesOf(v.expiringRows), QStringLiteral("expiringList"))));
    }
    if (!v.expiredRows.empty()) {
        column->addWidget(new SectionHeader(QStringLiteral("Expired stock"), {}, {}, this));
        column->addWidget(new ReportCard(lineList(linesOf(v.expiredRows), QStringLiteral("expiredList"))));
    }

    std::vector<StockRow> sellable;
    for (const StockRow& row : v.rows)
        if (!row.isExpiredOn(v.day))
            sellable.push_back(row);
    const qsizetype count = qsizetype(sellable.size());
    QString action;
    if (count > kShortList)
        action =
            m_showAll ? QStringLiteral("Show less") : QStringLiteral("Show all ") + QString::number(count);
    std::function<void()> flip;
    if (!action.isEmpty())
        flip = [this] {
            m_showAll = !m_showAll;
            rebuildNow();
        };
    column->addWidget(
        named(new SectionHeader(QStringLiteral("Stock by batch"), action, std::move(flip), this),
              QStringLiteral("batchHeader")));
    if (sellable.empty()) {
        column->addWidget(new ReportCard(
            named(new ReportNote(QStringLiteral("No stock on this date.")), QStringLiteral("noBatches"))));
    } else {
        if (!m_showAll && count > kShortList)
            sellable.resize(kShortList);
        column->addWidget(new ReportCard(lineList(linesOf(sellable), QStringLiteral("batchList"))));
    }
    column->addSpacing(4);
    column->addWidget(named(new ExportRow(*m_doc, m_sheet, m_shareFolder), QStringLiteral("exportRow")));
}
