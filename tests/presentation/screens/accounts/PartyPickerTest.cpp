// The party picker: its loads and searches, the rows and notices it shows, and adding a party from it.
#include "AccountsFixture.h"

#include "../../RowKeysCheck.h"
#include "presentation/screens/accounts/AccountsOfflineNotice.h"
#include "presentation/screens/accounts/PartyFormScreen.h"
#include "presentation/screens/accounts/PartyPicker.h"
#include "presentation/screens/accounts/PartyRows.h"
#include "presentation/widgets/LabeledField.h"
#include "presentation/widgets/PlainLabel.h"
#include "support/AwaitTask.h"
#include "support/WindowClicks.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QWindow>

#include <future>

using testsupport::clickThroughWindow;

namespace {

// Opens the picker through pickParty on the fixture's window, then reads its model, its list and
// the search field.
class PartyPickerTest : public AccountsFixture {
protected:
    // Opens the picker the way the invoice review does, and follows what pickParty completes with.
    std::shared_ptr<Closing<Party>> pick(bool supplier, std::optional<QString> name = std::nullopt,
                                         std::optional<QString> phone = std::nullopt,
                                         std::optional<QString> gstin = std::nullopt, int width = 1280,
                                         int height = 900, AccountingApi* api = nullptr) {
        // The window size decides the sheet's height, which is four-fifths of the window, as the
        // row test checks.
        resize(width, height);
        m_window->show();
        auto closing = std::make_shared<Closing<Party>>();
        // A coroutine that awaits pickParty and records the result in the shared Closing. done is
        // set only after the await returns, so value is final once done is true. Everything is
        // taken by value so it outlives pick.
        const auto run = [](QWidget* context, AppServices* services, AccountingApi* client,
                            std::optional<QString> startGstin, std::optional<QString> startName,
                            bool suppliers, std::optional<QString> startPhone,
                            std::shared_ptr<Closing<Party>> out) -> QCoro::Task<> {
            out->value = co_await pickParty(context, *services, client, std::move(startGstin),
                                            std::move(startName), suppliers, std::move(startPhone));
            out->done = true;
        };
        // The coroutine is spawned on the current top page, which also serves as the picker's
        // context.
        QWidget* first = m_nav->topPage();
        spawn(first, run(first, &m_services, api ? api : m_accounting.get(), std::move(gstin),
                         std::move(name), supplier, std::move(phone), closing));
        // pick returns only once a PartyPicker is the top page, so the tests can use picker()
        // straight away.
        EXPECT_TRUE(waitUntil([&] { return picker() != nullptr; }));
        return closing;
    }

