// The purchases list and one purchase: ranges, search, pages, the detail's texts and its cancel.
#include "AccountsFixture.h"

#include "../../ListEnd.h"
#include "../../ReturnByKeys.h"
#include "../../RowKeysCheck.h"

#include "AccountsFixtures.h"
#include "presentation/screens/accounts/NoteDetailScreen.h"
#include "presentation/screens/accounts/PaymentScreen.h"
#include "presentation/screens/accounts/PurchaseDetailContent.h"
#include "presentation/screens/accounts/PurchaseDetailScreen.h"
#include "presentation/screens/accounts/PurchasesListModel.h"
#include "presentation/screens/accounts/PurchasesScreen.h"
#include "presentation/screens/accounts/ReturnScreen.h"
#include "presentation/screens/billing/AmountRow.h"
#include "presentation/widgets/AppBar.h"
#include "presentation/widgets/FocusChoice.h"
#include "presentation/widgets/IconButton.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/PillChoice.h"
#include "presentation/widgets/PlainLabel.h"
#include "presentation/widgets/StatCard.h"
#include "presentation/widgets/StatusPill.h"
#include "presentation/widgets/TapTarget.h"
#include "services/ApiClient.h"
#include "support/DialogAnswers.h"
#include "support/KeysLanding.h"
#include "support/ManualTimers.h"
#include "support/TestSupport.h"
#include "support/WindowClicks.h"
#include "theme/FocusRing.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <atomic>

namespace {

using Range = PurchasesScreen::Range;

// Builds one row of the list's answer. The id is folded into the supplier name and invoice number
// so each row reads differently. The fixed total of 1234500 paise comes back as ₹12,345.00 in the
// model's accessible text.
Json purchaseRow(const std::string& id, bool cancelled = false, qint64 items = 3) {
    return Json{{"id", id},
                {"supplier_name", "Kumar Pharma " + id},
                {"supplier_invoice_no", "KPD/" + id},
                {"invoice_date", "2026-03-05"},
                {"total_paise", 1234500},
                {"items_count", items},
                {"status", cancelled ? "cancelled" : "active"}};
}

// Builds a page of `rows` purchases with ids "tag-page-index", so a row shows which request
// brought it. For example, purchasePage("r", 1, 1, 2, 1) gives "r-1-0" and "r-1-1", page 1 of 1,
// and a summary of 1 bill for 4567800 paise (the card's ₹45,678.00). The summary count is a
// separate argument and need not match `rows`.
Json purchasePage(const std::string& tag, int page, int lastPage, int rows, qint64 count = 12) {
    Json data = Json::array();
    for (int i = 0; i < rows; ++i)
        data.push_back(purchaseRow(tag + "-" + std::to_string(page) + "-" + std::to_string(i)));
    return Json{{"data", data},
                {"meta", {{"current_page", page}, {"last_page", lastPage}}},
                {"summary", {{"count", count}, {"total_paise", 4567800}}}};
}

Json purchaseItem(qint64 id, Json batchNo, Json expiry, Json hsn, qint64 qty, qint64 free, qint64 perPack,
                  qint64 returned, qint64 discountBp = 0) {
    return Json{{"id", id},
                {"name", "Item " + std::to_string(id)},
                {"batch_no", batchNo},
                {"expiry_date", expiry},
                {"hsn", hsn},
                {"qty", qty},
                {"free_qty", free},
                {"units_per_pack", perPack},
                {"stock_units", (qty + free) * perPack},
                {"rate_paise", 4550},
                {"discount_bp", discountBp},
                {"gst_rate_bp", 1200},
                {"total_paise", 45500},
                {"returned_qty", returned}};
}

// Builds a whole intra-state purchase whose amounts the detail test reads back. outstanding 40000
// gives "₹400.00 to pay", discount 2275 gives "-₹22.75", cgst 5324 gives "₹53.24", round-off 27
// gives "+₹0.27" and total 99400 gives "₹994.00". The second item has a null batch, expiry and
// HSN, which is what yields the "No batch no." line.
Json purchaseJson(const std::string& id) {
    return Json{{"id", id},
                {"party_id", "sup-" + id},
                {"supplier_name", "Kumar Pharma Distributors"},
                {"supplier_gstin", "27AAFCK2231R1ZX"},
                {"supplier_invoice_no", "KPD/2291"},
                {"invoice_date", "2026-03-05"},
                {"is_inter_state", false},
                {"subtotal_paise", 91000},
                {"discount_paise", 2275},
                {"taxable_paise", 88725},
                {"cgst_paise", 5324},
                {"sgst_paise", 5324},
                {"igst_paise", 0},
                {"round_off_paise", 27},
                {"total_paise", 99400},
                {"outstanding_paise", 40000},
                {"status", "active"},
                {"cancel_reason", nullptr},
                {"items", Json::array({purchaseItem(1, "KP0925", "2027-09-30", "3004", 10, 2, 15, 4, 500),
                                       purchaseItem(2, nullptr, nullptr, nullptr, 10, 0, 1, 0)})}};
}

// Fixture for the list and detail screens. Both are held in QPointers, so a screen that navigation
// deletes reads as null here rather than dangling.
class PurchasesScreenTest : public AccountsFixture {
protected:
    // Lets the list finish its last load before stray answers are delivered and the base fixture
    // tears down the server and navigator.
    void TearDown() override {
        // Only tests that opened the list have one to wait for; the detail-only tests skip this.
        if (m_list) {
            EXPECT_TRUE(waitUntil([this] { return !m_list->isLoading(); }));
        }
        // Answers still on their way (a superseded page) land before the fixture goes.
        EXPECT_TRUE(testsupport::answerOpenRequests());
        AccountsFixture::TearDown();
    }

    // The screen gets the fixture's clock and the manual timer factory. Range start days therefore
    // follow the fixed clock, and the search pause fires only when a test calls fire(). It is
    // pushed as a page and the window is given a desktop size before it is shown.
    PurchasesScreen* openList() {
        m_list = new PurchasesScreen(*m_accounting, *m_auth, *m_registry, m_clock, m_timers.factory());
        (void)m_nav->push({m_list, RouteKind::Page, 1200});
        resize(1280, 900);
        m_window->show();
        QApplication::processEvents();
        return m_list;
    }

