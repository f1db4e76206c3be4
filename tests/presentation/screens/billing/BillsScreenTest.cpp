#include "NewBillFixture.h"

#include "../../DeskTableProbe.h"
#include "../../ListEnd.h"
#include "../../RowKeysCheck.h"

#include "core/Spawn.h"
#include "presentation/screens/billing/BillsDelegates.h"
#include "presentation/screens/billing/BillsListModel.h"
#include "presentation/screens/billing/BillsRange.h"
#include "presentation/screens/billing/BillsScreen.h"
#include "presentation/widgets/DateRangeDialog.h"
#include "presentation/widgets/MessageBar.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/PullToRefresh.h"
#include "presentation/widgets/RefreshRing.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/TapTarget.h"
#include "services/ApiClient.h"
#include "support/TestSupport.h"
#include "support/WindowClicks.h"
#include "theme/AppTheme.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <mutex>

namespace {

Json summaryRow(const std::string& id, const std::string& invoice) {
    return Json{{"id", id},
                {"invoice_no", invoice},
                {"bill_date", "2026-03-10"},
                {"created_at", "2026-03-10T14:15:00+05:30"},
                {"status", "final"},
                {"payment_mode", "cash"},
                {"customer_name", nullptr},
                {"customer_phone", nullptr},
                {"total_paise", 12050},
                {"items_count", 3},
                {"balance_paise", 0}};
}

// A page of `count` bills named after `tag`, with the query's figures.
Json pageOf(const std::string& tag, int page, int lastPage, int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(summaryRow(tag + "-" + std::to_string(page) + "-" + std::to_string(i),
                                  tag + "/" + std::to_string(i)));
    return Json{{"data", rows},
                {"meta", {{"current_page", page}, {"last_page", lastPage}, {"total", 30 * lastPage}}},
                {"summary",
                 {{"count", 12},
                  {"total_paise", 123456},
                  {"cancelled_count", 1},
                  {"due_count", 3},
                  {"due_paise", 45000}}}};
}

class BillsScreenTest : public NewBillFixture {
protected:
    void TearDown() override {
        // A request still on its way reads the fixture's clock when it lands.
        if (m_bills) {
            EXPECT_TRUE(settle());
            EXPECT_TRUE(testsupport::answerOpenRequests()); // answers to superseded requests land too
        }
        NewBillFixture::TearDown();
    }

    BillsScreen* openBills(int width = 1200, bool active = true) {
        m_bills = new BillsScreen(m_services, active);
        (void)m_nav->push({m_bills, RouteKind::Page, 1200});
        resize(width, 800);
        m_window->show();
        QApplication::processEvents();
        return m_bills;
    }

    void answerPages(const std::string& tag, int lastPage) {
        m_server.on("GET", "/bills", [tag, lastPage](const RecordedRequest& r) {
            const int page = std::stoi(r.queryValue("page").value_or("1"));
            return FakeReply::json(200, pageOf(tag, page, lastPage, 30));
        });
    }

    // Pages of 30 bills named after `tag`, up to `lastPage`; a later page fails while `down` is set.
    void answerPagesFailingLaterWhile(const std::atomic<bool>& down, const std::string& tag, int lastPage) {
        m_server.on("GET", "/bills", [&down, tag, lastPage](const RecordedRequest& r) {
            const int page = std::stoi(r.queryValue("page").value_or("1"));
            if (page > 1 && down)
                return FakeReply::json(500, {{"message", "Server error"}});
            return FakeReply::json(200, pageOf(tag, page, lastPage, 30));
        });
    }

    [[nodiscard]] std::vector<RecordedRequest> listRequests() const {
        return m_server.requestsTo("GET", "/bills");
    }

    bool settle() {
        return waitUntil([this] { return !m_bills || !m_bills->isLoading(); });
    }

