/*
 * Tests how the sync engine binds the local database to the signed-in account before it pushes or
 * pulls. Each test builds a binding case on the fixture's database, runs syncNow through sync(),
 * and then checks what the engine left behind. It looks at the sync_state rows, the requests the
 * fake server recorded, the engine's status and the question signals. The question signals are
 * localDataChoiceNeeded and accountSwitchNeeded. Some tests then answer the question with
 * resolveLocalData or discardPreviousAccountChanges, and check that the binding is written only
 * after the answer.
 */
#include "support/AwaitTask.h"
#include "sync/SyncFixture.h"

#include <QSignalSpy>

namespace {

// Joins the rows with "; " and gives "" for no rows, so an unbound database compares equal to "".
// For example, {"cursor 0", "linked_account u1"} gives "cursor 0; linked_account u1".
std::string state(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows)
        out += (out.empty() ? "" : "; ") + row;
    return out;
}

} // namespace

class SyncBindingTest : public SyncFixture {
protected:
    // Ordering by key keeps the string stable, and each row reads "key value" because rows() joins
    // columns with a blank.
    std::string syncState() { return state(rows("SELECT key, value FROM sync_state ORDER BY key")); }

    // A live product with a batch and an unsynced movement.
    void localStock() {
        insertProduct("p1", "Crocin");
        insertBatch("b1", "p1", 10);
        insertMovement("m1", "b1", 4);
    }

    // Replaces the fixture's default shop reply, which has no shop object, with one that names
    // shop s1 and carries the given has_data flag.
    void serverHasData(bool hasData) {
        m_server.on("GET", "/shops/current",
                    FakeReply::json(200, {{"shop", {{"id", "s1"}}}, {"has_data", hasData}}));
    }

    // Counts the recorded shop lookups, so a test can tell whether a run asked the server again.
    std::size_t shopRequests() const { return m_server.requestsTo("GET", "/shops/current").size(); }
};

// Local rows and a shop that already has data lead to a question and not to a merge, so the run
// must stop before any push or pull.
TEST_F(SyncBindingTest, FirstSignInWithLocalDataAndAServerWithDataAsks) {
    unbind();
    localStock();
    serverHasData(true);
    QSignalSpy asked(m_engine.get(), &SyncEngine::localDataChoiceNeeded);
    sync();

    EXPECT_EQ(asked.count(), 1);
    EXPECT_TRUE(m_engine->needsLocalDataChoice());
    EXPECT_EQ(pushes().size(), 0u);
    EXPECT_EQ(pulls().size(), 0u);
    // Waiting for the user is no failure, and nothing was synced.
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
    EXPECT_FALSE(m_engine->lastSyncedAt().has_value());
    EXPECT_EQ(syncState(), "");

    // While the question is open the binding asks nothing more.
    sync();
    EXPECT_EQ(asked.count(), 1);
    // The second run made no new shop lookup, so an open question also suppresses that request.
    EXPECT_EQ(shopRequests(), 1u);
}

