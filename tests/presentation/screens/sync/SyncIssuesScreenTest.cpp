/*
 * Checks how sync issues are shown and resolved. The SyncIssueCard tests build cards straight from
 * hand-made issues and read their title, reason, comparison grid and buttons. The screen tests use
 * the shell fixture to make real issues, by letting the fake server refuse one push, then click
 * through the window and wait for the engine to drop cards. Every helper finds widgets by object
 * name, so renaming an objectName in the screens breaks these tests.
 */
#include "../shell/ShellFixture.h"
#include "SyncIssueOf.h"

#include "presentation/screens/home/HomeScreen.h"
#include "presentation/screens/shell/MainShell.h"
#include "presentation/screens/sync/SyncIssueCard.h"
#include "presentation/screens/sync/SyncIssuesScreen.h"
#include "presentation/widgets/MessageBars.h"
#include "presentation/widgets/SyncBadge.h"
#include "presentation/widgets/TapTarget.h"
#include "theme/AppTheme.h"

#include "support/QtPrinters.h"
#include "support/WindowClicks.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Button texts come in the order findChildren gives them, so the expected lists also fix the order
// of the buttons.
QStringList buttonsOf(const QWidget* card) {
    QStringList out;
    for (const QPushButton* b : card->findChildren<QPushButton*>())
        out << b->text();
    return out;
}

QString text(const QWidget* root, const char* name) {
    const auto* label = root->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// The comparison table as "label|yours|theirs" lines, header first.
QStringList comparison(const QWidget* card) {
    // A card without a comparison gives an empty list, which the refused-delete test relies on.
    const QWidget* table = card->findChild<QWidget*>(QStringLiteral("issueComparison"));
    if (!table)
        return {};
    // The table is read as a three-column grid of label, yours and theirs. An empty cell becomes
    // an empty string, which is why the header row reads "|Yours|Now in shop".
    const auto* grid = static_cast<const QGridLayout*>(table->layout());
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c) {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            cells << (item ? static_cast<QLabel*>(item->widget())->text() : QString());
        }
        out << cells.join('|');
    }
    return out;
}

} // namespace

// The MRP values in paise are shown in rupees: 4250 as ₹42.50 and 4500 as ₹45. The name the shop's
// row lacks shows as "—". A conflict's reason is drawn in the warning colour.
TEST(SyncIssueCardTest, ConflictOnABatch) {
    SyncIssue issue = issueOf("batches", "upsert", "conflict", "version_mismatch");
    issue.data = Json::parse(R"({"product_id":"p1","name":"Dolo 650","mrp_paise":4250,"batch_no":"DL22"})");
    issue.serverRow = Json::parse(R"({"id":"b1","batch_no":"DL22","mrp_paise":4500,"deleted_at":null})");
    // The first callback is the one the dismiss button calls, as the refused-delete test counts.
    // This test needs neither.
    SyncIssueCard card(
        issue, [] {}, [] {});
    EXPECT_EQ(text(&card, "issueTitle"), QStringLiteral("Batch · Dolo 650"));
    EXPECT_EQ(text(&card, "issueReason"), QStringLiteral("Changed on another device first"));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("issueReason"))->palette().color(QPalette::WindowText),
              AppTheme::warning);
    EXPECT_EQ(comparison(&card),
              (QStringList{"|Yours|Now in shop", "Name|Dolo 650|—", "MRP|₹42.50|₹45", "Batch|DL22|DL22"}));
    EXPECT_EQ(buttonsOf(&card), (QStringList{"Use theirs", "Keep mine"}));
}

// A conflict whose shop row was deleted leaves nothing to keep, so only "Use theirs" is offered.
TEST(SyncIssueCardTest, ServerDeletedConflictOffersOnlyUseTheirs) {
    SyncIssue issue = issueOf("products", "upsert", "conflict", "deleted");
    issue.data = {{"name", "Crocin"}};
    issue.serverRow = Json{{"name", "Crocin"}, {"deleted_at", "2024-03-01T10:00:00Z"}};
    SyncIssueCard card(
        issue, [] {}, [] {});
    EXPECT_EQ(text(&card, "issueTitle"), QStringLiteral("Medicine · Crocin"));
    EXPECT_EQ(buttonsOf(&card), QStringList{"Use theirs"});
}

