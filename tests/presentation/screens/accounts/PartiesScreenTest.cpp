// The parties screen: its loads, searches and filters, the totals over the listed parties, the notices,
// and the sub-pages it opens.
#include "AccountsFixture.h"

#include "../../RowKeysCheck.h"

#include "core/Inr.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/PartiesScreen.h"
#include "presentation/screens/accounts/PartyDetailScreen.h"
#include "presentation/screens/accounts/PartyFormScreen.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/widgets/StatCard.h"
#include "support/AwaitTask.h"
#include "support/TestSupport.h"
#include "support/WindowClicks.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <future>

namespace {

class PartiesScreenTest : public AccountsFixture {
protected:
    PartiesScreen* openParties(int width = 1280) {
        auto* screen = new PartiesScreen(m_services, m_timers.factory());
        m_screenClosing = openPage<bool>(screen, width, 900, 1200);
        return screen;
    }
    [[nodiscard]] QStringList names(const PartiesScreen& screen) const {
        QStringList out;
        for (const Party& p : screen.model().parties())
            out << p.name;
        return out;
    }
    void type(PartiesScreen& screen, const QString& text) {
        screen.searchField()->setFocus();
        QTest::keyClicks(screen.searchField(), text);
    }
    // Serves the listed parties, named and balanced as given.
    void serveParties(const std::vector<std::pair<QString, qint64>>& rows) {
        Json out = Json::array();
        int n = 0;
        for (const auto& [name, balance] : rows) {
            ++n;
            out.push_back(party(QStringLiteral("p-%1").arg(n), name, "customer", balance,
                                QStringLiteral("98220 0000%1").arg(n)));
        }
        m_server.on("GET", "/parties", FakeReply::json(200, partyPage(out)));
    }

    testsupport::ManualTimers m_timers;
    std::shared_ptr<Closing<bool>> m_screenClosing;
};

TEST_F(PartiesScreenTest, LoadsOnceShownTotalsTheListedPartiesAndShowsTiles) {
    serveParties({{QStringLiteral("Meena Rao"), 150050},
                  {QStringLiteral("Kumar Pharma"), -1840000},
                  {QStringLiteral("Anand Kumar"), 0},
                  {QStringLiteral("Sai Clinic"), 125000}});
    PartiesScreen* screen = openParties();
    QAbstractItemModelTester tester(const_cast<PartyListModel*>(&screen->model()));
    ASSERT_TRUE(waitUntil([&] { return screen->model().rowCount() == 4 && !screen->isLoading(); }));
    const auto asked = m_server.requestsTo("GET", "/parties");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("per_page"), "200");
    EXPECT_EQ(asked[0].queryValue("page"), "1");
    EXPECT_FALSE(asked[0].queryValue("type"));
    EXPECT_FALSE(asked[0].queryValue("q"));
    EXPECT_EQ(screen->toCollectPaise(), 275050);
    EXPECT_EQ(screen->toPayPaise(), 1840000);
    EXPECT_EQ(screen->findChild<StatCard*>(QStringLiteral("toCollect"))->value(), Inr::format(275050));
    EXPECT_EQ(screen->findChild<StatCard*>(QStringLiteral("toPay"))->value(), Inr::format(1840000));
    EXPECT_EQ(screen->model().data(screen->model().index(0), PartyListModel::TypeLineRole).toString(),
              QStringLiteral("Customer · 98220 00001"));
    EXPECT_TRUE(screen->view()->isVisible());

    // A search that matches nothing: zero totals and the empty notice.
    m_server.on("GET", "/parties", FakeReply::json(200, partyPage(Json::array())));
    screen->setFilter(PartiesScreen::Filter::suppliers);
    ASSERT_TRUE(waitUntil([&] { return screen->model().rowCount() == 0 && !screen->isLoading(); }));
    EXPECT_EQ(m_server.requestsTo("GET", "/parties").back().queryValue("type"), "supplier");
    EXPECT_EQ(screen->findChild<StatCard*>(QStringLiteral("toCollect"))->value(), QStringLiteral("₹0.00"));
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("partiesEmpty"))->isVisible());
    EXPECT_TRUE(texts().contains(QStringLiteral("No parties yet")));
}

TEST_F(PartiesScreenTest, OneRequestPerTypingBurstAndOnlyTheLatestAnswerApplies) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const std::string older = QStringLiteral("me").toStdString();
    m_server.on("GET", "/parties", [&](const RecordedRequest& r) {
        const std::string q = r.queryValue("q").value_or("");
        if (q == older)
            released.wait_for(std::chrono::seconds(5));
        Json rows = Json::array();
        rows.push_back(party(QStringLiteral("p-1"), QString::fromStdString("Result for " + q)));
        return FakeReply::json(200, partyPage(rows));
    });
    PartiesScreen* screen = openParties();
    ASSERT_TRUE(waitUntil([&] { return screen->model().rowCount() == 1 && !screen->isLoading(); }));
    type(*screen, QStringLiteral("me"));
    EXPECT_EQ(m_server.requestsTo("GET", "/parties").size(), 1u) << "nothing while typing";
    ASSERT_TRUE(m_timers.at(0).fire());
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("GET", "/parties").size() == 2u; }));
    type(*screen, QStringLiteral("ena"));
    EXPECT_EQ(m_timers.at(0).starts(), 5) << "each keystroke restarts the pause";
    ASSERT_TRUE(m_timers.at(0).fire());
    ASSERT_TRUE(waitUntil([&] { return names(*screen) == QStringList{QStringLiteral("Result for meena")}; }));
    EXPECT_EQ(m_server.requestsTo("GET", "/parties").size(), 3u);
    release.set_value();
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    ASSERT_TRUE(testsupport::answerOpenRequests());
    EXPECT_EQ(names(*screen), QStringList{QStringLiteral("Result for meena")})
        << "the older answer is dropped";

    // The clear button loads at once, without the search.
    const size_t before = m_server.requestsTo("GET", "/parties").size();
    screen->clearSearch();
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("GET", "/parties").size() == before + 1; }));
    EXPECT_FALSE(m_server.requestsTo("GET", "/parties").back().queryValue("q"));
}