    // Runs what is posted: a check for more after an answer, the list laid out at its new height.
    static void settlePosted() {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Until no page is loading once what was posted ran (which may ask for the next page).
    bool settleAll() {
        return waitUntil([this] {
            settlePosted();
            return !m_bills || !m_bills->isLoading();
        });
    }

    void scrollToEnd() {
        QScrollBar* bar = m_bills->view()->verticalScrollBar();
        const int before = bar->maximum();
        EXPECT_TRUE(waitUntil([bar, before] { return bar->maximum() > before || before > 0; }));
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }

    PillChoice* chip(const QString& name) const {
        return m_bills->findChild<PillChoice*>(QStringLiteral("chip ") + name);
    }

    QPointer<BillsScreen> m_bills;
};

TEST(BillsTextsTest, RangesLabelsAndWords) {
    const QDate today(2026, 3, 10);
    const struct {
        BillsRange range;
        QDate from;
        QDate to;
        const char* label;
    } cases[] = {
        {BillsRange::today, today, today, "10 Mar 2026"},
        {BillsRange::yesterday, QDate(2026, 3, 9), QDate(2026, 3, 9), "09 Mar 2026"},
        {BillsRange::week, QDate(2026, 3, 4), today, "04 Mar - 10 Mar"},
        {BillsRange::month, QDate(2026, 3, 1), today, "01 Mar - 10 Mar"},
        {BillsRange::custom, today, today, "10 Mar 2026"},
        {BillsRange::pending, today, today, "All bills with money due"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BillsTexts::datesOf(c.range, today, std::nullopt), (DateRange{c.from, c.to}));
        EXPECT_EQ(BillsTexts::rangeLabel(c.range, today, std::nullopt), QString::fromUtf8(c.label));
    }
    // The first of the month is one day, with its year; a day across a clock change is still one day.
    EXPECT_EQ(BillsTexts::rangeLabel(BillsRange::month, QDate(2026, 4, 1), std::nullopt),
              QStringLiteral("01 Apr 2026"));
    EXPECT_EQ(BillsTexts::datesOf(BillsRange::yesterday, QDate(2026, 3, 30), std::nullopt).from,
              QDate(2026, 3, 29));
    const DateRange picked{QDate(2026, 2, 27), QDate(2026, 3, 5)};
    EXPECT_EQ(BillsTexts::rangeLabel(BillsRange::custom, today, picked), QStringLiteral("27 Feb - 05 Mar"));
    EXPECT_EQ(BillsTexts::rangeLabel(BillsRange::custom, today, DateRange{today, today}),
              QStringLiteral("10 Mar 2026"));

    for (const qint64 n : {0, 1, 2, 11}) {
        EXPECT_EQ(BillsTexts::bills(n), n == 1 ? QStringLiteral("bill") : QStringLiteral("bills"));
        EXPECT_EQ(BillsTexts::items(n), n == 1 ? QStringLiteral("item") : QStringLiteral("items"));
    }
    EXPECT_EQ(BillsTexts::dueLine(3), QStringLiteral("3 bills to be paid"));
    EXPECT_EQ(BillsTexts::dueLine(1), QStringLiteral("1 bill to be paid"));
}

TEST(BillsTextsTest, RowTexts) {
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    auto row = [&clock](Json change) {
        Json json = summaryRow("b", "24-25/0001");
        for (const auto& [key, value] : change.items())
            json[key] = value;
        return BillSummary::fromJson(json, clock).value();
    };
    EXPECT_EQ(BillsTexts::when(row({})), QStringLiteral("10 Mar, 02:15 PM"));
    EXPECT_EQ(BillsTexts::when(row({{"created_at", nullptr}, {"bill_date", "2026-03-05"}})),
              QStringLiteral("05 Mar"));
    const struct {
        Json change;
        BillsTexts::PaymentMark::Kind kind;
        const char* text;
    } marks[] = {
        {{{"payment_mode", "upi"}}, BillsTexts::PaymentMark::mode, "UPI"},
        {{{"payment_mode", "credit"}}, BillsTexts::PaymentMark::paid, "Paid"},
        {{{"payment_mode", "credit"}, {"balance_paise", 4500}}, BillsTexts::PaymentMark::due, "Due ₹45.00"},
        {{{"status", "cancelled"}, {"payment_mode", "credit"}, {"balance_paise", 4500}},
         BillsTexts::PaymentMark::cancelled,
         "Cancelled"},
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(m.text);
        const BillsTexts::PaymentMark mark = BillsTexts::paymentMark(row(m.change));
        EXPECT_EQ(mark.kind, m.kind);
        EXPECT_EQ(mark.text, QString::fromUtf8(m.text));
    }
}

TEST(BillsListModelTest, AppendsOnlyBillsNotShownYet) {
    BillsListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    auto rows = [&clock](std::initializer_list<const char*> ids) {
        QList<BillSummary> out;
        for (const char* id : ids)
            out << BillSummary::fromJson(summaryRow(id, id), clock).value();
        return out;
    };
    model.replace(rows({"a", "b", "c"}));
    EXPECT_EQ(model.append(rows({"c", "d"})), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.at(3).id, QStringLiteral("d"));
    EXPECT_TRUE(
        model.data(model.index(0), Qt::AccessibleTextRole).toString().contains(QStringLiteral("Walk-in")));
    model.replace(rows({"x"}));
    EXPECT_EQ(model.rowCount(), 1);
}

// Pages keep coming while the user scrolls; the list regrows its storage many times on the way and
// every row must come through each regrowth whole, with inserted rows announced and no reset.
TEST(BillsListModelTest, PagesAppendedPastEachRegrowthKeepEveryRow) {
    BillsListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    auto bill = [&clock](int i) {
        Json row = summaryRow("bill-" + std::to_string(i), "24-25/" + std::to_string(i));
        if (i % 2)
            row["customer_name"] = "Meena Rao " + std::to_string(i);
        if (i % 3)
            row["created_at"] = nullptr;
        row["total_paise"] = 100 + i;
        return BillSummary::fromJson(row, clock).value();
    };
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    constexpr int kPage = 30;
    constexpr int kPages = 80;
    for (int page = 0; page < kPages; ++page) {
        QList<BillSummary> rows;
        for (int i = page * kPage; i < (page + 1) * kPage; ++i)
            rows << bill(i);
        EXPECT_EQ(model.append(rows), kPage);
    }
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(inserted.count(), kPages);
    EXPECT_EQ(inserted.last().at(1).toInt(), (kPages - 1) * kPage);
    EXPECT_EQ(inserted.last().at(2).toInt(), kPages * kPage - 1);
    ASSERT_EQ(model.rowCount(), kPages * kPage);
    for (int i = 0; i < kPages * kPage; ++i) {
        SCOPED_TRACE(i);
        const BillSummary& row = model.at(i);
        EXPECT_EQ(row.id, QStringLiteral("bill-%1").arg(i));
        EXPECT_EQ(row.invoiceNo, QStringLiteral("24-25/%1").arg(i));
        EXPECT_EQ(row.customerName,
                  i % 2 ? std::optional(QStringLiteral("Meena Rao %1").arg(i)) : std::nullopt);
        EXPECT_EQ(row.createdAt.has_value(), i % 3 == 0);
        EXPECT_EQ(row.totalPaise, 100 + i);
    }
}

TEST_F(BillsScreenTest, EachRangeAsksForItsDays) {
    answerPages("r", 1);
    openBills();
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    ASSERT_TRUE(settle());
    const struct {
        const char* chip;
        const char* from;
        const char* to;
    } cases[] = {{"Yesterday", "2026-03-09", "2026-03-09"},
                 {"Last 7 days", "2026-03-04", "2026-03-10"},
                 {"This month", "2026-03-01", "2026-03-10"},
                 {"Today", "2026-03-10", "2026-03-10"},
                 {"Today", "2026-03-10", "2026-03-10"}, // the selected chip again reloads
                 {"Pending", nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chip);
        m_server.clearRequests();
        testsupport::clickThroughWindow(chip(QString::fromUtf8(c.chip)));
        ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
        ASSERT_TRUE(settle());
        const RecordedRequest r = listRequests().front();
        EXPECT_EQ(r.queryValue("from"), c.from ? std::optional<std::string>(c.from) : std::nullopt);
        EXPECT_EQ(r.queryValue("to"), c.to ? std::optional<std::string>(c.to) : std::nullopt);
        EXPECT_EQ(r.queryValue("due"), c.from ? std::nullopt : std::optional<std::string>("1"));
        EXPECT_EQ(r.queryValue("page"), std::optional<std::string>("1"));
        EXPECT_EQ(r.queryValue("per_page"), std::optional<std::string>("30"));
        EXPECT_EQ(r.queryValue("q"), std::nullopt);
    }
    // Pending on the desktop: "all dates" under Sales.
    QApplication::processEvents();
    auto* sales = m_bills->findChild<StatCard*>(QStringLiteral("salesCard"));
    ASSERT_NE(sales, nullptr);
    EXPECT_TRUE(textsOn(sales).contains(QStringLiteral("all dates")));
}

TEST_F(BillsScreenTest, ATypingBurstCostsOneRequestAndClearingAskesAtOnce) {
    answerPages("s", 1);
    openBills();
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    ASSERT_TRUE(settle());
    m_server.clearRequests();
    const int requestsBeforeTyping = m_bills->requestCount();
    m_bills->searchField()->setFocus();
    // The keys come in one burst with no event processed between them: a pause between keys would be
    // the wall clock's, and a loaded machine can stretch it past the search delay.
    QTest::keyClicks(m_bills->searchField(), QStringLiteral("Dolo"));
    EXPECT_EQ(listRequests().size(), 0u);
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    // The search pause is the only thing that asks again; it is over, not started anew.
    EXPECT_FALSE(m_bills->searchPending());
    EXPECT_EQ(m_bills->requestCount(), 1 + requestsBeforeTyping);
    ASSERT_EQ(listRequests().size(), 1u);
    EXPECT_EQ(listRequests().front().queryValue("q"), std::optional<std::string>("Dolo"));

    m_server.clearRequests();
    auto* clear = m_bills->searchField()->findChild<QAction*>(QStringLiteral("clearSearch"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->toolTip(), QStringLiteral("Clear search"));
    clear->trigger();
    EXPECT_TRUE(m_bills->searchField()->text().isEmpty());
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    EXPECT_EQ(listRequests().front().queryValue("q"), std::nullopt);
}

TEST_F(BillsScreenTest, PagesFollowTheScrollAndAFailedLaterPageKeepsTheRows) {
    std::atomic<bool> failPage3{true};
    m_server.on("GET", "/bills", [&failPage3](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        if (page == 3 && failPage3)
            return FakeReply::json(500, {{"message", "Server error"}});
        return FakeReply::json(200, pageOf("p", page, 3, 30));
    });
    openBills(1200);
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
    ASSERT_TRUE(settle());
    m_server.clearRequests();
    scrollToEnd();
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 60; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(listRequests().size(), 1u);
    scrollToEnd();
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 2; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_bills->model().rowCount(), 60);
    EXPECT_EQ(m_bills->findChild<QWidget*>(QStringLiteral("offlineNotice")), nullptr);
    EXPECT_TRUE(m_bills->view()->isVisible());
}

// A later page that fails says so at the end of the list, in the words of a failed first page, with "Try
// again" for that page where the list stands. By itself it is asked for again only on the next scroll:
// the list hiding its loading line at its very end, or showing the notice, must not move the scroll
// position and so ask once more (after an answer, the list's new height is the event that would ask).
TEST_F(BillsScreenTest, AFailingLaterPageSaysSoAndIsAskedForAgainOnTryAgainOrTheNextScroll) {
    std::atomic<bool> down{false};
    m_server.on("GET", "/bills", [&down](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        if (page > 1 && down)
            return FakeReply::json(500, {{"message", "Server error"}}).after(std::chrono::milliseconds(200));
        return FakeReply::json(200, pageOf("p", page, 3, 30));
    });
    for (const int width : {1200, 600}) {
        SCOPED_TRACE(width);
        down = false;
        openBills(width);
        ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
        ASSERT_TRUE(settle());
        auto* notice = m_bills->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->isVisible());
        down = true;
        m_server.clearRequests();
        scrollToEnd();
        ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
        // Still at the end while the page loads.
        scrollToEnd();
        ASSERT_TRUE(settle());
        settlePosted();
        const int asked = m_bills->requestCount();
        settlePosted();
        EXPECT_EQ(m_bills->requestCount(), asked) << "asked again with no scroll";
        EXPECT_FALSE(m_bills->isLoading());
        EXPECT_EQ(m_bills->model().rowCount(), 30);
        ASSERT_TRUE(notice->isVisible());
        EXPECT_EQ(textsOn(notice),
                  (QStringList{QStringLiteral("Couldn't reach Quillora"), QStringLiteral("Server error")}));

        testsupport::clickThroughWindow(notice->findChild<QWidget*>(QStringLiteral("tryAgainButton")));
        ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 2; }));
        ASSERT_TRUE(settle());
        EXPECT_EQ(listRequests().back().queryValue("page"), std::optional<std::string>("2"));
        EXPECT_TRUE(notice->isVisible());

        QScrollBar* bar = m_bills->view()->verticalScrollBar();
        bar->setValue(bar->value() - 10);
        ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 3; }));
        ASSERT_TRUE(settle());

        down = false;
        testsupport::clickThroughWindow(notice->findChild<QWidget*>(QStringLiteral("tryAgainButton")));
        ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() >= 60; }));
        ASSERT_TRUE(settle());
        EXPECT_FALSE(notice->isVisible());
        m_nav->popRoute(m_bills);
        QApplication::processEvents();
    }
}