    // Tests clear the recorded requests before each step, so front() and size() describe only that
    // step.
    [[nodiscard]] std::vector<RecordedRequest> listRequests() const {
        return m_server.requestsTo("GET", "/purchases");
    }

    // Runs what is posted: a check for more after an answer, the list laid out at its new height.
    static void settlePosted() {
        // A few rounds, because running one posted event can post another (an answer posts a check
        // for more, which lays out the list, which posts again).
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Until no page is loading once what was posted ran (which may ask for the next page).
    bool settleAll() {
        // Used where each answer may ask for the next page by itself. A single wait would stop at
        // the short idle moment between two pages; looping the posted events first avoids that.
        return waitUntil([this] {
            settlePosted();
            return !m_list->isLoading();
        });
    }

    // Waits for at least `requests` list requests with nothing loading. It uses >= so that an
    // extra request does not hang the wait, and tests that care about the exact number check
    // size() afterwards.
    bool settled(size_t requests) {
        return waitUntil(
            [this, requests] { return listRequests().size() >= requests && !m_list->isLoading(); });
    }

    // The reply for this id is registered before the screen is built, so it is in place whenever
    // the screen reads. Calling this again builds a new screen and m_detail points to it. The wait
    // on purchase() means every later check sees a read purchase, not the loading state.
    PurchaseDetailScreen* openDetail(const Json& purchase) {
        const std::string id = purchase["id"];
        m_server.on("GET", "/purchases/" + id, FakeReply::json(200, Json{{"purchase", purchase}}));
        m_detail = new PurchaseDetailScreen(QString::fromStdString(id), *m_accounting, *m_auth, *m_registry,
                                            nullptr);
        openPage<bool>(m_detail, 1280, 900, 960);
        EXPECT_TRUE(waitUntil([this] { return m_detail->purchase().has_value(); }));
        QApplication::processEvents();
        return m_detail;
    }

    // Collects the text of every PlainLabel with this object name under the detail, one per item
    // line, in findChildren order.
    [[nodiscard]] QStringList labels(const QString& name) const {
        QStringList out;
        for (const PlainLabel* l : m_detail->findChildren<PlainLabel*>(name))
            out << l->text();
        return out;
    }

    // Gives "(none)" when no AmountRow of that name exists, so tests can assert a row is absent
    // (for example IGST on an intra-state purchase) as well as read a value.
    [[nodiscard]] QString rowValue(const QString& name) const {
        auto* row = m_detail->findChild<AmountRow*>(QStringLiteral("amount ") + name);
        return row ? row->valueView()->text() : QStringLiteral("(none)");
    }

    // The search pause is the first timer the list makes, which is why tests reach it as
    // m_timers.at(0).
    testsupport::ManualTimers m_timers;
    QPointer<PurchasesScreen> m_list;
    QPointer<PurchaseDetailScreen> m_detail;
};

} // namespace

// "This month" starts on the 1st of today's month. "Last 3 months" starts on the 1st two months
// back, so 31 January gives 1 November of the year before. "This financial year" starts on 1
// April: the same year on or after 1 April, otherwise the year before. "All" has no start day.
TEST(PurchasesRangeTest, FirstDaysFollowTheCalendar) {
    const struct {
        QDate today;
        Range range;
        std::optional<QDate> from;
    } cases[] = {
        {QDate(2026, 3, 15), Range::month, QDate(2026, 3, 1)},
        {QDate(2026, 1, 31), Range::quarter, QDate(2025, 11, 1)},
        {QDate(2026, 2, 1), Range::quarter, QDate(2025, 12, 1)},
        {QDate(2026, 3, 15), Range::quarter, QDate(2026, 1, 1)},
        {QDate(2026, 3, 15), Range::year, QDate(2025, 4, 1)},
        {QDate(2026, 4, 1), Range::year, QDate(2026, 4, 1)},
        {QDate(2026, 12, 31), Range::year, QDate(2026, 4, 1)},
        {QDate(2026, 1, 1), Range::year, QDate(2025, 4, 1)},
        {QDate(2026, 3, 15), Range::all, std::nullopt},
    };
    // The trace names the date and the range label, so a failing case can be told apart from the
    // others in the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " " +
                     PurchasesScreen::label(c.range).toStdString());
        EXPECT_EQ(PurchasesScreen::firstDay(c.range, c.today), c.from);
    }
}