TEST(SyncIssueCardTest, RefusedDeleteAndRefusedMovement) {
    // A refused delete carries no data, so the title has no name, there is no comparison, and the
    // reason is drawn in the danger colour. Clicking dismiss calls the first callback exactly
    // once.
    SyncIssue refusedDelete = issueOf("batches", "delete", "rejected", "deleted");
    int dismissed = 0;
    SyncIssueCard card(
        refusedDelete, [&] { ++dismissed; }, [] {});
    EXPECT_EQ(text(&card, "issueTitle"), QStringLiteral("Batch"));
    EXPECT_EQ(text(&card, "issueReason"), QStringLiteral("Your delete: Deleted on another device"));
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("issueReason"))->palette().color(QPalette::WindowText),
              AppTheme::danger);
    EXPECT_EQ(buttonsOf(&card), QStringList{"Dismiss"});
    EXPECT_TRUE(comparison(&card).isEmpty());
    card.findChild<QPushButton*>(QStringLiteral("dismissButton"))->click();
    EXPECT_EQ(dismissed, 1);

    // A refused stock change shows its delta in a label of its own, along with a reason for the
    // missing batch.
    SyncIssue movement = issueOf("stock_movements", "upsert", "rejected", "batch_not_found");
    movement.data = {{"batch_id", "b1"}, {"delta_units", -4}};
    SyncIssueCard movementCard(
        movement, [] {}, [] {});
    EXPECT_EQ(text(&movementCard, "issueTitle"), QStringLiteral("Stock change"));
    EXPECT_EQ(text(&movementCard, "issueStockChange"), QStringLiteral("Stock change: -4"));
    EXPECT_EQ(text(&movementCard, "issueReason"), QStringLiteral("Its batch no longer exists"));
}

// A stock change the server found in conflict can be taken back ("Use theirs") or sent again.
TEST(SyncIssueCardTest, ConflictOnAStockChange) {
    // A stock change in conflict compares only its delta: -4 here against -2 in the shop.
    SyncIssue issue = issueOf("stock_movements", "upsert", "conflict", "version_mismatch");
    issue.data = {{"batch_id", "b1"}, {"delta_units", -4}, {"reason", "sale"}};
    issue.serverRow = Json{{"id", "m1"}, {"delta_units", -2}};
    SyncIssueCard card(
        issue, [] {}, [] {});
    EXPECT_EQ(text(&card, "issueTitle"), QStringLiteral("Stock change"));
    EXPECT_EQ(comparison(&card), (QStringList{"|Yours|Now in shop", "Stock change|-4|-2"}));
    EXPECT_EQ(buttonsOf(&card), (QStringList{"Use theirs", "Keep mine"}));
}

class SyncIssuesScreenTest : public ShellFixture {
protected:
    // Two refused changes: the product is in conflict, the batch rejected.
    void makeTwoIssues() {
        // The fixture stores each batch as its own new product, so the next push carries a product
        // and a batch.
        store({medicine(QStringLiteral("Dolo 650"), 8, m_clock.today().addYears(1))});
        // Replaces the push answer. The product's conflict row carries edit_version 4, which the
        // keep-mine test later expects as the resent base_version.
        m_server.on("POST", "/sync/push", [](const RecordedRequest& r) {
            Json results = Json::array();
            const Json body = r.json();
            for (const Json& m : body["mutations"]) {
                if (m["table"] == "products")
                    results.push_back({{"status", "conflict"},
                                       {"reason", "version_mismatch"},
                                       {"row",
                                        {{"id", m["id"]},
                                         {"name", "Dolo-650"},
                                         {"manufacturer", "Micro Labs Ltd"},
                                         {"edit_version", 4}}}});
                else if (m["table"] == "batches")
                    results.push_back({{"status", "rejected"}, {"reason", "invalid"}});
                else
                    results.push_back({{"status", "ok"}, {"version", 1}});
            }
            return FakeReply::json(200, {{"results", results}});
        });
        // After this push the engine holds two issues: the product conflict first, then the
        // rejected batch.
        sync();
    }
};