// The desktop rows are a DeskTable over the bills' six columns (the phone keeps its list of tiles): a
// click on a row and Enter on the current row open that bill, the headings do not sort (the server's
// order stays), a row is read out once, and the bills' own cells (the payment pills, the struck-through
// amount) come through the table's column delegates.
TEST_F(BillsScreenTest, TheDesktopTableOpensABillByClickOrKeysAndPaintsTheBillsCells) {
    Json page = pageOf("k", 1, 1, 5);
    page["data"][1]["balance_paise"] = 4500;
    page["data"][2]["status"] = "cancelled";
    m_server.on("GET", "/bills", FakeReply::json(200, page));
    openBills(420);
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 5; }));
    ASSERT_TRUE(settle());
    auto* table = m_bills->findChild<DeskTable*>(QStringLiteral("billsTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(m_bills->view()->isVisible());
    resize(1200, 800);
    QApplication::processEvents();
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(m_bills->view(), table->rowsView());
    EXPECT_FALSE(m_bills->findChild<QListView*>(QStringLiteral("billsView"))->isVisible());
    testsupport::clickThroughWindow(table->headingRow()->cells().at(BillsListModel::AmountColumn));
    EXPECT_EQ(table->sortColumn(), -1);

    // The payment pills' fills: "Due" (orange) on row 1, "Cancelled" (red) on row 2, none on row 0 (cash).
    const auto shows = [table](int row, int column, const QColor& colour) {
        return testsupport::deskCellShows(*table, row, column, colour);
    };
    EXPECT_TRUE(shows(1, BillsListModel::PaymentColumn, AppTheme::warningTint));
    EXPECT_TRUE(shows(2, BillsListModel::PaymentColumn, AppTheme::dangerTint));
    EXPECT_FALSE(shows(0, BillsListModel::PaymentColumn, AppTheme::warningTint));
    EXPECT_FALSE(shows(0, BillsListModel::PaymentColumn, AppTheme::dangerTint));

    const auto opened = [this]() -> QString {
        if (!waitUntil([this] { return topPage()->objectName() == QStringLiteral("billDetailPlaceholder"); }))
            return {};
        QStringList texts;
        for (const QLabel* label : topPage()->findChildren<QLabel*>())
            texts << label->text();
        m_nav->popRoute(topPage());
        EXPECT_TRUE(settle());
        return texts.join(u'|');
    };
    table->rowsView()->setFocus();
    table->setCurrentRow(0);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Down);
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(table->currentRow(), 2);
    EXPECT_EQ(table->rowsView()->accessibleName(),
              m_bills->model().index(2).data(Qt::AccessibleTextRole).toString());
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(opened().contains(QStringLiteral("Bill k-1-2")));

    testsupport::clickThroughWindow(table->rowsView()->viewport(), Qt::LeftButton,
                                    table->rowRect(3).center());
    EXPECT_TRUE(opened().contains(QStringLiteral("Bill k-1-3")));
}

