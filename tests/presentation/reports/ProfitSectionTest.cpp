// The profit tab: its dates and texts, and the tab against the fake server under the fixed clock
// (10 March 2026), driven through the window.
#include "ReportsFixture.h"

#include "data/models/ProfitRow.h"
#include "presentation/screens/reports/BatchLineModel.h"
#include "presentation/screens/reports/BatchLineView.h"
#include "presentation/screens/reports/ColumnChart.h"
#include "presentation/screens/reports/ExportRow.h"
#include "presentation/screens/reports/ProfitSection.h"
#include "presentation/screens/reports/ProfitTexts.h"
#include "presentation/screens/reports/ValueBarView.h"
#include "presentation/widgets/DateRangeDialog.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/SectionHeader.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/TapTarget.h"
#include "support/WindowClicks.h"

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QPushButton>

#include <atomic>
#include <future>

using testsupport::clickThroughWindow;

namespace {

// A date range held as two ISO strings, so a mismatch prints readably and can be compared directly
// with the query values the fake server recorded.
struct Span {
    QString from;
    QString to;
    bool operator==(const Span&) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a Span in failure
// messages.
void PrintTo(const Span& span, std::ostream* out) {
    *out << span.from.toStdString() << " .. " << span.to.toStdString();
}

// Qt::ISODate gives the year-month-day form the request query also uses.
Span spanOf(const DateRange& range) {
    return {range.from.toString(Qt::ISODate), range.to.toString(Qt::ISODate)};
}

TEST(ProfitTextsTest, RangesAreCalendarDays) {
    // Every range ends on today and counts both ends: last 7 days starts six days back, this month
    // starts on its 1st, last month covers the whole month before (also across a year's start and
    // a leap February), and custom dates with nothing chosen are today alone.
    const struct {
        const char* name;
        ProfitRange range;
        QDate today;
        Span expected;
    } cases[] = {
        {"last 7 days on 7 March", ProfitRange::last7, QDate(2026, 3, 7), {"2026-03-01", "2026-03-07"}},
        {"last 7 days over a summer-time change",
         ProfitRange::last7,
         QDate(2026, 3, 31),
         {"2026-03-25", "2026-03-31"}},
        {"this month on its first day",
         ProfitRange::thisMonth,
         QDate(2026, 5, 1),
         {"2026-05-01", "2026-05-01"}},
        {"this month", ProfitRange::thisMonth, QDate(2026, 3, 10), {"2026-03-01", "2026-03-10"}},
        {"last month in January", ProfitRange::lastMonth, QDate(2026, 1, 15), {"2025-12-01", "2025-12-31"}},
        {"last month in a leap March",
         ProfitRange::lastMonth,
         QDate(2024, 3, 3),
         {"2024-02-01", "2024-02-29"}},
        {"chosen dates before any choice",
         ProfitRange::custom,
         QDate(2026, 3, 10),
         {"2026-03-10", "2026-03-10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No chosen range is passed here, which is what makes the custom case fall back to today.
        EXPECT_EQ(spanOf(ProfitTexts::dates(c.range, c.today, std::nullopt)), c.expected);
    }
    const DateRange chosen{QDate(2025, 2, 3), QDate(2025, 4, 5)};
    // A chosen range is returned as it is for custom and ignored by every other range.
    EXPECT_EQ(ProfitTexts::dates(ProfitRange::custom, QDate(2026, 3, 10), chosen), chosen);
    EXPECT_EQ(ProfitTexts::dates(ProfitRange::thisMonth, QDate(2026, 3, 10), chosen).from, QDate(2026, 3, 1));

    // 365 days between the first and the last day (366 calendar days) is the widest range.
    EXPECT_TRUE(ProfitTexts::withinYear({QDate(2025, 3, 10), QDate(2026, 3, 10)}));
    EXPECT_FALSE(ProfitTexts::withinYear({QDate(2025, 3, 9), QDate(2026, 3, 10)}));
    // A whole leap year is 365 days from first to last day, so it still fits.
    EXPECT_TRUE(ProfitTexts::withinYear({QDate(2024, 1, 1), QDate(2024, 12, 31)}));
    // The text gives day, short month and year on both sides of an en dash.
    EXPECT_EQ(ProfitTexts::rangeText({QDate(2024, 5, 1), QDate(2024, 5, 17)}),
              QStringLiteral("1 May 2024 – 17 May 2024"));
}

TEST(ProfitTextsTest, DayKeysLabelsAndCaptions) {
    // Keys in year-month-day form, with or without a time after them, give a weekday title and a
    // two-digit day label. Anything else, also a month or day out of range, is shown as it is with
    // no label, and an empty key gives two empty texts.
    const struct {
        const char* key;
        QString title;
        QString label;
    } keys[] = {
        {"2024-05-17", QStringLiteral("Fri, 17 May"), QStringLiteral("17")},
        {"2024-05-07", QStringLiteral("Tue, 7 May"), QStringLiteral("07")},
        {"2024-05-07T00:00:00Z", QStringLiteral("Tue, 7 May"), QStringLiteral("07")},
        {"17/05/2024", QStringLiteral("17/05/2024"), QString()},
        {"2024-13-45", QStringLiteral("2024-13-45"), QString()},
        {"May", QStringLiteral("May"), QString()},
        {"", QString(), QString()},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        const QString key = QString::fromLatin1(k.key);
        EXPECT_EQ(ProfitTexts::dayTitle(key), k.title);
        EXPECT_EQ(ProfitTexts::dayLabel(key), k.label);
    }

    // 11 columns: every second is labelled; 31: the 1st, 7th, 13th, 19th, 25th and 31st.
    QList<int> shown;
    for (int i = 0; i < 11; ++i)
        if (ColumnChart::labelShown(i, 11))
            shown.append(i);
    EXPECT_EQ(shown, (QList<int>{0, 2, 4, 6, 8, 10}));
    shown.clear();
    for (int i = 0; i < 31; ++i)
        if (ColumnChart::labelShown(i, 31))
            shown.append(i);
    EXPECT_EQ(shown, (QList<int>{0, 6, 12, 18, 24, 30}));
    // With ten columns or fewer every label is shown; thinning starts above ten.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(ColumnChart::labelShown(i, 10));

    // Only exactly one bill takes the singular.
    EXPECT_EQ(ProfitTexts::revenueLine(0), QStringLiteral("excl. GST · 0 bills"));
    EXPECT_EQ(ProfitTexts::revenueLine(1), QStringLiteral("excl. GST · 1 bill"));
    EXPECT_EQ(ProfitTexts::revenueLine(2), QStringLiteral("excl. GST · 2 bills"));

    // Money is in paise and margins in basis points: a profit of -3000 on 12000 revenue is -2500
    // bp, shown as -25.00%.
    ProfitRow costed;
    costed.label = QStringLiteral("Dolo 650");
    costed.qtyUnits = 1;
    costed.revenuePaise = 12000;
    costed.profitPaise = -3000;
    costed.marginBp = -2500;
    costed.unknownCostQtyUnits = 2;
    // Clearing marginBp marks a product with no purchase rate; its caption says so in place of a
    // margin and, as the expectation shows, leaves out the count of units without cost.
    ProfitRow uncosted = costed;
    uncosted.marginBp.reset();
    uncosted.qtyUnits = 3;
    uncosted.profitPaise = 6000;
    EXPECT_EQ(ProfitTexts::barCaption(costed),
              QStringLiteral("-25.00% margin · revenue ₹120.00 · 1 unit · 2 without cost"));
    EXPECT_EQ(ProfitTexts::barCaption(uncosted),
              QStringLiteral("No purchase rate · revenue ₹120.00 · 3 units"));
    // Bars scale on the size of the profit against the largest among the rows: 3000 against 6000
    // gives 0.5 for the loss row and 1.0 for the other. Only the first, the loss row, is outlined.
    const std::vector<ValueBarLine> bars = ProfitTexts::bars({costed, uncosted});
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_TRUE(bars[0].outlined);
    EXPECT_DOUBLE_EQ(bars[0].fraction, 0.5);
    EXPECT_FALSE(bars[1].outlined);
    EXPECT_DOUBLE_EQ(bars[1].fraction, 1.0);
    // The bars shown take their scale from the rows shown: a larger row left out does not shrink them.
    const std::vector<ValueBarLine> first = ProfitTexts::bars({costed, uncosted}, 1);
    ASSERT_EQ(first.size(), 1u);
    // With the loss row alone shown, its own 3000 is the largest, so it fills the bar.
    EXPECT_DOUBLE_EQ(first[0].fraction, 1.0);
}

// Helpers over ReportsFixture's fake server and window. The request helpers read everything
// recorded for GET /reports/profit, so counts include every load since the server started, not
// only those of one tab.
class ProfitSectionTest : public ReportsFixture {
protected:
    // Gives an empty Span when nothing has been asked and empty strings for a missing query value,
    // so a comparison fails plainly instead of throwing.
    Span lastRequest() const {
        const std::vector<RecordedRequest> asked = m_server.requestsTo("GET", "/reports/profit");
        if (asked.empty())
            return {};
        return {QString::fromStdString(asked.back().queryValue("from").value_or("")),
                QString::fromStdString(asked.back().queryValue("to").value_or(""))};
    }
    size_t requestCount() const { return m_server.requestsTo("GET", "/reports/profit").size(); }
    // Clicks a range pill by its object name through the window, as a user would, then lets queued
    // events run. An ASSERT inside a void helper only returns from the helper, so the calling test
    // goes on after a missing pill.
    void choose(ProfitSection* tab, const char* pill) {
        auto* choice = tab->findChild<PillChoice*>(QString::fromLatin1(pill));
        ASSERT_NE(choice, nullptr) << pill;
        clickThroughWindow(choice->target());
        settle();
    }
    // A load counts as finished only when no request is outstanding and the loading state is off;
    // settle then lets the rebuilt widgets lay out before anything is read from them.
    void waitLoaded(ProfitSection* tab) {
        EXPECT_TRUE(waitFor([tab] { return tab->pendingLoads() == 0 && !tab->isLoading(); }));
        settle();
    }
    QString messageTitle(ProfitSection* tab) const { return labelText(tab, QStringLiteral("messageTitle")); }
    DateRangeDialog* picker() const { return find<DateRangeDialog>(QStringLiteral("dateRangeDialog")); }
};

TEST_F(ProfitSectionTest, EachPillAsksForItsDaysAndTheSelectedPillLoadsAgain) {
    m_server.on("GET", "/reports/profit", FakeReply::json(200, profitJson(3)));
    // profitTab opens on this month, so the first request runs from the 1st of the month to the
    // fixture's fixed today.
    ProfitSection* tab = profitTab();
    EXPECT_EQ(lastRequest(), (Span{"2026-03-01", "2026-03-10"}));
    EXPECT_EQ(labelText(tab, QStringLiteral("rangeText")), QStringLiteral("1 Mar 2026 – 10 Mar 2026"));
    // Last 7 days reaches six days back, last month is the whole month before, and this month goes
    // back to the opening range; each pill is selected after its click.
    const struct {
        const char* pill;
        Span expected;
    } pills[] = {{"range_last7", {"2026-03-04", "2026-03-10"}},
                 {"range_lastMonth", {"2026-02-01", "2026-02-28"}},
                 {"range_thisMonth", {"2026-03-01", "2026-03-10"}}};
    for (const auto& p : pills) {
        SCOPED_TRACE(p.pill);
        choose(tab, p.pill);
        waitLoaded(tab);
        EXPECT_EQ(lastRequest(), p.expected);
        EXPECT_TRUE(tab->findChild<PillChoice*>(QString::fromLatin1(p.pill))->isSelected());
    }
    // Choosing the pill that is already selected still sends one new request, so it works as a
    // reload.
    const size_t before = requestCount();
    choose(tab, "range_thisMonth");
    waitLoaded(tab);
    EXPECT_EQ(requestCount(), before + 1);
}

TEST_F(ProfitSectionTest, SignedOutOfflineRefusedAndEmptyShowTheirMessages) {
    // Signed out: nothing is sent.
    testsupport::awaitTask(m_auth->logout());
    ASSERT_FALSE(m_auth->isLoggedIn());
    // Signed out, the tab sends no request and shows its message without an action button.
    ProfitSection* tab = profitTab();
    EXPECT_EQ(requestCount(), 0u);
    EXPECT_EQ(messageTitle(tab), QStringLiteral("Log in to see profit"));
    EXPECT_EQ(tab->findChild<QPushButton*>(QStringLiteral("messageAction")), nullptr);

    // A refused token: the server's sentence under the title, and the session stays.
    m_tokens->token = QStringLiteral("tok-") + QString::number(m_server.port() + 1);
    m_prefs->setValue(QStringLiteral("auth_token_secure"), true);
    testsupport::awaitTask(m_auth->init());
    ASSERT_TRUE(m_auth->isLoggedIn());
    m_server.on("GET", "/reports/profit", FakeReply::json(401, {{"message", "Unauthenticated."}}));
    tab = profitTab();
    EXPECT_EQ(messageTitle(tab), QStringLiteral("Could not load profit"));
    EXPECT_EQ(labelText(tab, QStringLiteral("messageText")),
              QStringLiteral("Your session has expired. Please log in again."));
    settle();
    // The 401 shows the session-expired sentence under the title, but the user stays signed in.
    EXPECT_TRUE(m_auth->isLoggedIn());

    // Nothing sold, although other figures are not zero; then "Try again" after a failure.
    m_server.on("GET", "/reports/profit", FakeReply::json(500, Json::object()));
    // After a failure the message carries an action button; clicking it sends a new request, first
    // answered with a 500 and then with a report that has nothing sold.
    clickThroughWindow(tab->findChild<QPushButton*>(QStringLiteral("messageAction")));
    waitLoaded(tab);
    EXPECT_EQ(messageTitle(tab), QStringLiteral("Could not load profit"));
    m_server.on("GET", "/reports/profit", FakeReply::json(200, profitJson(2, 3, 0, 4, 0)));
    clickThroughWindow(tab->findChild<QPushButton*>(QStringLiteral("messageAction")));
    waitLoaded(tab);
    EXPECT_EQ(messageTitle(tab), QStringLiteral("No sales in these dates"));

    // No answer at all.
    FakeServer closed;
    // A client pointed at a server that is stopped before the tab loads, so the request cannot
    // connect; the tab reports offline and still offers an action to try again.
    ReportsApi offline(ApiClientOptions{closed.baseUrl(), 0.1}, ApiSession::fixed(*m_auth->token()));
    closed.stop();
    tab = profitTab(&offline);
    EXPECT_EQ(messageTitle(tab), QStringLiteral("You are offline"));
    ASSERT_NE(tab->findChild<QPushButton*>(QStringLiteral("messageAction")), nullptr);
}

TEST_F(ProfitSectionTest, AReportShowsItsFiguresDaysBarsAndUnknownCost) {
    m_server.on("GET", "/reports/profit", FakeReply::json(200, profitJson(11, 11, 9, 1)));
    ProfitSection* tab = profitTab();
    ASSERT_TRUE(tab->report().has_value());
    // Four stat cards. The first's accessible name joins title and value, and the second's last
    // label is the revenue line with its bill count.
    const QList<StatCard*> cards = tab->findChildren<StatCard*>();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards.at(0)->accessibleName(), QStringLiteral("Gross profit: ₹200.00"));
    EXPECT_EQ(cards.at(1)->findChildren<PlainLabel*>().last()->text(), QStringLiteral("excl. GST · 1 bill"));

    auto* chart = tab->findChild<ColumnChart*>(QStringLiteral("dayChart"));
    ASSERT_NE(chart, nullptr);
    // Eleven days with sales give eleven columns, the first labelled with its two-digit day; with
    // a single day no chart is built at all.
    ASSERT_EQ(chart->columns().size(), 11u);
    EXPECT_EQ(chart->columns().front().label, QStringLiteral("01"));
    EXPECT_EQ(chart->accessibleName(),
              QStringLiteral("Revenue and profit per day, 11 days with sales. Figures are listed below."));
    EXPECT_GT(chart->revenueBar(0).height(), chart->profitBar(0).height());
    auto* days = tab->findChild<BatchLineView*>(QStringLiteral("dayList"));
    ASSERT_NE(days, nullptr);
    // The day list runs newest day first, the reverse of the chart's columns, and a line's detail
    // gives that day's revenue.
    EXPECT_EQ(days->lines()->line(0).title, QStringLiteral("Wed, 11 Mar"));
    EXPECT_EQ(days->lines()->line(10).title, QStringLiteral("Sun, 1 Mar"));
    EXPECT_EQ(days->lines()->line(0).detail, QStringLiteral("Revenue ₹100.00"));

    QWidget* unknown = tab->findChild<QWidget*>(QStringLiteral("unknownCost"));
    ASSERT_NE(unknown, nullptr);
    QStringList texts;
    for (PlainLabel* label : unknown->findChildren<PlainLabel*>())
        texts.append(label->text());
    EXPECT_EQ(texts.count(), 11); // title, text, 8 lines, the rest
    EXPECT_TRUE(texts.contains(QStringLiteral("• Loose 0: 1 sold, ₹50.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("• Loose 1 (L1): 1 sold, ₹50.00")));
    // Only eight products are listed in the unknown-cost card; those left over are counted in one
    // line that points to the export, here one more.
    EXPECT_EQ(labelText(unknown, QStringLiteral("unknownMore")),
              QStringLiteral("and 1 more (in the export)"));

    auto* products = tab->findChild<ValueBarView*>(QStringLiteral("productBars"));
    ASSERT_NE(products, nullptr);
    // Fatal mode makes the model tester stop the test at the first inconsistency in the bars
    // model.
    QAbstractItemModelTester tester(products->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Ten bars at first, with the header offering to show all 11. Clicking it rebuilds the header,
    // so it is looked up again, and its action then reads Show less.
    EXPECT_EQ(products->count(), 10);
    EXPECT_TRUE(products->line(1).outlined);
    auto* header = tab->findChild<SectionHeader*>(QStringLiteral("productHeader"));
    ASSERT_NE(header->actionTarget(), nullptr);
    EXPECT_EQ(header->actionTarget()->accessibleName(), QStringLiteral("Show all 11"));
    clickThroughWindow(header->actionTarget());
    settle();
    EXPECT_EQ(tab->findChild<ValueBarView*>(QStringLiteral("productBars"))->count(), 11);
    header = tab->findChild<SectionHeader*>(QStringLiteral("productHeader"));
    EXPECT_EQ(header->actionTarget()->accessibleName(), QStringLiteral("Show less"));

    // The CSV export reaches the fake share sheet, and its file name carries the report's first
    // and last day.
    clickThroughWindow(tab->findChild<QPushButton*>(QStringLiteral("exportCsv")));
    ASSERT_TRUE(waitFor([this] { return m_share->requests.size() == 1; }));
    EXPECT_TRUE(
        m_share->requests.at(0).files.at(0).endsWith(QStringLiteral("profit_2026-03-01_2026-03-11.csv")));
}

// With a single day there is a list line but no chart; ten products fit without a Show all action;
// and no unknown-cost card is built.
TEST_F(ProfitSectionTest, OneDayHasItsLineButNoChartAndTenMedicinesNoLink) {
    m_server.on("GET", "/reports/profit", FakeReply::json(200, profitJson(1, 10)));
    ProfitSection* tab = profitTab();
    EXPECT_EQ(tab->findChild<ColumnChart*>(), nullptr);
    auto* days = tab->findChild<BatchLineView*>(QStringLiteral("dayList"));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->lines()->rowCount(), 1);
    EXPECT_EQ(tab->findChild<SectionHeader*>(QStringLiteral("productHeader"))->actionTarget(), nullptr);
    EXPECT_EQ(tab->findChild<QWidget*>(QStringLiteral("unknownCost")), nullptr);
}

// The first load waits for the first frame; a report shown before it (the benchmark shows the tab,
// then its report) stands, and nothing is asked for.
TEST_F(ProfitSectionTest, AReportShownBeforeTheFirstLoadStands) {
    m_server.on("GET", "/reports/profit", FakeReply::json(200, profitJson(3)));
    // Built and shown directly rather than through profitTab, so nothing waits for a load before
    // the report is set.
    auto* tab = new ProfitSection(*m_reports, *m_auth, m_clock, m_share, folder());
    m_win->nav->setRoot(tab);
    m_win->root = tab;
    ASSERT_TRUE(tab->isVisible());
    std::optional<ProfitReport> shown = ProfitReport::fromJson(profitJson(2, 11, 0, 5));
    ASSERT_TRUE(shown.has_value());
    // The report is set before the first frame's load begins; after settle no request has been
    // made and the report shown keeps its 5 bills.
    tab->showReport(std::move(*shown));
    settle();
    EXPECT_EQ(requestCount(), 0u);
    ASSERT_TRUE(tab->report().has_value());
    EXPECT_EQ(tab->report()->totals.bills, 5);
    EXPECT_NE(tab->findChild<SectionHeader*>(QStringLiteral("productHeader")), nullptr);
}

TEST_F(ProfitSectionTest, ALateAnswerIsDroppedAfterARangeChange) {
    // The answer for the opening range, the one starting on the 1st, is held until the promise is
    // set, while every other range is answered at once.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const Json late = profitJson(2, 3, 0, 5);
    const Json latest = profitJson(3, 3, 0, 9);
    // The handler copies the shared future and blocks in the server's handling of the request
    // while the test thread goes on.
    m_server.on("GET", "/reports/profit", [=](const RecordedRequest& r) {
        if (r.queryValue("from") == std::optional<std::string>("2026-03-01")) {
            released.wait();
            return FakeReply::json(200, late);
        }
        return FakeReply::json(200, latest);
    });
    auto* tab = new ProfitSection(*m_reports, *m_auth, m_clock, m_share, folder());
    setRoot(tab);
    // One outstanding load makes sure the held request is in flight before the range changes.
    ASSERT_TRUE(waitFor([tab] { return tab->pendingLoads() == 1; }));
    choose(tab, "range_last7");
    ASSERT_TRUE(waitFor([tab] { return tab->report().has_value(); }));
    EXPECT_EQ(tab->report()->totals.bills, 9);
    // Releasing the older answer afterwards must not replace the newer report: bills stays 9 and
    // the range stays last 7 days.
    release.set_value();
    ASSERT_TRUE(waitFor([tab] { return tab->pendingLoads() == 0; }));
    settle();
    EXPECT_EQ(tab->report()->totals.bills, 9);
    EXPECT_EQ(tab->range(), ProfitRange::last7);
}

TEST_F(ProfitSectionTest, ChosenDatesAreKeptRefusedBeyondAYearAndOfferedAgain) {
    m_server.on("GET", "/reports/profit", FakeReply::json(200, profitJson(3)));
    ProfitSection* tab = profitTab();

    // 366 days apart: refused, nothing changes.
    choose(tab, "range_custom");
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(labelText(picker(), QStringLiteral("rangeTitle")), QStringLiteral("Profit for"));
    EXPECT_EQ(picker()->calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker()->calendar()->maximumDate(), kToday);
    // The picker opens on the range currently shown, this month up to today, and cannot go past
    // today.
    EXPECT_EQ(picker()->range(), (DateRange{QDate(2026, 3, 1), kToday}));
    const size_t before = requestCount();
    // Two calls choose the range's first and last day.
    picker()->choose(kToday.addDays(-366));
    picker()->choose(kToday);
    clickThroughWindow(picker()->findChild<QPushButton*>(QStringLiteral("rangeSave")));
    // Today less 366 days is more than a year, so saving shows the too-long message in the bar and
    // leaves the range, the custom dates and the request count as they were.
    ASSERT_TRUE(waitFor([this] { return barText() == ProfitSection::kTooLong; }));
    settle();
    EXPECT_EQ(tab->range(), ProfitRange::thisMonth);
    EXPECT_EQ(tab->customRange(), std::nullopt);
    EXPECT_EQ(requestCount(), before);

    // 365 days apart: accepted and asked for.
    choose(tab, "range_custom");
    picker()->choose(kToday.addDays(-365));
    picker()->choose(kToday);
    clickThroughWindow(picker()->findChild<QPushButton*>(QStringLiteral("rangeSave")));
    // The accepted range is the only new request, two in all with the opening load, and asks for
    // exactly the chosen days.
    ASSERT_TRUE(waitFor([this] { return requestCount() == 2; }));
    waitLoaded(tab);
    EXPECT_EQ(lastRequest(), (Span{"2025-03-10", "2026-03-10"}));
    EXPECT_EQ(tab->range(), ProfitRange::custom);

    // Another pill keeps the chosen dates; "Choose dates" offers them again, and a cancel changes nothing.
    choose(tab, "range_last7");
    waitLoaded(tab);
    EXPECT_EQ(tab->customRange(), (DateRange{kToday.addDays(-365), kToday}));
    choose(tab, "range_custom");
    ASSERT_NE(picker(), nullptr);
    // The picker offers the kept dates, and Cancel leaves the range on last 7 days.
    EXPECT_EQ(picker()->range(), (DateRange{kToday.addDays(-365), kToday}));
    clickThroughWindow(picker()->findChild<QPushButton*>(QStringLiteral("rangeCancel")));
    settle();
    EXPECT_EQ(tab->range(), ProfitRange::last7);
}

} // namespace