// The model drops ids it already holds, both within one replace and across appends. append returns
// how many rows it actually added.
TEST(PurchasesListModelTest, SkipsPurchasesAlreadyShown) {
    PurchasesListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The fixed clock is passed to fromJson, so the parsed summaries do not depend on the real
    // date.
    const FixedClock clock(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
    // The row with id "c" is built as cancelled and every row has one item, which the detail line
    // and accessible text below rely on.
    const auto rows = [&clock](std::initializer_list<const char*> ids) {
        QList<PurchaseSummary> out;
        for (const char* id : ids)
            out << *PurchaseSummary::fromJson(purchaseRow(id, std::string(id) == "c", 1), clock);
        return out;
    };
    // The second "a" is a duplicate, so four rows in leave three in the model.
    model.replace(rows({"a", "b", "c", "a"}));
    EXPECT_EQ(model.rowCount(), 3);
    // Only "d" is new, so this append adds 1; appending "d" again adds 0.
    EXPECT_EQ(model.append(rows({"c", "d"})), 1);
    EXPECT_EQ(model.append(rows({"d"})), 0);
    EXPECT_EQ(model.at(3).id, QStringLiteral("d"));
    // An item count of 1 reads "1 item" in the singular.
    EXPECT_EQ(PurchasesListModel::detailLine(model.at(0)), QStringLiteral("KPD/a · 05 Mar 2026 · 1 item"));
    // Row 2 is "c", the cancelled one, so its accessible text ends in its status.
    EXPECT_EQ(model.data(model.index(2), Qt::AccessibleTextRole).toString(),
              QStringLiteral("Kumar Pharma c, KPD/c · 05 Mar 2026 · 1 item, ₹12,345.00, Cancelled"));
}

// Covers the request each range and search sends, and the summary card including its empty state.
// The reply is empty only for the search "nothing"; every other request gets two rows and a
// summary of one bill.
TEST_F(PurchasesScreenTest, RangesSearchAndTheSummary) {
    m_server.on("GET", "/purchases", [](const RecordedRequest& r) {
        if (r.queryValue("q") == std::optional<std::string>("nothing"))
            return FakeReply::json(200, Json{{"data", Json::array()},
                                             {"meta", {{"current_page", 1}, {"last_page", 1}}},
                                             {"summary", {{"count", 0}, {"total_paise", 0}}}});
        return FakeReply::json(200, purchasePage("r", 1, 1, 2, 1));
    });
    openList();
    ASSERT_TRUE(settled(1));
    const RecordedRequest first = listRequests().front();
    // The default range is this month, so the first request starts on the 1st of the fixed clock's
    // month. It asks for page 1 and sends neither a search nor a page size.
    EXPECT_EQ(first.queryValue("from"), std::optional<std::string>("2026-03-01"));
    EXPECT_EQ(first.queryValue("page"), std::optional<std::string>("1"));
    EXPECT_EQ(first.queryValue("q"), std::nullopt);
    EXPECT_EQ(first.queryValue("per_page"), std::nullopt);
    auto* card = m_list->findChild<StatCard*>(QStringLiteral("purchasesCard"));
    EXPECT_EQ(card->value(), QStringLiteral("₹45,678.00"));
    // A summary count of 1 reads "1 bill" in the singular.
    EXPECT_TRUE(textsOn(card).contains(QStringLiteral("1 bill")));
    EXPECT_EQ(m_list->model().rowCount(), 2);

    // "All" is clicked twice. The second click must still send a request, because the loop clears
    // the recorded requests and then waits for one.
    const struct {
        const char* pill;
        const char* from;
    } cases[] = {{"Last 3 months", "2026-01-01"},
                 {"This financial year", "2025-04-01"},
                 {"All", nullptr},
                 {"All", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pill);
        m_server.clearRequests();
        // The click goes through the window, as a user's would, rather than by calling the pill
        // directly.
        testsupport::clickThroughWindow(m_list->findChild<QWidget*>(QStringLiteral("range ") + c.pill));
        ASSERT_TRUE(settled(1));
        EXPECT_EQ(listRequests().front().queryValue("from"),
                  c.from ? std::optional<std::string>(c.from) : std::nullopt);
    }

    // A burst of typing restarts the pause; one request goes when it ends.
    m_server.clearRequests();
    m_list->searchField()->setFocus();
    QTest::keyClicks(m_list->searchField(), QStringLiteral("Kum"));
    testsupport::ManualTimer& pause = m_timers.at(0);
    EXPECT_EQ(pause.interval(), std::chrono::milliseconds(350));
    EXPECT_EQ(pause.starts(), 3);
    QApplication::processEvents();
    EXPECT_TRUE(listRequests().empty());
    ASSERT_TRUE(pause.fire());
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(listRequests().size(), 1u);
    EXPECT_EQ(listRequests().front().queryValue("q"), std::optional<std::string>("Kum"));

    m_server.clearRequests();
    // Text of only spaces is trimmed to nothing, so the request carries no q at all.
    m_list->searchField()->setText(QStringLiteral("   "));
    ASSERT_TRUE(pause.fire());
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(listRequests().front().queryValue("q"), std::nullopt) << "blanks send no search";

    // The "nothing" search gets the empty answer, so the empty-state sentence shows and the card
    // reads "0 bills".
    m_list->searchField()->setText(QStringLiteral("nothing"));
    ASSERT_TRUE(pause.fire());
    ASSERT_TRUE(waitUntil([this] { return m_list->lastPage() && m_list->lastPage()->count == 0; }));
    EXPECT_TRUE(m_list->findChild<QWidget*>(QStringLiteral("purchasesEmpty"))->isVisible());
    EXPECT_TRUE(textsOn(card).contains(QStringLiteral("0 bills")));
    // Without rows the card keeps its own height at the top, and the sentence stays clear of the
    // floating button, at a desktop's and a phone's width.
    for (const int width : {1280, 600}) {
        SCOPED_TRACE(width);
        resize(width, 900);
        QApplication::processEvents();
        // Allows 8 px of slack over the card's size hint, so the card is not stretched to fill the
        // empty list.
        EXPECT_LE(card->height(), card->sizeHint().height() + 8);
        const auto* sentence = m_list->findChild<QWidget*>(QStringLiteral("purchasesEmptyText"));
        const auto* add = m_list->findChild<QWidget*>(QStringLiteral("addSupplierBill"));
        const QRect sentenceArea(sentence->mapTo(m_list, QPoint(0, 0)), sentence->size());
        // The sentence must start below the card's bottom edge, with both mapped into the list
        // screen's coordinates.
        EXPECT_GT(sentenceArea.top(), card->mapTo(m_list, QPoint(0, card->height())).y());
        EXPECT_FALSE(sentenceArea.intersects(add->geometry()));
    }
}

// Pages come from the scroll; the answer to a range that is no longer shown is dropped; a failing
// later page keeps the loaded rows. The tag is "m" when a from day is sent (this month) and "all"
// otherwise. Page 3 answers 500 while failPage3 is set, and page 2 of this month is held back 300
// ms.
TEST_F(PurchasesScreenTest, PagesFollowTheScrollAStalePageIsDroppedAndAFailedOneKeepsTheRows) {
    std::atomic<bool> failPage3{true};
    m_server.on("GET", "/purchases", [&failPage3](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        const std::string tag = r.queryValue("from") ? "m" : "all";
        if (page == 3 && failPage3)
            return FakeReply::json(500, {{"message", "Server error"}});
        FakeReply reply = FakeReply::json(200, purchasePage(tag, page, 3, 20));
        if (tag == "m" && page == 2)
            reply.delay = std::chrono::milliseconds(300);
        return reply;
    });
    openList();
    ASSERT_TRUE(settled(1));
    ASSERT_EQ(m_list->model().rowCount(), 20);
    // As the user scrolls: to the end of the rows shown, once laid out.
    const auto scrollToEnd = [this] {
        settlePosted();
        QScrollBar* bar = m_list->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    };
    // Page 2 of this month is slow; the range changes meanwhile and its answer no longer counts.
    m_server.clearRequests();
    scrollToEnd();
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1; }));
    EXPECT_EQ(listRequests().front().queryValue("page"), std::optional<std::string>("2"));
    // The range changes while page 2 of this month is still on its way.
    m_list->setRange(Range::all);
    ASSERT_TRUE(waitUntil([this] { return m_list->model().rowCount() == 20 && !m_list->isLoading(); }));
    // The test waits until the late page has arrived, then checks that its rows were not appended
    // to the "all" rows.
    ASSERT_TRUE(testsupport::answerOpenRequests()) << "the slow page 2 has landed";
    EXPECT_EQ(m_list->model().rowCount(), 20);
    EXPECT_TRUE(m_list->model().at(0).id.startsWith(QStringLiteral("all-1-")));

    // Page 2 of "all" arrives, giving 40 rows.
    scrollToEnd();
    ASSERT_TRUE(waitUntil([this] { return m_list->model().rowCount() == 40 && !m_list->isLoading(); }));
    m_server.clearRequests();
    // Page 3 answers 500; the 40 rows stay, and the first-page offlineNotice is not created for a
    // later page.
    scrollToEnd();
    ASSERT_TRUE(waitUntil([this] { return listRequests().size() == 1 && !m_list->isLoading(); }));
    EXPECT_EQ(m_list->model().rowCount(), 40) << "a failed later page keeps the rows";
    EXPECT_EQ(m_list->findChild<QWidget*>(QStringLiteral("offlineNotice")), nullptr);

    // Page 3 now succeeds. Scrolling to the top and back counts as a new scroll, which asks for it
    // again: 20 × 3 = 60 rows.
    failPage3 = false;
    m_list->view()->verticalScrollBar()->setValue(0);
    scrollToEnd();
    ASSERT_TRUE(waitUntil([this] { return m_list->model().rowCount() == 60 && !m_list->isLoading(); }));
    m_server.clearRequests();
    // requestCount is read before scrolling, so any request the scroll sends would show as a
    // difference.
    const int asked = m_list->requestCount();
    // A request is sent as the scroll's check for more runs, which scrollToEnd's turn of the loop has done.
    scrollToEnd();
    EXPECT_EQ(m_list->requestCount(), asked) << "nothing past the last page";
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_TRUE(listRequests().empty());
}