// The keyboard's row at the foot of the bills, ringed, stands whole above a message bar: one shown once
// the row is there, and one that was there before End took the row down.
TEST_F(BillsScreenTest, TheRingedLastRowStandsAboveAMessageBar) {
    m_server.on("GET", "/bills", FakeReply::json(200, pageOf("k", 1, 1, 30)));
    openBills(1200);
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
    ASSERT_TRUE(settle());
    auto* table = m_bills->findChild<DeskTable*>(QStringLiteral("billsTable"));
    ASSERT_NE(table, nullptr);
    QAbstractItemView* rows = table->rowsView();
    MessageBars* bars = MessageBars::of(m_bills);
    ASSERT_NE(bars, nullptr);
    for (const bool barFirst : {false, true}) {
        SCOPED_TRACE(barFirst ? "the bar, then End" : "End, then the bar");
        rows->setFocus(Qt::TabFocusReason);
        table->setCurrentRow(0);
        const auto showBar = [&] {
            bars->show(QStringLiteral("You are signed in."), MessageBars::Action{QStringLiteral("OK"), {}});
            settlePosted();
        };
        if (barFirst)
            showBar();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_End);
        settlePosted();
        if (!barFirst)
            showBar();
        ASSERT_EQ(table->currentRow(), 29);
        const QRect row = testsupport::rowArea(*rows, 29);
        EXPECT_FALSE(QRect(rows->viewport()->mapTo(m_nav, row.topLeft()), row.size())
                         .intersects(bars->bar()->geometry()));
        EXPECT_TRUE(testsupport::rowWhollyInSight(*rows, 29));
        EXPECT_TRUE(testsupport::rowShowsRing(*rows, 29));
        bars->clear();
        settlePosted();
    }
}

TEST_F(BillsScreenTest, AnAnswerToAnOlderRequestIsDropped) {
    m_server.on("GET", "/bills", [](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        const bool today = r.queryValue("from") == std::optional<std::string>("2026-03-10");
        if (!today)
            return FakeReply::json(200, pageOf("new", page, 1, 30));
        if (page == 2)
            return FakeReply::json(200, pageOf("old", 2, 3, 30)).after(std::chrono::milliseconds(400));
        return FakeReply::json(200, pageOf("old", page, 3, 30));
    });
    openBills(1200);
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
    ASSERT_TRUE(settle());
    scrollToEnd();
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 2; }));
    m_bills->setRange(BillsRange::yesterday);
    ASSERT_TRUE(waitUntil(
        [this] { return m_bills->model().rowCount() == 30 && m_bills->model().at(0).id.startsWith("new"); }));
    ASSERT_TRUE(testsupport::answerOpenRequests()) << "the slow older page has landed";
    EXPECT_EQ(m_bills->model().rowCount(), 30);
    for (const BillSummary& row : m_bills->model().rows())
        EXPECT_TRUE(row.id.startsWith(QStringLiteral("new"))) << row.id.toStdString();
}