    // Null unless the top page is a PartyPicker.
    [[nodiscard]] PartyPicker* picker() const { return qobject_cast<PartyPicker*>(topPage()); }
    [[nodiscard]] QStringList rowNames() const {
        QStringList out;
        for (const Party& p : picker()->model().parties())
            out << p.name;
        return out;
    }
    void search(const QString& text) {
        picker()->searchField()->setFocus();
        // keyClicks appends to whatever is already in the field.
        QTest::keyClicks(picker()->searchField(), text);
    }
    // The search pause of the picker opened last ends.
    void pause() { ASSERT_TRUE(m_pickerTimers.at(m_pickerTimers.count() - 1).fire()); }
};

TEST_F(PartyPickerTest, LoadsAtOnceSearchesOncePerBurstAndAppliesOnlyTheLatestAnswer) {
    const std::string meena = QStringLiteral("Meena Rao").toStdString();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The "ku" search blocks until released, so it is answered after a later search. An empty
    // query and "ku" return Meena and Kumar; "kumar-none" returns nothing; any other query returns
    // only Kumar.
    m_server.on("GET", "/parties", [&](const RecordedRequest& r) {
        const std::string q = r.queryValue("q").value_or("");
        if (q == "ku")
            released.wait_for(std::chrono::seconds(5)); // an older search, answered last
        Json rows = Json::array();
        if (q.empty() || q == "ku")
            rows.push_back(party(QStringLiteral("p-1"), QString::fromStdString(meena), "customer", 150050,
                                 QStringLiteral("98220 12345")));
        if (q != "kumar-none")
            rows.push_back(party(QStringLiteral("p-2"), QStringLiteral("Kumar Traders"), "customer", -2500,
                                 {}, validGstin(QStringLiteral("27AAPFU0939F1Z"))));
        return FakeReply::json(200, partyPage(rows));
    });
    pick(false);
    // QAbstractItemModelTester checks that the model's signals and counts stay consistent while
    // its rows change.
    QAbstractItemModelTester tester(const_cast<PartyListModel*>(&picker()->model()));
    ASSERT_TRUE(waitUntil([&] { return picker()->model().rowCount() == 2; }));
    auto asked = m_server.requestsTo("GET", "/parties");
    ASSERT_EQ(asked.size(), 1u) << "one load as the sheet opens";
    EXPECT_EQ(asked[0].queryValue("type"), "customer");
    EXPECT_EQ(asked[0].queryValue("per_page"), "100");
    EXPECT_EQ(asked[0].queryValue("page"), "1");
    // The first load is sent without a q.
    EXPECT_FALSE(asked[0].queryValue("q"));
    // The detail line shows the phone when there is one, otherwise the GSTIN.
    EXPECT_EQ(picker()->model().data(picker()->model().index(0), PartyListModel::DetailRole).toString(),
              QStringLiteral("98220 12345"));
    EXPECT_EQ(picker()->model().data(picker()->model().index(1), PartyListModel::DetailRole).toString(),
              validGstin(QStringLiteral("27AAPFU0939F1Z")));

    // An older load still on its way when a later one is answered is dropped.
    search(QStringLiteral("ku"));
    // load() is called directly, so the "ku" request goes out without waiting for the pause. It
    // then stays blocked in the handler.
    QCoro::Task<> older = picker()->load();
    ASSERT_TRUE(waitUntil([&] { return m_server.requestsTo("GET", "/parties").size() == 2u; }));
    // Typing "m" makes the text "kum", which is sent only once the pause fires.
    search(QStringLiteral("m"));
    EXPECT_EQ(m_server.requestsTo("GET", "/parties").size(), 2u) << "nothing while typing";
    pause();
    ASSERT_TRUE(waitUntil([&] { return rowNames() == QStringList{QStringLiteral("Kumar Traders")}; }));
    EXPECT_EQ(m_server.requestsTo("GET", "/parties").back().queryValue("q"), "kum");
    // The older "ku" answer, with two rows, arrives after "kum" was applied, and it must not
    // replace the single row.
    release.set_value();
    testsupport::awaitTask(std::move(older));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Kumar Traders")});

    // A burst of typing is one request after the pause.
    picker()->searchField()->clear();
    search(QStringLiteral("kumar-none"));
    const size_t before = m_server.requestsTo("GET", "/parties").size();
    pause();
    ASSERT_TRUE(waitUntil([&] { return picker()->model().rowCount() == 0 && !picker()->isLoading(); }));
    EXPECT_EQ(m_server.requestsTo("GET", "/parties").size(), before + 1);
    auto* empty = picker()->findChild<PlainLabel*>(QStringLiteral("pickerEmpty"));
    // An empty result shows a notice named for the kind of party being picked.
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No customers found."));
}

TEST_F(PartyPickerTest, ARowTappedIsTheChoiceAndTheSheetStopsAtFourFifthsOfTheWindow) {
    Json rows = Json::array();
    // Forty suppliers s-0 to s-39, each with a balance of i × 1000 paise.
    for (int i = 0; i < 40; ++i)
        rows.push_back(party(QStringLiteral("s-") + QString::number(i), QStringLiteral("Supplier %1").arg(i),
                             "supplier", i * 1000));
    m_server.on("GET", "/parties", FakeReply::json(200, partyPage(rows)));
    auto closing = pick(true, {}, {}, {}, 600, 900);
    ASSERT_TRUE(waitUntil([&] { return picker()->model().rowCount() == 40; }));
    EXPECT_EQ(m_server.requestsTo("GET", "/parties").front().queryValue("type"), "supplier");
    EXPECT_EQ(picker()->findChild<PlainLabel*>(QStringLiteral("pickerTitle"))->text(),
              QStringLiteral("Choose supplier"));
    // A window 900 tall gives a 720 sheet, four-fifths of it; at 500 tall the sheet is 400 and
    // still ends inside the window.
    EXPECT_EQ(picker()->parentWidget()->height(), 720);
    resize(1280, 500);
    EXPECT_EQ(picker()->parentWidget()->height(), 400);
    EXPECT_LE(picker()->parentWidget()->geometry().bottom(), m_nav->height());

    QListView* list = picker()->list();
    // Clicks the centre of row 2, so the choice is "s-2" with a balance of 2 × 1000 = 2000.
    clickThroughWindow(list->viewport(), Qt::LeftButton,
                       list->visualRect(list->model()->index(2, 0)).center());
    ASSERT_TRUE(waitUntil([&] { return closing->done; }));
    ASSERT_TRUE(closing->value);
    EXPECT_EQ(closing->value->id, QStringLiteral("s-2"));
    EXPECT_EQ(closing->value->balancePaise, 2000);
}

// "Choose customer" and "Choose supplier": Down in the search goes onto the first party, ringed, over
// "Add new"; the arrows go on through the list, and Up from the first party goes back to the search.
// Enter then chooses the party the keys are on.
TEST_F(PartyPickerTest, DownGoesFromTheSearchIntoThePartiesAndUpFromTheFirstComesBack) {
    Json rows = Json::array();
    for (int i = 0; i < 3; ++i)
        rows.push_back(party(QStringLiteral("c-") + QString::number(i), QStringLiteral("Party %1").arg(i),
                             "customer", 0));
    m_server.on("GET", "/parties", FakeReply::json(200, partyPage(rows)));
    for (const bool supplier : {false, true}) {
        SCOPED_TRACE(supplier ? "suppliers" : "customers");
        auto closing = pick(supplier);
        ASSERT_TRUE(waitUntil([&] { return picker()->model().rowCount() == 3; }));
        // The keys are sent to the window, so the window has to be active first.
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        QWindow* window = m_window->windowHandle();
        QListView* list = picker()->list();
        // The pause is never fired, so the list keeps the three rows of the first load.
        search(QStringLiteral("Par"));
        QTest::keyClick(window, Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), list);
        EXPECT_EQ(list->currentIndex().row(), 0);
        EXPECT_TRUE(testsupport::rowShowsRing(*list, 0));
        QTest::keyClick(window, Qt::Key_Down);
        EXPECT_EQ(list->currentIndex().row(), 1);
        // Two Ups: the first goes from row 1 to row 0, the second from the first row back to the
        // search, which keeps its text.
        QTest::keyClick(window, Qt::Key_Up);
        QTest::keyClick(window, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), picker()->searchField());
        EXPECT_EQ(picker()->searchField()->text(), QStringLiteral("Par"));
        // Down twice lands on row 1, so Return chooses "c-1".
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return closing->done; }));
        ASSERT_TRUE(closing->value);
        EXPECT_EQ(closing->value->id, QStringLiteral("c-1"));
    }
}