TEST_F(SyncBindingTest, MergeQueuesEveryLiveLocalRowAndBinds) {
    unbind();
    localStock();
    // The soft-deleted p2 gives the merge a row it must leave out; the three mutations below are
    // p1, b1 and m1 only.
    insertProduct("p2", "Deleted");
    exec("UPDATE products SET is_deleted = 1 WHERE id = 'p2'");
    // The stale queued entry does not become a fourth mutation, and the pushed product name comes
    // from the table ("Crocin"), not from that entry.
    queueUpsert("products", "p1", {{"name", "stale"}});
    serverHasData(true);
    sync();
    ASSERT_TRUE(m_engine->needsLocalDataChoice());

    serverHasData(false); // the question is answered once; the binding that follows must not ask again
    testsupport::awaitTask(m_engine->resolveLocalData(LocalDataChoice::merge));
    EXPECT_FALSE(m_engine->needsLocalDataChoice());
    // The binding rows are written only once the answer is given, with the cursor starting at 0.
    EXPECT_EQ(syncState(), "cursor 0; linked_account u1; linked_email a@shop.in");
    EXPECT_EQ(m_dataChanged, 1);
    const auto sent = pushes();
    ASSERT_EQ(sent.size(), 1u);
    const Json mutations = sent[0].json().at("mutations");
    ASSERT_EQ(mutations.size(), 3u);
    EXPECT_EQ(mutations[0].at("table"), "products");
    EXPECT_EQ(mutations[0].at("data"), (Json{{"name", "Crocin"},
                                             {"manufacturer", nullptr},
                                             {"category", nullptr},
                                             {"composition", nullptr},
                                             {"unit", "Tablets"},
                                             {"pack_size", 1},
                                             {"hsn", nullptr},
                                             {"gst_rate_bp", nullptr},
                                             {"barcode", nullptr},
                                             {"low_stock_threshold_units", 10},
                                             {"discount_bp", 0},
                                             {"notes", nullptr}}));
    // A null base_version sends each merged row as new to the server.
    EXPECT_TRUE(mutations[0].at("base_version").is_null());
    EXPECT_EQ(mutations[1].at("table"), "batches");
    // insertBatch stores the expiry as milliseconds, and the push sends it as a date string.
    EXPECT_EQ(mutations[1].at("data"), (Json{{"product_id", "p1"},
                                             {"batch_no", "B-1"},
                                             {"expiry_date", "2026-01-31"},
                                             {"mfg_date", nullptr},
                                             {"mrp_paise", 5000},
                                             {"purchase_rate_paise", 0}}));
    EXPECT_EQ(mutations[2].at("table"), "stock_movements");
    EXPECT_EQ(mutations[2].at("id"), "m1");
    EXPECT_EQ(mutations[2].at("data"), (Json{{"batch_id", "b1"},
                                             {"delta_units", 4},
                                             {"reason", "adjust"},
                                             {"ref_type", nullptr},
                                             {"occurred_at", "2024-03-05T06:30:00.000Z"}}));
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
}

// The cursor of 55 set here must not survive; the pull checked below asks since=0.
TEST_F(SyncBindingTest, DiscardEmptiesTheLocalTablesAndPullsFromTheStart) {
    unbind();
    localStock();
    exec("INSERT INTO sync_state (key, value) VALUES ('cursor', '55')");
    serverHasData(true);
    sync();
    ASSERT_TRUE(m_engine->needsLocalDataChoice());

    testsupport::awaitTask(m_engine->resolveLocalData(LocalDataChoice::discard));
    // The three table counts sum to zero only if every local product, batch and movement is gone.
    EXPECT_EQ(number("SELECT COUNT(*) FROM products") + number("SELECT COUNT(*) FROM batches") +
                  number("SELECT COUNT(*) FROM inv_movements"),
              0);
    ASSERT_EQ(pulls().size(), 1u);
    EXPECT_EQ(pulls()[0].queryValue("since").value_or(""), "0");
    EXPECT_EQ(m_dataChanged, 1);
    EXPECT_EQ(syncState(), "cursor 0; linked_account u1; linked_email a@shop.in");
}

// stop() withdraws the open question, and a later answer changes nothing: the product stays and no
// binding is written.
TEST_F(SyncBindingTest, AnAnswerAfterSignOutIsIgnored) {
    unbind();
    localStock();
    serverHasData(true);
    sync();
    m_engine->stop();
    EXPECT_FALSE(m_engine->needsLocalDataChoice());
    testsupport::awaitTask(m_engine->resolveLocalData(LocalDataChoice::discard));
    EXPECT_EQ(number("SELECT COUNT(*) FROM products"), 1);
    EXPECT_EQ(syncState(), "");
}