TEST_F(BillsScreenTest, EmptyStateFailureNoticeAndSummaryCards) {
    m_server.on("GET", "/bills", FakeReply::json(200, [] {
                    Json page = pageOf("e", 1, 1, 0);
                    page["summary"]["due_count"] = 0;
                    return page;
                }()));
    openBills(420);
    ASSERT_TRUE(waitUntil([this] { return m_bills->lastPage().has_value(); }));
    QApplication::processEvents();
    EXPECT_TRUE(textsOn(m_bills).contains(QStringLiteral("No bills here yet")));
    EXPECT_TRUE(textsOn(m_bills).contains(QStringLiteral("Tap New bill to make one.")));
    // Phone summary: the range card alone while nothing is due.
    EXPECT_NE(m_bills->findChild<StatCard*>(QStringLiteral("salesCard")), nullptr);
    EXPECT_EQ(m_bills->findChild<StatCard*>(QStringLiteral("dueCard")), nullptr);
    EXPECT_TRUE(textsOn(m_bills).contains(QStringLiteral("12 bills · 1 cancelled")))
        << textsOn(m_bills).join(" / ").toStdString();

    m_server.on("GET", "/bills", FakeReply::json(503, {{"message", "Billing is down for a moment."}}));
    m_bills->refresh();
    ASSERT_TRUE(waitUntil(
        [this] { return m_bills->findChild<QWidget*>(QStringLiteral("offlineNotice")) != nullptr; }));
    ASSERT_TRUE(settle());
    QApplication::processEvents();
    EXPECT_EQ(m_bills->model().rowCount(), 0);
    EXPECT_TRUE(textsOn(m_bills).contains(QStringLiteral("Billing is down for a moment.")));

    answerPages("back", 1);
    m_bills->setRange(BillsRange::pending);
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
    QApplication::processEvents();
    EXPECT_EQ(m_bills->findChild<StatCard*>(QStringLiteral("salesCard")), nullptr);
    auto* due = m_bills->findChild<StatCard*>(QStringLiteral("dueCard"));
    ASSERT_NE(due, nullptr);
    EXPECT_TRUE(textsOn(due).contains(QStringLiteral("3 bills to be paid")));
}

TEST_F(BillsScreenTest, PullingThePhoneListPastTheDistanceReloadsTheFirstPageOnce) {
    answerPages("a", 3);
    openBills(420);
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
    ASSERT_TRUE(settle());
    m_server.clearRequests();
    QWidget* viewport = m_bills->view()->viewport();
    const QPoint top(viewport->width() / 2, 20);
    QWidget* page = topPage();

    // Short of the distance: nothing is asked, and the row under the finger does not open.
    testsupport::dragThroughWindow(viewport, top, top + QPoint(0, PullToRefresh::kPullDistance - 10));
    EXPECT_FALSE(m_bills->isLoading());
    EXPECT_FALSE(m_bills->pull().isRefreshing());
    EXPECT_FALSE(m_bills->pull().ring()->isVisible());
    EXPECT_EQ(topPage(), page);

    // Past it: page 1 once, with the turning ring until it is in.
    answerPages("b", 3);
    testsupport::dragThroughWindow(viewport, top, top + QPoint(0, PullToRefresh::kPullDistance + 10));
    EXPECT_TRUE(m_bills->pull().isRefreshing());
    EXPECT_TRUE(m_bills->pull().ring()->isSpinning());
    ASSERT_TRUE(waitUntil([this] { return !m_bills->pull().isRefreshing(); }));
    ASSERT_TRUE(settle());
    ASSERT_EQ(listRequests().size(), 1u);
    EXPECT_EQ(listRequests().at(0).queryValue("page"), std::optional<std::string>("1"));
    EXPECT_EQ(m_bills->model().rowCount(), 30);
    EXPECT_TRUE(m_bills->model().at(0).id.startsWith(QStringLiteral("b-1")));
    EXPECT_FALSE(m_bills->pull().ring()->isVisible());
    EXPECT_EQ(topPage(), page);

    // Scrolled down, the same drag is no pull.
    m_server.clearRequests();
    m_bills->view()->verticalScrollBar()->setValue(200);
    testsupport::dragThroughWindow(viewport, top, top + QPoint(0, PullToRefresh::kPullDistance + 10));
    EXPECT_FALSE(m_bills->isLoading());
}

TEST_F(BillsScreenTest, TheEmptyPhoneListPullsAndTheDesktopHasARefreshAction) {
    m_server.on("GET", "/bills", FakeReply::json(200, pageOf("e", 1, 1, 0)));
    openBills(420);
    ASSERT_TRUE(waitUntil([this] { return m_bills->lastPage().has_value(); }));
    ASSERT_TRUE(settle());
    m_server.clearRequests();
    QWidget* empty = m_bills->findChild<QWidget*>(QStringLiteral("billsEmpty"));
    ASSERT_TRUE(empty->isVisible());
    const QPoint from(empty->width() / 2, 10);
    testsupport::dragThroughWindow(empty, from, from + QPoint(0, PullToRefresh::kPullDistance + 10));
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    ASSERT_TRUE(settle());

    // On a desktop window the pull is off; the Refresh button and F5 load page 1.
    resize(1200);
    QApplication::processEvents();
    m_server.clearRequests();
    testsupport::dragThroughWindow(empty, from, from + QPoint(0, PullToRefresh::kPullDistance + 10));
    EXPECT_FALSE(m_bills->isLoading());
    auto* refresh = m_bills->findChild<QWidget*>(QStringLiteral("refreshBills"));
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(refresh->isVisible());
    testsupport::clickThroughWindow(refresh);
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    ASSERT_TRUE(settle());
    m_bills->searchField()->setFocus();
    QTest::keyClick(m_bills->searchField(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 2; }));
    EXPECT_EQ(listRequests().at(1).queryValue("page"), std::optional<std::string>("1"));
}

TEST_F(BillsScreenTest, LoadsWhenTheTabBecomesActive) {
    answerPages("a", 1);
    openBills(1200, false);
    // An active screen asks once its first frame is out, from a call posted at its showing.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(m_bills->requestCount(), 0);
    EXPECT_EQ(listRequests().size(), 0u);
    m_bills->setProperty("active", true);
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    m_bills->setProperty("active", false);
    m_bills->setProperty("active", true);
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 2; }));
}

} // namespace