// Read anew (a purchase opened from the list closed, a refresh), the list stands where it was left: the
// pages after the first come by themselves until they reach that place. Another range shows from its top.
TEST_F(PurchasesScreenTest, ReadAnewTheListStandsWhereItWasLeftAndAnotherRangeFromItsTop) {
    // Three pages of 20 rows for any range.
    m_server.on("GET", "/purchases", [](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        return FakeReply::json(200, purchasePage("s", page, 3, 20));
    });
    openList();
    ASSERT_TRUE(settled(1));
    QAbstractItemView* list = m_list->view();
    QScrollBar* bar = list->verticalScrollBar();
    // Reaching the end of page 1 brings page 2, for 40 rows.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([this] { return m_list->model().rowCount() == 40 && !m_list->isLoading(); }));
    settlePosted();
    // Among the second page's purchases, far enough from the end to ask for nothing more.
    bar->setValue(bar->maximum() - 600);
    settlePosted();
    const int leftAt = bar->value();
    ASSERT_GT(leftAt, 0);
    ASSERT_FALSE(m_list->isLoading());
    ASSERT_EQ(m_list->model().rowCount(), 40);
    // Row 19 is the last row of page 1. If it is not wholly in sight, the saved place can only be
    // restored once page 2 is loaded again.
    ASSERT_FALSE(testsupport::rowWhollyInSight(*list, 19)) << "the first page's rows alone do not reach it";

    m_server.clearRequests();
    // A refresh must read pages 1 and 2 (two requests, 40 rows) and come back to the same scroll
    // value.
    m_list->refresh();
    ASSERT_TRUE(settled(2));
    settlePosted();
    EXPECT_EQ(listRequests().size(), 2u);
    EXPECT_EQ(m_list->model().rowCount(), 40);
    EXPECT_EQ(bar->value(), leftAt);

    m_server.clearRequests();
    // A new range starts over: one page, 20 rows, scrolled to the top.
    m_list->setRange(Range::all);
    ASSERT_TRUE(settled(1));
    settlePosted();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(listRequests().size(), 1u);
    EXPECT_EQ(m_list->model().rowCount(), 20);
}

// With a later page failed, the row saying so follows the last loaded row inside the list: the wheel,
// turned over the list through the window, brings that row wholly into sight, never under the notice,
// at every size of the window.
TEST_F(PurchasesScreenTest, WithALaterPageFailedTheWheelBringsTheLastLoadedRowWhollyIntoSight) {
    // Two pages; once `down` is set, later pages get no answer at all (dropped) rather than an
    // error.
    std::atomic<bool> down{false};
    m_server.on("GET", "/purchases", [&down](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        if (page > 1 && down)
            return FakeReply::json(200, Json::object()).dropped();
        return FakeReply::json(200, purchasePage("m", page, 2, 20));
    });
    openList();
    ASSERT_TRUE(settled(1));
    auto* notice = m_list->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
    ASSERT_NE(notice, nullptr);
    down = true;
    QListView* list = m_list->view();
    QScrollBar* bar = list->verticalScrollBar();
    // Windows whose list has room for a row and the notice together.
    for (const QSize size : {QSize(1280, 900), QSize(900, 620), QSize(1180, 680), QSize(600, 720)}) {
        SCOPED_TRACE(size.width());
        resize(size.width(), size.height());
        // Up to 100 wheel turns, stopping once the bar is at its maximum and the notice shows.
        // Each turn waits for the page it may have asked for.
        for (int turn = 0; turn < 100 && !(bar->value() == bar->maximum() && notice->isVisible()); ++turn) {
            testsupport::wheelThroughWindow(list->viewport(), -1);
            ASSERT_TRUE(waitUntil([this] { return !m_list->isLoading(); }));
        }
        ASSERT_TRUE(notice->isVisible());
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_EQ(m_list->model().rowCount(), 20);
        EXPECT_TRUE(testsupport::rowWhollyInSight(*list, 19))
            << "row " << testsupport::rowArea(*list, 19).y() << "+"
            << testsupport::rowArea(*list, 19).height() << " in a viewport of " << list->viewport()->height()
            << ", notice at " << notice->y();
        // The notice's top must not rise above row 19's bottom, so it never covers that row.
        EXPECT_GE(notice->y(), testsupport::rowArea(*list, 19).bottom());
        EXPECT_TRUE(list->viewport()->rect().contains(notice->geometry()));
    }
}