// With nothing local there is nothing to ask, so the same run binds and pulls from cursor 0.
TEST_F(SyncBindingTest, FirstSignInWithoutLocalDataBindsAtOnce) {
    unbind();
    serverHasData(true);
    sync();
    EXPECT_EQ(syncState(), "cursor 0; linked_account u1; linked_email a@shop.in");
    ASSERT_EQ(pulls().size(), 1u);
    EXPECT_EQ(pulls()[0].queryValue("since").value_or(""), "0");
    EXPECT_TRUE(m_engine->lastSyncedAt().has_value());
}

// A shop without data takes the local rows without a question, and the outbox is empty once the
// push in this run is answered.
TEST_F(SyncBindingTest, FirstSignInWithLocalDataAndAnEmptyShopPushesInTheSameRun) {
    unbind();
    localStock();
    serverHasData(false);
    sync();
    ASSERT_EQ(pushes().size(), 1u);
    EXPECT_EQ(pushes()[0].json().at("mutations").size(), 3u);
    EXPECT_EQ(number("SELECT COUNT(*) FROM outbox"), 0);
    EXPECT_EQ(syncState(), "cursor 0; linked_account u1; linked_email a@shop.in");
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
}

// Rebinding the database to u0 with three queued entries makes the signed-in u1 a different
// account that still has unsent changes.
TEST_F(SyncBindingTest, AnotherAccountWithUnsentChangesIsAskedOnce) {
    exec("UPDATE sync_state SET value = 'u0' WHERE key = 'linked_account'");
    exec("UPDATE sync_state SET value = 'old@shop.in' WHERE key = 'linked_email'");
    for (const char* id : {"p1", "p2", "p3"})
        queueUpsert("products", id, {{"name", id}});
    QSignalSpy asked(m_engine.get(), &SyncEngine::accountSwitchNeeded);
    sync();
    sync();

    EXPECT_EQ(asked.count(), 1);
    ASSERT_TRUE(m_engine->pendingAccountSwitch().has_value());
    EXPECT_EQ(*m_engine->pendingAccountSwitch(), (AccountSwitch{QStringLiteral("old@shop.in"), 3}));
    // No shop lookup was made, so the account check comes before that request.
    EXPECT_EQ(shopRequests(), 0u);
    EXPECT_EQ(pushes().size(), 0u);
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);

    // The entry now in conflict still counts as unsent: 3 entries plus p4 gives 4. This third run,
    // with a changed count, raises the question again.
    exec("UPDATE outbox SET status = 'conflict' WHERE row_id = 'p3'");
    queueUpsert("products", "p4", {{"name", "p4"}});
    sync();
    EXPECT_EQ(asked.count(), 2);
    EXPECT_EQ(m_engine->pendingAccountSwitch()->unsyncedCount, 4);

    // Discarding empties the outbox and binds the database to the current account with a fresh
    // cursor.
    testsupport::awaitTask(m_engine->discardPreviousAccountChanges());
    EXPECT_FALSE(m_engine->pendingAccountSwitch().has_value());
    EXPECT_EQ(number("SELECT COUNT(*) FROM outbox"), 0);
    EXPECT_EQ(m_dataChanged, 1);
    EXPECT_EQ(syncState(), "cursor 0; linked_account u1; linked_email a@shop.in");
}