// Every range chip shows whole ("Pending" was cut at the edge): beside the search where they all fit,
// under it where not.
TEST_F(BillsScreenTest, EveryRangeChipShowsWhole) {
    answerPages("r", 1);
    for (const int width : {920, 1200}) {
        SCOPED_TRACE(width);
        openBills(width);
        ASSERT_TRUE(settle());
        QApplication::processEvents();
        const QList<PillChoice*> chips = m_bills->findChildren<PillChoice*>();
        ASSERT_EQ(chips.size(), 6);
        for (const PillChoice* c : chips)
            EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << c->label().toStdString();
    }
}

// The range picker of the bills cannot end after today: the days after it are greyed as well as refused.
TEST_F(BillsScreenTest, TheRangePickerGreysTheDaysAfterToday) {
    answerPages("r", 1);
    openBills();
    ASSERT_TRUE(settle());
    spawn(m_bills, m_bills->pickDates());
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<DateRangeDialog*>(topPage()) != nullptr; }));
    auto* dialog = qobject_cast<DateRangeDialog*>(topPage());
    QCalendarWidget* calendar = dialog->calendar();
    const QDate today(2026, 3, 10);
    EXPECT_EQ(calendar->maximumDate(), today);
    // As the days of the months around the shown one: the first cell of a page is one.
    const QColor grey = dialog->calendar()
                            ->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"))
                            ->model()
                            ->index(1, 0)
                            .data(Qt::ForegroundRole)
                            .value<QBrush>()
                            .color();
    for (const QDate day : {today.addDays(1), today.addDays(5), QDate(2026, 3, 31), QDate(2026, 4, 2)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_FALSE(dialog->isChoosable(day));
        EXPECT_EQ(calendar->dateTextFormat(day).foreground().color(), grey);
    }
    for (const QDate day : {today, today.addDays(-3)}) {
        EXPECT_TRUE(dialog->isChoosable(day));
        EXPECT_NE(calendar->dateTextFormat(day).foreground().color(), grey);
    }
    // A click on a greyed day, as the calendar would report it, changes nothing.
    const DateRange before = dialog->range();
    dialog->choose(today.addDays(2));
    EXPECT_EQ(dialog->range(), before);
    testsupport::clickThroughWindow(dialog->findChild<QWidget*>(QStringLiteral("rangeCancel")));
}