// A later page that fails says so under the rows, in the words of a failed first page, and "Try again"
// asks for it once more where the list stands. By itself it is asked for again only on the next scroll:
// a server that keeps failing must not receive the same request over and over while the list sits near
// its end (after an answer, the check for more and the list's new height are the events that would ask).
TEST_F(PurchasesScreenTest, AFailingLaterPageSaysSoAndIsAskedForAgainOnTryAgainOrTheNextScroll) {
    // Three pages; once `down` is set, later pages answer 503 with a message.
    std::atomic<bool> down{false};
    m_server.on("GET", "/purchases", [&down](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        if (page > 1 && down)
            return FakeReply::json(503, {{"message", "Down for upkeep"}});
        return FakeReply::json(200, purchasePage("m", page, 3, 20));
    });
    openList();
    ASSERT_TRUE(settled(1));
    auto* notice = m_list->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    down = true;
    m_server.clearRequests();
    QScrollBar* bar = m_list->view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(settled(1));
    settlePosted();
    // Counts after one round of posted events, then checks that a second round sends nothing. The
    // answer's own follow-up events must not retry the failed page.
    const int asked = m_list->requestCount();
    settlePosted();
    EXPECT_EQ(m_list->requestCount(), asked) << "asked again with no scroll";
    EXPECT_FALSE(m_list->isLoading());
    EXPECT_EQ(m_list->model().rowCount(), 20);
    ASSERT_TRUE(notice->isVisible());
    // The notice shows the fixed heading followed by the server's message.
    EXPECT_EQ(textsOn(notice),
              (QStringList{QStringLiteral("Couldn't reach Quillora"), QStringLiteral("Down for upkeep")}));

    // Try again asks for page 2 again; it fails again, so the notice stays.
    testsupport::clickThroughWindow(notice->findChild<QWidget*>(QStringLiteral("tryAgainButton")));
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(listRequests().back().queryValue("page"), std::optional<std::string>("2"));
    EXPECT_TRUE(notice->isVisible());

    // Moving 10 px back from the end is a user's scroll, so page 2 is asked for a third time. The
    // follow-up events then add no fourth request.
    bar->setValue(bar->maximum() - 10);
    ASSERT_TRUE(settled(3));
    settlePosted();
    EXPECT_EQ(listRequests().size(), 3u);
    EXPECT_EQ(listRequests().back().queryValue("page"), std::optional<std::string>("2"));

    // No answer at all: the offline words. Then the server is back, and the rows come.
    m_server.on("GET", "/purchases", FakeReply::json(200, Json::object()).dropped());
    testsupport::clickThroughWindow(notice->findChild<QWidget*>(QStringLiteral("tryAgainButton")));
    ASSERT_TRUE(settled(4));
    EXPECT_TRUE(textsOn(notice).contains(QStringLiteral("Accounts need internet")));
    down = false;
    // The server is back with all pages, so Try again brings page 2 (40 rows) and hides the
    // notice.
    m_server.on("GET", "/purchases", [](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        return FakeReply::json(200, purchasePage("m", page, 3, 20));
    });
    testsupport::clickThroughWindow(notice->findChild<QWidget*>(QStringLiteral("tryAgainButton")));
    ASSERT_TRUE(waitUntil([this] { return m_list->model().rowCount() == 40 && !m_list->isLoading(); }));
    EXPECT_FALSE(notice->isVisible());
}