TEST_F(SyncIssuesScreenTest, EveryBadgeOpensThePageWithItsIssues) {
    makeTwoIssues();
    ASSERT_EQ(m_sync->issues().size(), 2u);
    // A badge shown on its own, outside any shell, with no one connected to its openRequested
    // signal.
    auto* lone = new SyncBadge(*m_sync, true);
    showRoot(lone, 1280, 900);
    // With two issues the badge reads "2 need attention", in the danger colour and with the same
    // words in its accessible name.
    EXPECT_EQ(lone->text(), QStringLiteral("2 need attention"));
    EXPECT_EQ(lone->target()->accessibleName(), QStringLiteral("Sync: 2 need attention"));
    EXPECT_EQ(lone->colour(), AppTheme::danger);
    // A badge nobody wired opens the sync page by itself, on whatever screen it sits.
    testsupport::clickThroughWindow(lone->target());
    settle();
    ASSERT_EQ(m_nav->depth(), 2);
    EXPECT_EQ(m_nav->topKind(), RouteKind::Page);
    ASSERT_NE(qobject_cast<SyncIssuesScreen*>(m_nav->topPage()), nullptr);
    // The page's own badge is its status line: a tap there opens nothing more.
    auto* own = m_nav->topPage()->findChild<SyncBadge*>();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->target()->isEnabled()) << "drawn as everywhere";
    // The click goes to the page's own badge rather than its target, and the depth staying at 2
    // shows that it opens nothing.
    testsupport::clickThroughWindow(own);
    settle();
    EXPECT_EQ(m_nav->depth(), 2);
    m_nav->pop();
    settle();
    ASSERT_EQ(m_nav->depth(), 1);
    // A caller that answers the tap its own way gets the signal instead.
    QSignalSpy asked(lone, &SyncBadge::openRequested);
    // Once the spy is connected, the same click emits openRequested and pushes no page.
    testsupport::clickThroughWindow(lone->target());
    settle();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(m_nav->depth(), 1);

    // The shell's home badge opens the same page, now with the two cards built from the engine's
    // issues.
    MainShell* shell = showShell(1280, 900);
    settle();
    auto* badge = shell->home()->findChild<SyncBadge*>();
    ASSERT_NE(badge, nullptr);
    testsupport::clickThroughWindow(badge->target());
    settle();
    ASSERT_EQ(m_nav->depth(), 2);
    EXPECT_EQ(m_nav->topKind(), RouteKind::Page);
    auto* page = qobject_cast<SyncIssuesScreen*>(m_nav->topPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->cards().size(), 2);
    // The product card is titled with the shop's name, "Dolo-650", and compares the local brand
    // with the shop's.
    EXPECT_EQ(text(page->cards()[0], "issueTitle"), QStringLiteral("Medicine · Dolo-650"));
    EXPECT_EQ(buttonsOf(page->cards()[0]), (QStringList{"Use theirs", "Keep mine"}));
    EXPECT_TRUE(comparison(page->cards()[0]).contains(QStringLiteral("Brand|Micro Labs|Micro Labs Ltd")));
    EXPECT_EQ(buttonsOf(page->cards()[1]), QStringList{"Dismiss"});
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("nothingNeedsAttention"))->isVisible());
    // The fixed clock has not moved since the sync, so the time reads "just now".
    EXPECT_EQ(text(page, "syncTime"), QStringLiteral("Last synced just now"));

    // "Dismiss" and "Use theirs" remove their cards at once.
    testsupport::clickThroughWindow(
        page->cards()[1]->findChild<QPushButton*>(QStringLiteral("dismissButton")));
    // Resolving runs asynchronously, so the test waits until the card is gone instead of checking
    // right after the click.
    ASSERT_TRUE(waitFor([&] { return page->cards().size() == 1; }));
    testsupport::clickThroughWindow(
        page->cards()[0]->findChild<QPushButton*>(QStringLiteral("useTheirsButton")));
    ASSERT_TRUE(waitFor([&] { return page->cards().isEmpty(); }));
    settle();
    // With no cards left, the empty note becomes visible.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("nothingNeedsAttention"))->isVisible());
}