// "Pick dates" by the keys alone: Enter on the chip, Shift+Tab from "Save" onto the days, Enter on the
// first day of the range and Space on the last, Tab to "Save" and Enter: the bills of those days.
TEST_F(BillsScreenTest, ARangeIsPickedByTheKeysAlone) {
    answerPages("r", 1);
    openBills();
    ASSERT_TRUE(settle());
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_window->windowHandle(), k, modifiers);
    };
    chip(QStringLiteral("dates"))->target()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<DateRangeDialog*>(topPage()) != nullptr; }));
    auto* dialog = qobject_cast<DateRangeDialog*>(topPage());
    auto* days =
        dialog->calendar()->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("rangeSave"));
    const auto summary = [dialog] {
        return dialog->findChild<PlainLabel*>(QStringLiteral("rangeSummary"))->text();
    };
    ASSERT_EQ(QApplication::focusWidget(), save);
    for (int i = 0; i < 8 && QApplication::focusWidget() != days; ++i)
        key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), days);

    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_EQ(summary(), QStringLiteral("07 Mar 2026 - pick the last day"));
    ASSERT_EQ(QApplication::focusWidget(), days) << "Enter chose the day and closed nothing";
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    EXPECT_EQ(dialog->range(), (DateRange{QDate(2026, 3, 7), QDate(2026, 3, 9)}));
    EXPECT_EQ(summary(), QStringLiteral("07 Mar 2026 - 09 Mar 2026"));

    for (int i = 0; i < 8 && QApplication::focusWidget() != save; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), save);
    m_server.clearRequests();
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    EXPECT_EQ(listRequests().front().queryValue("from"), std::optional<std::string>("2026-03-07"));
    EXPECT_EQ(listRequests().front().queryValue("to"), std::optional<std::string>("2026-03-09"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(QApplication::focusWidget(), chip(QStringLiteral("dates"))->target())
        << "the keys are back on the pill, which names the range now";
    EXPECT_EQ(chip(QStringLiteral("dates"))->label(), QStringLiteral("07 Mar - 09 Mar"));
}

// On a short window the row saying a later page failed takes its room from the list alone: the search
// box, the filters and the summary above the list stay where they were (they once moved up 3 px).
TEST_F(BillsScreenTest, TheFailedLaterPageRowMovesNothingAboveTheList) {
    std::atomic<bool> down{false};
    answerPagesFailingLaterWhile(down, "p", 3);
    for (const int width : {1200, 600}) {
        SCOPED_TRACE(width);
        down = false;
        openBills(width);
        resize(width, 560);
        ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
        ASSERT_TRUE(settle());
        QApplication::processEvents();
        auto* notice = m_bills->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
        ASSERT_NE(notice, nullptr);
        auto* stats = m_bills->findChild<QWidget*>(QStringLiteral("billsStats"));
        ASSERT_NE(stats, nullptr);
        const auto placeOf = [this](const QWidget* w) {
            return QRect(w->mapTo(m_bills, QPoint()), w->size());
        };
        const QRect search = placeOf(m_bills->searchField());
        const QRect summary = placeOf(stats);

        down = true;
        scrollToEnd();
        ASSERT_TRUE(waitUntil([notice] { return notice->isVisible(); }));
        ASSERT_TRUE(settle());
        QApplication::processEvents();
        EXPECT_EQ(placeOf(m_bills->searchField()), search);
        EXPECT_EQ(placeOf(stats), summary);
        EXPECT_TRUE(m_bills->rect().contains(placeOf(notice)));
        m_nav->popRoute(m_bills);
        QApplication::processEvents();
    }
}

// With a later page failed, the row saying so follows the last loaded row inside the list: the wheel,
// turned over the list through the window, brings that row wholly into sight, never under the notice,
// at every size of the window and again after the window changed its size.
TEST_F(BillsScreenTest, WithALaterPageFailedTheWheelBringsTheLastLoadedRowWhollyIntoSight) {
    std::atomic<bool> down{false};
    m_server.on("GET", "/bills", [&down](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        if (page > 1 && down)
            return FakeReply::json(200, Json::object()).dropped();
        return FakeReply::json(200, pageOf("p", page, 2, 30));
    });
    const QSize sizes[] = {{1180, 680}, {900, 620}, {1400, 560}, {600, 560}, {420, 640}};
    for (const QSize& first : sizes) {
        SCOPED_TRACE(first.width());
        SCOPED_TRACE(first.height());
        down = false;
        openBills(first.width());
        resize(first.width(), first.height());
        ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
        ASSERT_TRUE(settle());
        auto* notice = m_bills->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
        ASSERT_NE(notice, nullptr);
        down = true;
        // Then a window of another size: a taller one, and the first again.
        for (const QSize size : {first, first + QSize(0, 160), first}) {
            resize(size.width(), size.height());
            QAbstractItemView* list = m_bills->view();
            QScrollBar* bar = list->verticalScrollBar();
            for (int turn = 0; turn < 100 && !(bar->value() == bar->maximum() && notice->isVisible());
                 ++turn) {
                testsupport::wheelThroughWindow(list->viewport(), -1);
                ASSERT_TRUE(settle());
            }
            ASSERT_TRUE(notice->isVisible());
            EXPECT_EQ(bar->value(), bar->maximum());
            EXPECT_EQ(m_bills->model().rowCount(), 30);
            EXPECT_TRUE(testsupport::rowWhollyInSight(*list, 29))
                << "row " << testsupport::rowArea(*list, 29).y() << "+"
                << testsupport::rowArea(*list, 29).height() << " in a viewport of "
                << list->viewport()->height() << ", notice at " << notice->y();
            EXPECT_GE(notice->y(), testsupport::rowArea(*list, 29).bottom());
            EXPECT_TRUE(list->viewport()->rect().contains(notice->geometry()))
                << "the notice shows whole at the list's end";
        }
        m_nav->popRoute(m_bills);
        QApplication::processEvents();
    }
}

// At the list's end with a later page failed, the notice stays whole in sight through a relayout: a
// window of another size, and the page failing once more, after "Try again", in other words. The list
// keeping it there is no scroll of the user's, so nothing more is asked for (the wheel is not turned
// here: a turn to the end would hide a list that slid away).
TEST_F(BillsScreenTest, AtTheEndAFailedPagesNoticeStaysWhollyInSightThroughARelayoutAndAsksForNothing) {
    std::atomic<int> failures{0};
    m_server.on("GET", "/bills", [&failures](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        if (page == 1)
            return FakeReply::json(200, pageOf("e", page, 3, 30));
        const std::string message =
            ++failures == 1 ? "Server error"
                            : "The bills service is down for upkeep until this evening, so no further bills "
                              "can be read now. Bills already shown stay as they are, and new bills can be "
                              "made again once the service is back; nothing is lost meanwhile.";
        return FakeReply::json(500, {{"message", message}});
    });
    // The phone's tiles and the desktop table, each resized within its layout.
    const QList<QSize> windows[] = {{{600, 640}, {480, 560}, {600, 820}, {560, 600}},
                                    {{1200, 640}, {960, 560}, {1200, 820}, {1100, 600}}};
    for (const QList<QSize>& sizes : windows) {
        SCOPED_TRACE(sizes.front().width());
        failures = 0;
        openBills(sizes.front().width());
        resize(sizes.front().width(), sizes.front().height());
        ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
        ASSERT_TRUE(settle());
        auto* notice = m_bills->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
        ASSERT_NE(notice, nullptr);
        m_server.clearRequests();
        scrollToEnd();
        ASSERT_TRUE(waitUntil([notice] { return notice->isVisible(); }));
        ASSERT_TRUE(settle());
        settlePosted();
        QAbstractItemView* list = m_bills->view();
        const auto wholeInSight = [list, notice] {
            return testsupport::footerWhollyInSight(*list, *notice);
        };
        ASSERT_TRUE(wholeInSight());
        const size_t asked = listRequests().size();

        for (const QSize& size : sizes.mid(1)) {
            SCOPED_TRACE(size.width());
            SCOPED_TRACE(size.height());
            resize(size.width(), size.height());
            settlePosted();
            ASSERT_EQ(m_bills->view(), list) << "the same layout";
            EXPECT_TRUE(wholeInSight())
                << notice->y() << "+" << notice->height() << " in " << list->viewport()->height();
            EXPECT_EQ(listRequests().size(), asked);
        }

        const int before = notice->height();
        testsupport::clickThroughWindow(notice->findChild<QWidget*>(QStringLiteral("tryAgainButton")));
        ASSERT_TRUE(waitUntil([this, asked] { return listRequests().size() == asked + 1; }));
        ASSERT_TRUE(settle());
        settlePosted();
        ASSERT_TRUE(textsOn(notice).join(u' ').contains(QStringLiteral("down for upkeep")));
        if (!m_bills->isDesktop()) {
            EXPECT_GT(notice->height(), before) << "the new words take more lines";
        }
        EXPECT_TRUE(wholeInSight()) << notice->y() << "+" << notice->height() << " in "
                                    << list->viewport()->height();
        EXPECT_EQ(listRequests().size(), asked + 1);
        EXPECT_EQ(ApiClient::openExchanges(), 0);
        m_nav->popRoute(m_bills);
        QApplication::processEvents();
    }
}

// Come back to, the list reads its first page anew and stands where it was left, the desktop table as the
// phone's tiles: the pages after the first come by themselves until they reach that place, and at its end
// it goes on with the next page (it does not stop at the first page's last bill, where a wheel would move
// nothing to ask for more). A new range shows from its top.
TEST_F(BillsScreenTest, ComeBackToTheListStandsWhereItWasLeftAndAtItsEndGoesOnWithTheNextPage) {
    std::atomic<bool> down{false};
    answerPagesFailingLaterWhile(down, "b", 3);
    for (const int width : {600, 1200}) {
        SCOPED_TRACE(width);
        down = true;
        openBills(width);
        ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
        ASSERT_TRUE(settle());
        auto* notice = m_bills->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
        scrollToEnd();
        ASSERT_TRUE(waitUntil([notice] { return notice->isVisible(); }));
        ASSERT_TRUE(settle());

        down = false;
        m_server.clearRequests();
        m_bills->setProperty("active", false);
        m_bills->setProperty("active", true);
        ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 60; }));
        ASSERT_TRUE(settle());
        const std::vector<RecordedRequest> asked = listRequests();
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].queryValue("page"), std::optional<std::string>("1"));
        EXPECT_EQ(asked[1].queryValue("page"), std::optional<std::string>("2"));
        // Where it was left: at the first page's last bill, now followed by the second page's.
        EXPECT_TRUE(testsupport::rowWhollyInSight(*m_bills->view(), 29));
        EXPECT_FALSE(testsupport::rowWhollyInSight(*m_bills->view(), 0));

        // Left among the second page's bills, read anew (a bill opened from there closed): the first page
        // comes, then the second by itself, and the list stands where it was.
        QScrollBar* bar = m_bills->view()->verticalScrollBar();
        bar->setValue(testsupport::rowArea(*m_bills->view(), 40).top() + bar->value());
        QApplication::processEvents();
        const int leftAt = bar->value();
        m_server.clearRequests();
        m_bills->refresh();
        ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 2 && !m_bills->isLoading(); }));
        settlePosted();
        EXPECT_EQ(m_bills->model().rowCount(), 60);
        EXPECT_EQ(bar->value(), leftAt);
        EXPECT_TRUE(testsupport::rowWhollyInSight(*m_bills->view(), 40));

        // Another range shows from its first bill.
        m_server.clearRequests();
        m_bills->setRange(BillsRange::yesterday);
        ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1 && !m_bills->isLoading(); }));
        settlePosted();
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(listRequests().size(), 1u);
        m_nav->popRoute(m_bills);
        QApplication::processEvents();
    }
}