// A failed first page shows offlineNotice with the server's message. The refresh button reloads,
// and once a page arrives the notice is no longer found under the list.
TEST_F(PurchasesScreenTest, AFailedFirstPageShowsTheNoticeAndTryAgainReloads) {
    std::atomic<int> status{0};
    m_server.on("GET", "/purchases", [&status](const RecordedRequest&) {
        return status == 0 ? FakeReply::json(503, {{"message", "Down for upkeep"}})
                           : FakeReply::json(200, purchasePage("ok", 1, 1, 1));
    });
    openList();
    ASSERT_TRUE(settled(1));
    auto* notice = m_list->findChild<QWidget*>(QStringLiteral("offlineNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(textsOn(notice).contains(QStringLiteral("Down for upkeep")));
    status = 1;
    testsupport::clickThroughWindow(m_list->findChild<QWidget*>(QStringLiteral("refreshPurchases")));
    ASSERT_TRUE(waitUntil([this] { return m_list->model().rowCount() == 1; }));
    EXPECT_EQ(m_list->findChild<QWidget*>(QStringLiteral("offlineNotice")), nullptr);
}

// The title and app bar use the supplier invoice number. The pill shows the 40000 paise
// outstanding as "₹400.00 to pay". Expiry 2027-09-30 reads "Exp 09/27", and only item 1, with 4
// returned, gets a returned line. Intra-state has no IGST row, and with money outstanding both the
// pay and return choices show.
TEST_F(PurchasesScreenTest, DetailShowsTheSupplierItemsAndTotals) {
    openDetail(purchaseJson("p-" + std::to_string(1)));
    EXPECT_EQ(m_detail->title(), QStringLiteral("KPD/2291"));
    EXPECT_EQ(m_detail->findChild<AppBar*>()->title(), QStringLiteral("KPD/2291"));
    EXPECT_EQ(m_detail->findChild<StatusPill*>(QStringLiteral("purchaseStatus"))->text(),
              QStringLiteral("₹400.00 to pay"));
    EXPECT_EQ(
        labels(QStringLiteral("itemBatchLine")),
        (QStringList{QStringLiteral("Batch KP0925 · Exp 09/27 · HSN 3004"), QStringLiteral("No batch no.")}));
    EXPECT_EQ(labels(QStringLiteral("itemQtyLine")),
              (QStringList{QStringLiteral("10 + 2 free × ₹45.50 · 5% off · GST 12% · 180 units"),
                           QStringLiteral("10 × ₹45.50 · GST 12%")}));
    EXPECT_EQ(labels(QStringLiteral("itemReturned")), QStringList{QStringLiteral("4 returned")});
    EXPECT_EQ(rowValue(QStringLiteral("Discount")), QStringLiteral("-₹22.75"));
    EXPECT_EQ(rowValue(QStringLiteral("CGST (input)")), QStringLiteral("₹53.24"));
    EXPECT_EQ(rowValue(QStringLiteral("IGST (input)")), QStringLiteral("(none)"));
    EXPECT_EQ(rowValue(QStringLiteral("Round off")), QStringLiteral("+₹0.27"));
    EXPECT_EQ(rowValue(QStringLiteral("Total")), QStringLiteral("₹994.00"));
    EXPECT_NE(m_detail->findChild<QWidget*>(QStringLiteral("paySupplier")), nullptr);
    EXPECT_NE(m_detail->findChild<QWidget*>(QStringLiteral("returnToSupplier")), nullptr);
    EXPECT_TRUE(m_detail->menuButton()->isVisible());

    // Paid, inter-state, everything returned apart from free goods, no round-off.
    Json paid = purchaseJson("p-" + std::to_string(2));
    paid["outstanding_paise"] = -100;
    paid["is_inter_state"] = true;
    paid["round_off_paise"] = 0;
    paid["items"][0]["returned_qty"] = 10;
    paid["items"][1]["returned_qty"] = 10;
    openDetail(paid);
    EXPECT_EQ(m_detail->findChild<StatusPill*>(QStringLiteral("purchaseStatus"))->text(),
              QStringLiteral("Paid"));
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("paySupplier")), nullptr);
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("returnToSupplier")), nullptr);
    EXPECT_EQ(rowValue(QStringLiteral("CGST (input)")), QStringLiteral("(none)"));
    EXPECT_EQ(rowValue(QStringLiteral("IGST (input)")), QStringLiteral("₹0.00"));
    EXPECT_EQ(rowValue(QStringLiteral("Round off")), QStringLiteral("(none)"));

    // The reason carries markup that must appear as literal text: the label is plain text and
    // shows it after "Cancelled: ". The total is struck out and the menu button is hidden.
    Json cancelled = purchaseJson("p-" + std::to_string(3));
    cancelled["status"] = "cancelled";
    cancelled["cancel_reason"] = "Entered twice <b>by mistake</b>";
    openDetail(cancelled);
    EXPECT_EQ(m_detail->findChild<StatusPill*>(QStringLiteral("purchaseStatus"))->text(),
              QStringLiteral("Cancelled"));
    auto* reason = m_detail->findChild<PlainLabel*>(QStringLiteral("cancelReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text(), QStringLiteral("Cancelled: Entered twice <b>by mistake</b>"));
    EXPECT_EQ(reason->textFormat(), Qt::PlainText);
    EXPECT_TRUE(m_detail->findChild<PlainLabel*>(QStringLiteral("purchaseTotal"))->font().strikeOut());
    EXPECT_FALSE(m_detail->menuButton()->isVisible());
    EXPECT_EQ(m_detail->findChild<QWidget*>(QStringLiteral("paySupplier")), nullptr);
}

// "Pay supplier" by the keys: the payment closed with Escape gives the focus back to it, and so does a
// saved payment once the purchase is read again (its "Pay supplier" made anew); with nothing left to
// pay, the purchase's first choice has it. Never the close button, which the next Enter would press.
TEST_F(PurchasesScreenTest, PaySupplierHasTheFocusAgainAfterThePaymentClosesOrIsSaved) {
    // The party answer lists this purchase as an open document of 40000 paise, so the payment
    // screen has a bill to pay.
    const std::string id = "p-" + std::to_string(5);
    const Json purchase = purchaseJson(id);
    m_server.on(
        "GET", "/parties/sup-" + id,
        FakeReply::json(
            200,
            {{"party", {{"id", "sup-" + id}, {"type", "supplier"}, {"name", "Kumar Pharma Distributors"}}},
             {"open_documents",
              {{{"type", "purchase"}, {"id", id}, {"number", "KPD/2291"}, {"outstanding_paise", 40000}}}}}));
    // The payment is saved with 201, echoing the request body back as the payment.
    m_server.on("POST", "/payments", [](const RecordedRequest& r) {
        return FakeReply::json(201, {{"payment", r.json()}});
    });
    openDetail(purchase);
    const auto focusName = [] {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string("none");
    };
    // Return goes to the window, so it acts on whatever has the focus: "Pay supplier" here.
    const auto openPayment = [this] {
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        return waitUntil([this] { return qobject_cast<PaymentScreen*>(topPage()) != nullptr; });
    };

    auto* pay = m_detail->findChild<QWidget*>(QStringLiteral("paySupplier"));
    ASSERT_NE(pay, nullptr);
    pay->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(openPayment());
    // Escape closes the payment without saving, and the focus must come back to the same "Pay
    // supplier" widget.
    QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return topPage() == m_detail; }));
    EXPECT_EQ(QApplication::focusWidget(), pay) << focusName();

    const struct {
        const char* name;
        qint64 outstandingPaise;
    } saves[] = {{"part paid", 10000}, {"all paid", 0}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.name);
        Json after = purchase;
        after["outstanding_paise"] = c.outstandingPaise;
        // Registered before the save, so the detail's re-read after the payment gets the new
        // outstanding.
        m_server.on("GET", "/purchases/" + id, FakeReply::json(200, Json{{"purchase", after}}));
        ASSERT_TRUE(openPayment());
        click(QStringLiteral("savePayment"));
        ASSERT_TRUE(waitUntil([&] {
            return topPage() == m_detail && m_detail->purchase()->outstandingPaise == c.outstandingPaise;
        }));
        ASSERT_TRUE(waitUntil([this] {
            return QApplication::focusWidget() && m_detail->isAncestorOf(QApplication::focusWidget());
        })) << focusName();
        QWidget* focused = QApplication::focusWidget();
        // Whatever gets the focus must not be one that FocusChoice::avoided rejects, for either
        // amount.
        EXPECT_FALSE(FocusChoice::avoided(focused)) << focusName();
        if (c.outstandingPaise > 0) {
            EXPECT_EQ(focused->objectName(), QStringLiteral("paySupplier"));
        }
        // Set for the next round: the purchase's "Pay supplier" has the focus, as after a Tab.
        if (auto* again = m_detail->findChild<QWidget*>(QStringLiteral("paySupplier")))
            again->setFocus(Qt::TabFocusReason);
    }
}