TEST_F(PartyPickerTest, FailuresShowTheAccountsNoticeAndTryAgainBringsTheList) {
    const std::unique_ptr<Outage> net = outage();
    net->down();
    pick(true, {}, {}, {}, 1280, 900, net->api.get());
    // With the net down, the picker shows the offline notice, and "Add new" stays visible and can
    // still be pressed.
    ASSERT_TRUE(waitUntil([&] { return picker()->findChild<AccountsOfflineNotice*>() != nullptr; }));
    auto* notice = picker()->findChild<AccountsOfflineNotice*>();
    EXPECT_EQ(notice->title()->text(), QStringLiteral("Accounts need internet"));
    EXPECT_TRUE(picker()->findChild<QWidget*>(QStringLiteral("addNewParty"))->isVisible());
    EXPECT_TRUE(testsupport::pressReaches(picker()->findChild<QWidget*>(QStringLiteral("addNewParty"))));

    net->up();
    // With the net back, a 500 answer shows the server's message under another title.
    net->server->on("GET", "/parties",
                    FakeReply::json(500, {{"message", "The accounts service is resting."}}));
    clickThroughWindow(notice->retryButton());
    ASSERT_TRUE(waitUntil([&] {
        auto* n = picker()->findChild<AccountsOfflineNotice*>();
        return n && n->title()->text() == QStringLiteral("Couldn't reach Quillora");
    }));
    EXPECT_EQ(picker()->findChild<AccountsOfflineNotice*>()->text()->text(),
              QStringLiteral("The accounts service is resting."));

    net->server->on(
        "GET", "/parties",
        FakeReply::json(200, partyPage(Json::array({party(QStringLiteral("s-1"), QStringLiteral("Apex"))}))));
    clickThroughWindow(picker()->findChild<AccountsOfflineNotice*>()->retryButton());
    ASSERT_TRUE(waitUntil([&] { return picker()->list()->isVisible(); }));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Apex")});
    // Two requests reached the server, the 500 and the success; the attempt made while the net was
    // down never did.
    EXPECT_EQ(net->server->requestsTo("GET", "/parties").size(), 2u);
}