// On the phone the list of bills is a Tab stop between the last chip and "Try again" of a failed later
// page: it comes in on a bill in sight and rings it, the arrows move the ring and Enter or Space opens
// that bill, as a click does. "Try again" keeps the focus when the page fails once more; when the page
// comes, the focus goes back to the list, on the first bill it brought, and after a bill closed (the
// list read anew) it rings a bill in sight again.
TEST_F(BillsScreenTest, ThePhoneListIsATabStopThatRingsItsBillAndTryAgainKeepsTheFocus) {
    std::atomic<bool> down{true};
    answerPagesFailingLaterWhile(down, "t", 2);
    openBills(600);
    resize(600, 720);
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
    ASSERT_TRUE(settle());
    auto* notice = m_bills->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
    ASSERT_NE(notice, nullptr);
    scrollToEnd();
    ASSERT_TRUE(waitUntil([notice] { return notice->isVisible(); }));
    ASSERT_TRUE(settle());
    QAbstractItemView* list = m_bills->view();
    QWidget* retry = notice->findChild<QWidget*>(QStringLiteral("tryAgainButton"));
    const auto key = [this](Qt::Key k) {
        QTest::keyClick(m_window->windowHandle(), k);
    };

    chip(QStringLiteral("Pending"))->target()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    const int first = list->currentIndex().row();
    EXPECT_TRUE(testsupport::rowWhollyInSight(*list, first)) << first;
    EXPECT_TRUE(testsupport::rowShowsRing(*list, first));
    key(Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().row(), first - 1);
    EXPECT_TRUE(testsupport::rowShowsRing(*list, first - 1));
    EXPECT_FALSE(testsupport::rowShowsRing(*list, first));
    // The row moved up into sight with the list: a scroll of the user's, which asks again.
    ASSERT_TRUE(settle());

    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), retry);
    EXPECT_TRUE(testsupport::footerWhollyInSight(*list, *notice)) << "the row moved up took the list along";
    m_server.clearRequests();
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), retry) << "the page failed again";

    down = false;
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 60; }));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(notice->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentIndex().row(), 30);
    EXPECT_TRUE(testsupport::rowWhollyInSight(*list, 30));

    const auto opens = [this, list](Qt::Key k) {
        const QString id = m_bills->model().at(list->currentIndex().row()).id;
        QTest::keyClick(m_window->windowHandle(), k);
        ASSERT_TRUE(
            waitUntil([this] { return topPage()->objectName() == QStringLiteral("billDetailPlaceholder"); }));
        EXPECT_TRUE(textsOn(topPage()).join(u'|').contains(QStringLiteral("Bill ") + id));
        m_nav->popRoute(topPage());
        ASSERT_TRUE(settle());
        QApplication::processEvents();
    };
    opens(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), list) << "back on the list after the bill closed";
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_TRUE(testsupport::rowWhollyInSight(*list, list->currentIndex().row()));
    EXPECT_TRUE(testsupport::rowShowsRing(*list, list->currentIndex().row()));
    opens(Qt::Key_Space);
}

// Four pages gone through by End, Up twice, a bill opened by Enter and closed by Escape: the list read
// anew comes back at its end with the keyboard on the bill it stood on, ringed, and Up goes on from it,
// in the desktop table and in the phone's list.
TEST_F(BillsScreenTest, TheKeyboardsBillComesBackOnTheLastPageAfterABillClosed) {
    answerPages("k", 4);
    for (const int width : {1200, 600}) {
        SCOPED_TRACE(width);
        openBills(width);
        ASSERT_TRUE(waitUntil([this] { return m_bills->model().rowCount() == 30; }));
        ASSERT_TRUE(settleAll());
        testsupport::keyboardRowComesBackWithTheList(
            *m_bills->view(), *m_nav, [this] { return settleAll(); },
            [this](int row) { return m_bills->model().at(row).id; });
        EXPECT_EQ(m_bills->model().rowCount(), 120);
        m_nav->popRoute(m_bills);
        QApplication::processEvents();
    }
}