// "Return to supplier" by the keys, through a debit note made and then closed by Escape: the note took
// the return's place, and the focus is back on "Return to supplier" once the purchase is read again.
TEST_F(PurchasesScreenTest, AfterAReturnToTheSupplierTheFocusIsBackOnIt) {
    // After the return, the re-read purchase shows 5 returned on item 1 (it was 4). The return is
    // answered with a debit note built from the shared note fixture.
    const std::string id = "p-" + std::to_string(7);
    const Json purchase = purchaseJson(id);
    openDetail(purchase);
    Json after = purchase;
    after["items"][0]["returned_qty"] = 5;
    m_server.on("GET", "/purchases/" + id, FakeReply::json(200, Json{{"purchase", after}}));
    Json note = accountsfixtures::noteJson();
    note["kind"] = "debit_note";
    m_server.on("POST", "/purchase-returns", FakeReply::json(200, Json{{"purchase_return", note}}));
    // The key helper sends keys to the window, so the window must be active first.
    m_window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    ASSERT_NO_FATAL_FAILURE(testsupport::returnOneByTheKeys(
        m_detail->findChild<QWidget*>(QStringLiteral("returnToSupplier")), [this] { return topPage(); }));
    ASSERT_TRUE(waitUntil(
        [this] { return topPage() == m_detail && m_detail->purchase()->items.at(0).returnedQty == 5; }));
    QWidget* focused = testsupport::waitForTheKeys();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("returnToSupplier"));
    EXPECT_TRUE(FocusRing::shows(focused));
}

// Keep sends no cancel request and leaves no exchange open. A reason of only spaces sends a body
// with just the device id. The purchase is then read again as cancelled and the message bar says
// so.
TEST_F(PurchasesScreenTest, CancellingSendsOnlyTheDeviceForABlankReasonAndReloads) {
    const std::string id = "p-" + std::to_string(9);
    const Json purchase = purchaseJson(id);
    Json cancelled = purchase;
    cancelled["status"] = "cancelled";
    m_server.on("POST", "/purchases/" + id + "/cancel", FakeReply::json(200, Json{{"purchase", cancelled}}));
    openDetail(purchase);

    // Keep sends nothing.
    spawn(m_detail, m_detail->cancel());
    ASSERT_TRUE(waitUntil([this] { return topPage()->findChild<QWidget*>(QStringLiteral("keepPurchase")); }));
    click(QStringLiteral("keepPurchase"));
    ASSERT_TRUE(testsupport::waitForAnswer(
        [this] { return topPage()->findChild<QWidget*>(QStringLiteral("keepPurchase")) == nullptr; }));
    EXPECT_EQ(ApiClient::openExchanges(), 0);
    EXPECT_TRUE(m_server.requestsTo("POST", "/purchases/" + id + "/cancel").empty());

    spawn(m_detail, m_detail->cancel());
    ASSERT_TRUE(
        waitUntil([this] { return topPage()->findChild<QLineEdit*>(QStringLiteral("cancelReason")); }));
    auto* field = topPage()->findChild<QLineEdit*>(QStringLiteral("cancelReason"));
    // The reason field accepts at most 255 characters.
    EXPECT_EQ(field->maxLength(), 255);
    field->setText(QStringLiteral("   "));
    // The cancelled purchase is served for the re-read before confirming, so the reload sees
    // cancelled set to true.
    m_server.on("GET", "/purchases/" + id, FakeReply::json(200, Json{{"purchase", cancelled}}));
    click(QStringLiteral("confirmCancel"));
    ASSERT_TRUE(waitUntil([this] { return m_detail->purchase() && m_detail->purchase()->cancelled; }));
    const auto sent = m_server.requestsTo("POST", "/purchases/" + id + "/cancel");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Json::parse(sent.front().body).dump(), R"({"device_id":"dev-1"})");
    EXPECT_EQ(MessageBars::of(m_detail)->currentText(),
              QStringLiteral("Purchase cancelled. Its stock was taken out of inventory."));
}

// At the list's end with a later page failed, the notice stays whole in sight through a relayout: a
// window of another size, and the page failing once more, after "Try again", in other words. The list
// keeping it there is no scroll of the user's, so nothing more is asked for (the wheel is not turned
// here: a turn to the end would hide a list that slid away).
TEST_F(PurchasesScreenTest, AtTheEndAFailedPagesNoticeStaysWhollyInSightThroughARelayoutAndAsksForNothing) {
    // Page 1 succeeds and every later page answers 503. The first failure has a short message and
    // each later one a long message, so the notice grows after Try again.
    std::atomic<int> failures{0};
    m_server.on("GET", "/purchases", [&failures](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        if (page == 1)
            return FakeReply::json(200, purchasePage("m", page, 3, 20));
        const std::string message =
            ++failures == 1 ? "Down for upkeep"
                            : "Purchases are down for upkeep until this evening, so no further purchases can "
                              "be read now. Purchases already shown stay as they are, and supplier bills can "
                              "be recorded again once the service is back; nothing is lost meanwhile.";
        return FakeReply::json(503, {{"message", message}});
    });
    openList();
    // The window is made small before the first page arrives, so the list starts out at 900 × 620.
    resize(900, 620);
    ASSERT_TRUE(settled(1));
    auto* notice = m_list->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
    ASSERT_NE(notice, nullptr);
    QListView* list = m_list->view();
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([notice] { return notice->isVisible(); }));
    // The second request is page 2, which failed and showed the notice.
    ASSERT_TRUE(settled(2));
    settlePosted();
    const auto wholeInSight = [list, notice] {
        return testsupport::footerWhollyInSight(*list, *notice);
    };
    ASSERT_TRUE(wholeInSight());
    // The count of requests so far; neither a resize nor the kept position may add to it.
    const size_t asked = listRequests().size();

    for (const QSize size : {QSize(600, 560), QSize(1280, 900), QSize(700, 640)}) {
        SCOPED_TRACE(size.width());
        resize(size.width(), size.height());
        settlePosted();
        EXPECT_TRUE(wholeInSight()) << notice->y() << "+" << notice->height() << " in "
                                    << list->viewport()->height();
        EXPECT_EQ(listRequests().size(), asked);
    }

    // The notice's height before Try again, so the check below can show that the longer message
    // takes more lines and it is still wholly in sight.
    const int before = notice->height();
    testsupport::clickThroughWindow(notice->findChild<QWidget*>(QStringLiteral("tryAgainButton")));
    ASSERT_TRUE(settled(asked + 1));
    settlePosted();
    ASSERT_TRUE(textsOn(notice).join(u' ').contains(QStringLiteral("until this evening")));
    EXPECT_GT(notice->height(), before) << "the new words take more lines";
    EXPECT_TRUE(wholeInSight()) << notice->y() << "+" << notice->height() << " in "
                                << list->viewport()->height();
    // Exactly one more request, the Try again, and no exchange is left open.
    EXPECT_EQ(listRequests().size(), asked + 1);
    EXPECT_EQ(ApiClient::openExchanges(), 0);
}