TEST_F(PartiesScreenTest, NoticesForOfflineAndSignedOutThenTryAgain) {
    std::unique_ptr<Outage> out = outage();
    m_services.accounting = out->api.get();
    out->down();
    PartiesScreen* screen = openParties(600);
    ASSERT_TRUE(waitUntil([&] { return screen->failure().has_value(); }));
    EXPECT_EQ(screen->failure()->status, 0);
    EXPECT_TRUE(texts().contains(QStringLiteral("Accounts need internet")));
    out->up();
    out->server->on("GET", "/parties",
                    FakeReply::json(200, partyPage(Json::array(
                                             {party(QStringLiteral("p-1"), QStringLiteral("Meena"))}))));
    auto* notice = screen->findChild<AccountsOfflineNotice*>();
    ASSERT_NE(notice, nullptr);
    click(QStringLiteral("tryAgainButton"));
    ASSERT_TRUE(waitUntil([&] { return !screen->failure() && screen->model().rowCount() == 1; }));
    m_services.accounting = m_accounting.get();

    signIn(false);
    testsupport::awaitTask(screen->load());
    ASSERT_TRUE(screen->failure().has_value());
    EXPECT_EQ(screen->failure()->status, 401);
    EXPECT_EQ(screen->failure()->message, QStringLiteral("Please log in again."));
    EXPECT_TRUE(texts().contains(QStringLiteral("Please log in again.")));
}

TEST_F(PartiesScreenTest, SubPagesReloadTheListWhenTheyCloseWhateverTheyReturn) {
    serveParties({{QStringLiteral("Meena Rao"), 150050}});
    m_server.onMatch("GET", "/parties/.*",
                     [](const RecordedRequest&) { return FakeReply::json(500, Json::object()); });
    PartiesScreen* screen = openParties();
    ASSERT_TRUE(waitUntil([&] { return screen->model().rowCount() == 1 && !screen->isLoading(); }));

    // A tile opens the party's page 960 wide; closing it loads the list again.
    QListView* view = screen->view();
    testsupport::clickThroughWindow(view->viewport(), Qt::LeftButton,
                                    view->visualRect(view->model()->index(0, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyDetailScreen*>(topPage()) != nullptr; }));
    EXPECT_EQ(qobject_cast<PartyDetailScreen*>(topPage())->partyId(), QStringLiteral("p-1"));
    m_nav->maybePop();
    ASSERT_TRUE(waitUntil(
        [&] { return m_server.requestsTo("GET", "/parties").size() == 2u && !screen->isLoading(); }));

    // "Add party" under the Suppliers pill opens a supplier form; leaving it unsaved still reloads.
    screen->setFilter(PartiesScreen::Filter::suppliers);
    ASSERT_TRUE(waitUntil(
        [&] { return m_server.requestsTo("GET", "/parties").size() == 3u && !screen->isLoading(); }));
    click(QStringLiteral("addParty"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyFormScreen*>(topPage()) != nullptr; }));
    EXPECT_EQ(qobject_cast<PartyFormScreen*>(topPage())->type(), PartyType::Supplier);
    m_nav->maybePop();
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("GET", "/parties").size() == 4u; }));
}

} // namespace

// The parties' tiles go by the keyboard as by the mouse at both widths: Tab comes in on a tile in sight
// and rings it, Down moves it, Enter and Space open the party a click opens, a held Enter once; the list
// read again as the party closes keeps the tile.
TEST_F(PartiesScreenTest, TheTilesRingTheirRowAndOpenThePartyByTheKeys) {
    serveParties({{QStringLiteral("Meena Rao"), 150050},
                  {QStringLiteral("Kumar Pharma"), -1840000},
                  {QStringLiteral("Anand Kumar"), 0},
                  {QStringLiteral("Sai Clinic"), 125000}});
    const auto party = [](const QWidget* page) {
        const auto* detail = qobject_cast<const PartyDetailScreen*>(page);
        return detail ? detail->partyId() : QString();
    };
    for (const int width : {480, 1280}) {
        SCOPED_TRACE(width);
        PartiesScreen* screen = openParties(width);
        ASSERT_TRUE(waitUntil([&] { return screen->model().rowCount() == 4 && !screen->isLoading(); }));
        const auto settle = [&] {
            QApplication::processEvents();
            ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
            QApplication::processEvents();
        };
        testsupport::goThroughRowsByKeys(*screen->view(), *m_nav, settle, party);
        m_nav->popRoute(screen);
        QApplication::processEvents();
    }
}