TEST_F(PartyPickerTest, WithoutASignInNothingIsAskedAndTheProgressStays) {
    m_server.on("GET", "/parties", FakeReply::json(200, partyPage(Json::array())));
    // With no session, neither opening the picker nor a search sends a request, and the progress
    // indicator stays shown.
    signIn(false);
    pick(false);
    QApplication::processEvents();
    EXPECT_TRUE(m_server.requestsTo("GET", "/parties").empty());
    EXPECT_TRUE(picker()->findChild<QWidget*>(QStringLiteral("pickerProgress"))->isVisible());
    search(QStringLiteral("asha"));
    pause();
    EXPECT_TRUE(m_server.requestsTo("GET", "/parties").empty());
}

TEST_F(PartyPickerTest, AddNewFillsTheFormFromTheSearchOrTheOpenerAndASavedPartyIsTheChoice) {
    m_server.on("GET", "/parties", FakeReply::json(200, partyPage(Json::array())));
    // The server echoes the posted party with a zero balance.
    m_server.on("POST", "/parties", [](const RecordedRequest& r) {
        Json saved = r.json();
        saved["balance_paise"] = 0;
        return FakeReply::json(201, {{"party", saved}});
    });
    const QString gstin = validGstin(QStringLiteral("29AAPFU0939F1Z"));
    const struct {
        bool supplier;
        const char* search;
        const char* name;
        const char* phone;
        PartyType type;
    } cases[] = {
        {false, " 98220 12-345 ", "Ravi Kumar", "98220 12345", PartyType::Customer},
        {true, "  Apex Pharma  ", "Apex Pharma", "", PartyType::Supplier},
        {true, "", "Ravi Kumar", "", PartyType::Supplier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        auto closing = c.supplier
                           ? pick(true, QStringLiteral("Ravi Kumar"), std::nullopt, gstin)
                           : pick(false, QStringLiteral("Ravi Kumar"), QStringLiteral("98220 12345"), gstin);
        search(QString::fromUtf8(c.search));
        click(QStringLiteral("addNewParty"));
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyFormScreen*>(topPage()) != nullptr; }));
        auto* form = qobject_cast<PartyFormScreen*>(topPage());
        EXPECT_EQ(form->type(), c.type);
        EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("partyName"))->text(),
                  QString::fromUtf8(c.name));
        EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("partyPhone"))->text(),
                  QString::fromUtf8(c.phone));
        EXPECT_EQ(form->gstinValue(), gstin);
        // Only the first case leaves the form and comes back, checking that the picker keeps its
        // untrimmed search text and has not completed.
        if (c.search[0] == ' ' && !c.supplier) {
            // Leaving the form keeps the sheet as it was.
            m_nav->maybePop();
            ASSERT_TRUE(waitUntil([&] { return picker() != nullptr; }));
            EXPECT_EQ(picker()->searchField()->text(), QString::fromUtf8(c.search));
            EXPECT_FALSE(closing->done);
            click(QStringLiteral("addNewParty"));
            ASSERT_TRUE(waitUntil([&] { return qobject_cast<PartyFormScreen*>(topPage()) != nullptr; }));
        }
        // Saving makes the saved party the picker's choice and closes both the form and the sheet.
        click(QStringLiteral("saveParty"));
        ASSERT_TRUE(waitUntil([&] { return closing->done; }));
        ASSERT_TRUE(closing->value);
        EXPECT_EQ(closing->value->name, QString::fromUtf8(c.name));
        EXPECT_EQ(closing->value->type, c.type);
        EXPECT_EQ(topPage()->objectName(), QStringLiteral("firstPage")) << "the form and the sheet closed";
    }
}

} // namespace