TEST_F(SyncIssuesScreenTest, KeepMineSendsTheChangeAgain) {
    makeTwoIssues();
    auto* page = new SyncIssuesScreen(*m_sync);
    showRoot(page, 1000, 800);
    ASSERT_EQ(page->cards().size(), 2);
    // From here every push is accepted at version 5. Clearing the recorded requests leaves only
    // the resend to count.
    m_server.on("POST", "/sync/push", [](const RecordedRequest& r) {
        Json results = Json::array();
        const Json body = r.json();
        for (const Json& m : body["mutations"]) {
            static_cast<void>(m);
            results.push_back({{"status", "ok"}, {"version", 5}});
        }
        return FakeReply::json(200, {{"results", results}});
    });
    m_server.clearRequests();
    testsupport::clickThroughWindow(
        page->cards()[0]->findChild<QPushButton*>(QStringLiteral("keepMineButton")));
    // Waits for both the card to go and the engine to stop, so the resend has been recorded before
    // it is read.
    ASSERT_TRUE(waitFor([&] { return page->cards().size() == 1 && !m_sync->isRunning(); }));
    ASSERT_EQ(m_server.requestsTo("POST", "/sync/push").size(), 1u);
    const Json sent = m_server.requestsTo("POST", "/sync/push")[0].json()["mutations"][0];
    EXPECT_EQ(sent["table"], "products");
    // The resend is based on the shop's edit_version 4 from the conflict and still carries the
    // local name.
    EXPECT_EQ(sent["base_version"], 4);
    EXPECT_EQ(sent["data"]["name"], "Dolo 650");
    settle();
    EXPECT_EQ(text(page, "syncTime"), QStringLiteral("Last synced just now"));
}

TEST_F(SyncIssuesScreenTest, AFailedActionIsToldAndThePageStaysUsable) {
    makeTwoIssues();
    auto* page = new SyncIssuesScreen(*m_sync);
    showRoot(page, 1000, 800);
    ASSERT_EQ(page->cards().size(), 2);
    // Renaming the outbox table makes any resolve that touches it fail, which is how a failed
    // action is forced here.
    exec("ALTER TABLE outbox RENAME TO outbox_gone");
    testsupport::clickThroughWindow(
        page->cards()[1]->findChild<QPushButton*>(QStringLiteral("dismissButton")));
    ASSERT_TRUE(waitFor([&] { return !m_nav->messages()->currentText().isEmpty(); }));
    EXPECT_EQ(m_nav->messages()->currentText(),
              QStringLiteral("Could not resolve this change. Please try again."));
    // A failed dismiss leaves both cards in place, shows the message bar and turns the button back
    // on.
    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_TRUE(page->cards()[1]->findChild<QPushButton*>(QStringLiteral("dismissButton"))->isEnabled());

    testsupport::clickThroughWindow(
        page->cards()[0]->findChild<QPushButton*>(QStringLiteral("keepMineButton")));
    // Keep mine fails the same way; the wait ends once its button is enabled again.
    ASSERT_TRUE(waitFor([&] {
        return page->cards()[0]->findChild<QPushButton*>(QStringLiteral("keepMineButton"))->isEnabled();
    }));

    // With the table restored, the same dismiss now removes its card.
    exec("ALTER TABLE outbox_gone RENAME TO outbox");
    testsupport::clickThroughWindow(
        page->cards()[1]->findChild<QPushButton*>(QStringLiteral("dismissButton")));
    EXPECT_TRUE(waitFor([&] { return page->cards().size() == 1; }));
}

TEST_F(SyncIssuesScreenTest, OfflineNoteAndSyncNow) {
    store({medicine(QStringLiteral("Dolo 650"), 8, m_clock.today().addYears(1))});
    // With the server stopped the push gets no answer and the engine reports offline.
    m_server.stop(); // nobody answers
    sync();
    ASSERT_EQ(m_sync->status(), SyncStatus::offline);
    auto* page = new SyncIssuesScreen(*m_sync);
    showRoot(page, 600, 800);
    // Offline, the page shows its offline note, the badge text starts with "Offline · ", and Sync
    // now stays enabled for a retry.
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("offlineNote"))->isVisible());
    EXPECT_TRUE(page->findChild<SyncBadge*>()->text().startsWith(QStringLiteral("Offline · ")));
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("syncNowButton"))->isEnabled());
}

TEST_F(SyncIssuesScreenTest, EveryButtonTakesAClickThroughTheWindow) {
    makeTwoIssues();
    auto* page = new SyncIssuesScreen(*m_sync);
    showRoot(page, 1280, 900);
    ASSERT_EQ(page->cards().size(), 2);
    // An empty list means the helper found no control on the page that a click through the window
    // fails to reach.
    EXPECT_EQ(testsupport::unreachableControls(page), QStringList());
}