// Rejected entries do not count as unsent, so the different account needs no question; the local
// data is cleared and cursor 90 falls back to 0.
TEST_F(SyncBindingTest, AnotherAccountWithoutUnsentChangesStartsAfresh) {
    exec("UPDATE sync_state SET value = 'u0' WHERE key = 'linked_account'");
    exec("INSERT INTO sync_state (key, value) VALUES ('cursor', '90')");
    localStock();
    queueUpsert("products", "p1", {{"name", "x"}});
    exec("UPDATE outbox SET status = 'rejected'"); // a refusal is not worth keeping the data for
    sync();
    EXPECT_EQ(number("SELECT COUNT(*) FROM products"), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM outbox"), 0);
    EXPECT_EQ(m_dataChanged, 1);
    EXPECT_EQ(shopRequests(), 1u);
    ASSERT_EQ(pulls().size(), 1u);
    EXPECT_EQ(pulls()[0].queryValue("since").value_or(""), "0");
    EXPECT_EQ(syncState(), "cursor 0; linked_account u1; linked_email a@shop.in");
}

// A database bound only by the older linked_user key is matched against the current user id or
// e-mail. The e-mail match ignores case and outer blanks. A mismatch asks only when the outbox
// holds entries.
TEST_F(SyncBindingTest, OlderBindingKey) {
    struct Case {
        const char* name;
        const char* legacy;
        bool pending;
        // What the run leaves: bound anew, or an account-switch question with this e-mail.
        bool bound;
        const char* previousEmail;
    };
    const Case cases[] = {
        {"same e-mail in another case with blanks", "  A@Shop.IN ", true, true, ""},
        {"same user id", "u1", true, true, ""},
        {"another e-mail", "old@shop.in", true, false, "old@shop.in"},
        // A user id is never shown as an e-mail.
        {"another user id", "u0", true, false, ""},
        {"another account, nothing unsent", "u0", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty sync_state and outbox. A new engine and a cleared request
        // log make the pull count below belong to this case alone.
        exec("DELETE FROM sync_state");
        exec("DELETE FROM outbox");
        exec("INSERT INTO sync_state (key, value) VALUES ('linked_user', '" + std::string(c.legacy) + "')");
        if (c.pending)
            queueUpsert("products", "p1", {{"name", "x"}});
        makeEngine();
        m_server.clearRequests();
        sync();
        if (c.bound) {
            EXPECT_EQ(syncState(), "cursor 0; linked_account u1; linked_email a@shop.in");
            EXPECT_EQ(pulls().size(), 1u);
        } else {
            ASSERT_TRUE(m_engine->pendingAccountSwitch().has_value());
            EXPECT_EQ(m_engine->pendingAccountSwitch()->previousEmail, QString::fromUtf8(c.previousEmail));
            // While the question is open, the older key is left as it was.
            EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'linked_user'").value_or(""), c.legacy);
        }
    }
}

// With no user id, an older e-mail binding that matches still lets the run pull, and the older key
// is not rewritten.
TEST_F(SyncBindingTest, OlderBindingWithoutAUserIdKeepsWorking) {
    exec("DELETE FROM sync_state");
    exec("INSERT INTO sync_state (key, value) VALUES ('linked_user', 'a@shop.in')");
    m_userId.reset();
    sync();
    EXPECT_EQ(pulls().size(), 1u);
    EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'linked_user'").value_or(""), "a@shop.in");
}

// A matching linked_account keeps the binding and only updates the stored e-mail, with no shop
// lookup.
TEST_F(SyncBindingTest, TheSameAccountWithANewEmailKeepsItsBinding) {
    m_email = QStringLiteral("new@shop.in");
    sync();
    EXPECT_EQ(syncState(), "cursor 0; linked_account u1; linked_email new@shop.in");
    EXPECT_EQ(shopRequests(), 0u);
    EXPECT_EQ(pulls().size(), 1u);
}

// An unbound database and no user id give a run that sends nothing and records no sync time.
TEST_F(SyncBindingTest, WithoutAUserIdNothingRuns) {
    unbind();
    m_userId.reset();
    sync();
    EXPECT_EQ(m_server.requests().size(), 0u);
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
    EXPECT_FALSE(m_engine->lastSyncedAt().has_value());
}

// A 401 on the shop lookup sets the error status and reports tok-1 as rejected, and no binding is
// written.
TEST_F(SyncBindingTest, AFailedShopRequestFollowsTheStatusRule) {
    unbind();
    m_server.on("GET", "/shops/current", FakeReply::json(401, Json::object()));
    sync();
    EXPECT_EQ(m_engine->status(), SyncStatus::error);
    EXPECT_EQ(m_rejectedTokens, std::vector<QString>{QStringLiteral("tok-1")});
    EXPECT_EQ(syncState(), "");
}