// The list of purchases is a Tab stop between the last range and "Try again" of a failed later page: it
// comes in on a purchase in sight and rings it, the arrows move the ring and Enter or Space opens that
// purchase, as a click does. "Try again" keeps the focus when the page fails once more; when the page
// comes, the focus goes back to the list, on the first purchase it brought, and after a purchase closed
// (the list read anew) it rings a purchase in sight again.
TEST_F(PurchasesScreenTest, TheListIsATabStopThatRingsItsPurchaseAndTryAgainKeepsTheFocus) {
    // Two pages, with page 2 failing until `down` is cleared.
    std::atomic<bool> down{true};
    m_server.on("GET", "/purchases", [&down](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        if (page > 1 && down)
            return FakeReply::json(503, {{"message", "Down for upkeep"}});
        return FakeReply::json(200, purchasePage("m", page, 2, 20));
    });
    openList();
    ASSERT_TRUE(settled(1));
    auto* notice = m_list->findChild<QWidget*>(QStringLiteral("laterPageNotice"));
    ASSERT_NE(notice, nullptr);
    QListView* list = m_list->view();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_TRUE(waitUntil([notice] { return notice->isVisible(); }));
    ASSERT_TRUE(settled(2));
    QWidget* retry = notice->findChild<QWidget*>(QStringLiteral("tryAgainButton"));
    const auto key = [this](Qt::Key k) {
        QTest::keyClick(m_window->windowHandle(), k);
    };

    // The focus starts on the last range pill's target, as if reached by Tab, so the next Tab goes
    // to the list.
    m_list->findChild<PillChoice*>(QStringLiteral("range All"))->target()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    // Which row the list picks is not fixed here, only that it is in sight and ringed.
    const int first = list->currentIndex().row();
    EXPECT_TRUE(testsupport::rowWhollyInSight(*list, first)) << first;
    EXPECT_TRUE(testsupport::rowShowsRing(*list, first));
    key(Qt::Key_Up);
    EXPECT_EQ(list->currentIndex().row(), first - 1);
    EXPECT_TRUE(testsupport::rowShowsRing(*list, first - 1));
    EXPECT_FALSE(testsupport::rowShowsRing(*list, first));
    // The row moved up into sight with the list: a scroll of the user's, which asks again.
    ASSERT_TRUE(waitUntil([this] { return !m_list->isLoading(); }));

    // Tab moves on from the list to Try again, and the notice must still be wholly in sight.
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), retry);
    EXPECT_TRUE(testsupport::footerWhollyInSight(*list, *notice)) << "the row moved up took the list along";
    m_server.clearRequests();
    // Space presses Try again; the page fails again and the focus stays on the button.
    key(Qt::Key_Space);
    ASSERT_TRUE(settled(1));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), retry) << "the page failed again";

    down = false;
    // Page 2 now arrives: 40 rows. The focus goes to the list on row 20, the first row that page
    // brought.
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return m_list->model().rowCount() == 40 && !m_list->isLoading(); }));
    EXPECT_FALSE(notice->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentIndex().row(), 20);
    EXPECT_TRUE(testsupport::rowWhollyInSight(*list, 20));

    // Return and then Space each open the ringed purchase's detail. Popping it makes the list read
    // its first page again, and the focus must land back on the list.
    for (const Qt::Key opening : {Qt::Key_Return, Qt::Key_Space}) {
        ASSERT_TRUE(list->currentIndex().isValid());
        const int row = list->currentIndex().row();
        EXPECT_TRUE(testsupport::rowWhollyInSight(*list, row));
        EXPECT_TRUE(testsupport::rowShowsRing(*list, row));
        const std::string path = "/purchases/" + m_list->model().at(row).id.toStdString();
        m_server.clearRequests();
        key(opening);
        ASSERT_TRUE(
            waitUntil([this] { return topPage()->objectName() == QStringLiteral("purchaseDetailScreen"); }));
        ASSERT_TRUE(waitUntil([this, &path] { return !m_server.requestsTo("GET", path).empty(); }));
        m_nav->popRoute(topPage());
        ASSERT_TRUE(settled(1)) << "the list reads its first page again";
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), list) << "back on the list after the purchase closed";
    }
}

// Four pages gone through by End, Up twice, a purchase opened by Enter and closed by Escape: the list
// read anew comes back at its end with the keyboard on the purchase it stood on, ringed, and Up goes on
// from it.
TEST_F(PurchasesScreenTest, TheKeyboardsPurchaseComesBackOnTheLastPageAfterAPurchaseClosed) {
    // Four pages of 20 rows. settleAll loads all of them before the shared helper walks the keys,
    // and 4 × 20 = 80 rows are expected at the end.
    m_server.on("GET", "/purchases", [](const RecordedRequest& r) {
        const int page = std::stoi(r.queryValue("page").value_or("1"));
        return FakeReply::json(200, purchasePage("k", page, 4, 20));
    });
    openList();
    ASSERT_TRUE(settled(1));
    ASSERT_TRUE(settleAll());
    // The helper gets the navigator to close the purchase, settleAll to wait for the re-read, and
    // a row-to-id lookup to check that the same purchase comes back.
    testsupport::keyboardRowComesBackWithTheList(
        *m_list->view(), *m_nav, [this] { return settleAll(); },
        [this](int row) { return m_list->model().at(row).id; });
    EXPECT_EQ(m_list->model().rowCount(), 80);
}
