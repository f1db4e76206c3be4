/*
 * Tests the push half of a sync run: outbox entries go to POST /sync/push, and each reply's
 * results are settled back into the outbox, product and batch rows, movements and the engine's
 * issue list. Tests queue entries through fixture helpers or Outbox::upsert, script the server
 * with answerPushes or m_server.on, and run sync() or syncNow(). They then inspect the recorded
 * requests and the tables. In these tests a push that fails or settles nothing ends the run before
 * any pull. mutationRow keys each mutation so one map can script an answer per entry.
 */
#include "sync/SyncFixture.h"

#include "data/db/SqliteTransaction.h"
#include "data/repositories/Outbox.h"
#include "support/AwaitTask.h"

#include <QTimer>

#include <atomic>
#include <map>

namespace {

// Forms "table:id", e.g. "products:p1", which is the key the answers map uses. at() throws if
// either field is absent.
std::string mutationRow(const Json& mutation) {
    return mutation.at("table").get<std::string>() + ":" + mutation.at("id").get<std::string>();
}

} // namespace

using SyncPushTest = SyncFixture;

// With nothing queued no push goes out, but the pull still runs once. A successful run stamps
// lastSyncedAt with the fixture clock's now.
TEST_F(SyncPushTest, EmptyOutboxSendsNothingAndTheRunSucceeds) {
    sync();
    EXPECT_EQ(pushes().size(), 0u);
    EXPECT_EQ(pulls().size(), 1u);
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
    ASSERT_TRUE(m_engine->lastSyncedAt().has_value());
    EXPECT_EQ(*m_engine->lastSyncedAt(), m_clock.now());
}

// Checks the exact JSON of one push. It checks the bearer token header, the top-level keys in this
// order and each mutation's keys in a fixed order. The upsert keeps its queued base_version 3. The
// delete queued with base 0 goes out with a null base_version and an empty data object.
TEST_F(SyncPushTest, WireFormOfAPush) {
    insertProduct("p1", "Crocin", 3);
    queueUpsert("products", "p1", Json{{"name", "Crocin 500"}, {"pack_size", 10}}, 3);
    queueDelete("batches", "b1", 0);
    sync();

    const auto sent = pushes();
    ASSERT_EQ(sent.size(), 1u);
    const Json body = sent[0].json();
    EXPECT_EQ(sent[0].header("Authorization").value_or(""), "Bearer tok-1");
    std::vector<std::string> keys;
    for (const auto& item : body.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"device_id", "mutations", "platform"}));
    EXPECT_EQ(body.at("device_id"), "dev-1");
    EXPECT_EQ(body.at("platform"), "windows");
    const Json& first = body.at("mutations").at(0);
    keys.clear();
    for (const auto& item : first.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mutation_id", "table", "op", "id", "base_version", "data"}));
    EXPECT_EQ(first.at("table"), "products");
    EXPECT_EQ(first.at("op"), "upsert");
    EXPECT_EQ(first.at("base_version"), 3);
    EXPECT_EQ(first.at("data"), (Json{{"name", "Crocin 500"}, {"pack_size", 10}}));
    const Json& second = body.at("mutations").at(1);
    EXPECT_EQ(second.at("op"), "delete");
    EXPECT_TRUE(second.at("base_version").is_null());
    EXPECT_EQ(second.at("data"), Json::object());
}

// One push of eight entries, each answered differently, settled in one pass.
TEST_F(SyncPushTest, SettlementOfEveryKindOfResult) {
    // p2 is inserted at version 4, and b3 at version 2, so that the results below can be seen to
    // overwrite or keep a version.
    insertProduct("p1", "One");
    insertProduct("p2", "Two", 4);
    insertProduct("p3", "Three");
    insertProduct("p4", "Four");
    insertBatch("b1", "p1", 10);
    insertBatch("b2", "p1", 20);
    insertBatch("b3", "p1", 30, 2);
    queueUpsert("products", "p1", {{"name", "One"}});
    queueUpsert("products", "p2", {{"name", "Two"}}, 4);
    queueMovement("m1", "b1", 5);
    queueMovement("m2", "b2", -3);
    queueUpsert("batches", "b2", {{"mrp_paise", 6000}});
    queueUpsert("products", "p3", {{"name", "Three local"}});
    queueUpsert("batches", "b3", {{"mrp_paise", 7000}}, 2);
    queueUpsert("products", "p4", {{"name", "Four local"}});

    // One answer for each kind of result. There are oks with and without a version, movement oks
    // with and without batch_qty_units, and an empty object. There are also conflicts with and
    // without a server row, and a rejection.
    const std::map<std::string, Json> answers = {
        {"products:p1", {{"status", "ok"}, {"version", 7}}},
        {"products:p2", {{"status", "ok"}}},
        {"stock_movements:m1", {{"status", "ok"}, {"version", 2}, {"batch_qty_units", 40}}},
        {"stock_movements:m2", {{"status", "ok"}}},
        {"batches:b2", Json::object()},
        {"products:p3",
         {{"status", "conflict"},
          {"reason", "version_mismatch"},
          {"row", {{"id", "p3"}, {"name", "Three server"}, {"edit_version", 9}}}}},
        {"batches:b3", {{"status", "conflict"}, {"reason", "version_mismatch"}}},
        {"products:p4", {{"status", "rejected"}, {"reason", "invalid"}}},
    };
    answerPushes([&answers](const Json& mutation) { return answers.at(mutationRow(mutation)); });
    sync();

    ASSERT_EQ(pushes().size(), 1u);
    // Every ok is deleted from the outbox. The empty-object answer is kept as rejected with result
    // {}. Conflicts and rejections are kept with the full result text, in queue order.
    EXPECT_EQ(
        rows("SELECT table_name, row_id, status, result FROM outbox ORDER BY seq"),
        (std::vector<std::string>{
            "batches b2 rejected {}",
            R"(products p3 conflict {"status":"conflict","reason":"version_mismatch","row":{"id":"p3","name":"Three server","edit_version":9}})",
            R"(batches b3 conflict {"status":"conflict","reason":"version_mismatch"})",
            R"(products p4 rejected {"status":"rejected","reason":"invalid"})",
        }));
    // ok with version 7 sets p1 to 7. ok without a version sets p2 from 4 to 0. The conflict's row
    // overwrites p3's name, name_norm and version 9. p4, rejected, is unchanged.
    EXPECT_EQ(rows("SELECT id, name, name_norm, version FROM products ORDER BY id"),
              (std::vector<std::string>{"p1 One one 7", "p2 Two two 0", "p3 Three server three server 9",
                                        "p4 Four four 0"}));
    // Movement "ok": synced; only a result with batch_qty_units sets the server's quantity.
    EXPECT_EQ(rows("SELECT id, synced FROM inv_movements ORDER BY id"),
              (std::vector<std::string>{"m1 1", "m2 1"}));
    // m1's batch_qty_units 40 sets b1's server quantity, and b2 keeps 20. The queued mrp_paise
    // values never reach the rows, and b3's conflict without a row keeps version 2.
    EXPECT_EQ(rows("SELECT id, server_qty_units, mrp_paise, version FROM batches ORDER BY id"),
              (std::vector<std::string>{"b1 40 5000 0", "b2 20 5000 0", "b3 30 5000 2"}));

    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
    EXPECT_EQ(m_engine->pendingCount(), 0);
    // Issues follow queue order. The empty answer gives status rejected with an empty reason while
    // keeping the queued data. Only a conflict that carries a row has serverRow. pendingCount is 0
    // because kept conflicts and rejections are not pending.
    const auto& issues = m_engine->issues();
    ASSERT_EQ(issues.size(), 4u);
    EXPECT_EQ(issues[0].tableName, "batches");
    EXPECT_EQ(issues[0].status, "rejected");
    EXPECT_EQ(issues[0].reason, "");
    EXPECT_EQ(issues[0].data, (Json{{"mrp_paise", 6000}}));
    EXPECT_EQ(issues[1].rowId, "p3");
    EXPECT_EQ(issues[1].reason, "version_mismatch");
    ASSERT_TRUE(issues[1].serverRow.has_value());
    EXPECT_EQ(issues[1].serverRow->at("edit_version"), 9);
    EXPECT_FALSE(issues[1].serverDeleted());
    EXPECT_FALSE(issues[2].serverRow.has_value());
    EXPECT_EQ(issues[3].reason, "invalid");
}

// The first reply answers one fewer result than there are mutations. Results pair with mutations
// by position, so the last entry stays unanswered. That entry goes out again in a second pass of
// the same run with the same mutation_id, and the outbox then empties.
TEST_F(SyncPushTest, EntriesWithoutAResultGoOutAgainWithTheSameMutationId) {
    for (const char* id : {"p1", "p2", "p3"})
        queueUpsert("products", id, {{"name", id}});
    std::atomic<int> calls = 0;
    m_server.on("POST", "/sync/push", [&calls](const RecordedRequest& request) {
        const std::size_t n = request.json().at("mutations").size();
        // calls++ == 0 holds only for the first request, so n - 1 results are sent; every later
        // request is answered in full.
        const std::size_t answered = calls++ == 0 ? n - 1 : n;
        Json results = Json::array();
        for (std::size_t i = 0; i < answered; ++i)
            results.push_back({{"status", "ok"}, {"version", 1}});
        return FakeReply::json(200, {{"results", results}});
    });
    sync();

    const auto sent = pushes();
    ASSERT_EQ(sent.size(), 2u);
    const auto first = mutationIds(sent[0]);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(mutationIds(sent[1]), std::vector<std::string>{first[2]});
    EXPECT_EQ(number("SELECT COUNT(*) FROM outbox"), 0);
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
}

// 250 entries are written in one transaction with base version 0. They go out in queue order in
// pushes of at most 200: 200, then 50 starting at p200.
TEST_F(SyncPushTest, TwoHundredFiftyEntriesGoOutAsTwoHundredAndFifty) {
    onDb([this](SqliteConnection& conn) {
        SqliteTransaction tx(conn);
        for (int i = 0; i < 250; ++i)
            Outbox::upsert(tx, {{"name", std::string("N").append(std::to_string(i))}},
                           QStringLiteral("p%1").arg(i), 0, QStringLiteral("products"), m_clock);
        tx.commit();
    });
    sync();
    const auto sent = pushes();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].json().at("mutations").size(), 200u);
    EXPECT_EQ(sent[1].json().at("mutations").size(), 50u);
    EXPECT_EQ(sent[1].json().at("mutations").at(0).at("id"), "p200");
    EXPECT_EQ(number("SELECT COUNT(*) FROM outbox"), 0);
}

// A is marked sent, so B for the same row is held out of the first push, which carries only A.
// After A's ok with version 10, B goes out with base_version 10 instead of its queued 3, and B's
// ok with 11 leaves the row at 11.
TEST_F(SyncPushTest, ALaterEntryOfARowWaitsAndTakesTheAcceptedVersion) {
    insertProduct("p1", "Crocin", 3);
    queueUpsert("products", "p1", {{"name", "Crocin A"}}, 3);
    markAllSent(); // sent by an earlier run that got no answer
    queueUpsert("products", "p1", {{"name", "Crocin B"}}, 3);
    ASSERT_EQ(number("SELECT COUNT(*) FROM outbox"), 2);

    std::atomic<int> version = 10;
    answerPushes([&version](const Json&) { return Json{{"status", "ok"}, {"version", version++}}; });
    sync();

    const auto sent = pushes();
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].json().at("mutations").size(), 1u);
    EXPECT_EQ(sent[0].json().at("mutations").at(0).at("data").at("name"), "Crocin A");
    EXPECT_EQ(sent[1].json().at("mutations").at(0).at("data").at("name"), "Crocin B");
    EXPECT_EQ(sent[1].json().at("mutations").at(0).at("base_version"), 10);
    EXPECT_EQ(number("SELECT version FROM products WHERE id = 'p1'"), 11);
}

// An ok with no version counts as version 0. Both the row's version and the waiting entry's
// base_version become 0, as the rejected entry left behind shows.
TEST_F(SyncPushTest, OkWithoutVersionWritesZeroToTheRowAndTheWaitingEntries) {
    insertProduct("p1", "Crocin", 3);
    queueUpsert("products", "p1", {{"name", "A"}}, 3);
    markAllSent();
    queueUpsert("products", "p1", {{"name", "B"}}, 3);
    // The second pass is refused so the waiting entry stays to be looked at.
    std::atomic<int> calls = 0;
    answerPushes([&calls](const Json&) {
        return calls++ == 0 ? Json{{"status", "ok"}} : Json{{"status", "rejected"}};
    });
    sync();
    EXPECT_EQ(number("SELECT version FROM products WHERE id = 'p1'"), 0);
    EXPECT_EQ(rows("SELECT base_version, status FROM outbox"), std::vector<std::string>{"0 rejected"});
}

// A 500 ends the run in error before any pull, and the entry stays pending with result {"sent":1}.
// A later change to p1 gets its own entry instead of being merged into the sent one. The next run
// resends the first entry with its original mutation_id, then B in a separate push.
TEST_F(SyncPushTest, AFailedPushKeepsTheSentMarkAndALaterChangeGetsItsOwnEntry) {
    queueUpsert("products", "p1", {{"name", "A"}});
    m_server.on("POST", "/sync/push", FakeReply::json(500, {{"message", "boom"}}));
    sync();
    EXPECT_EQ(m_engine->status(), SyncStatus::error);
    EXPECT_EQ(pulls().size(), 0u);
    EXPECT_FALSE(m_engine->lastSyncedAt().has_value());
    EXPECT_EQ(rows("SELECT status, result FROM outbox"), std::vector<std::string>{R"(pending {"sent":1})"});
    const std::string firstId = mutationIds(pushes().at(0)).at(0);

    queueUpsert("products", "p1", {{"name", "B"}});
    EXPECT_EQ(rows("SELECT json_extract(data, '$.name'), result FROM outbox ORDER BY seq"),
              (std::vector<std::string>{R"(A {"sent":1})", "B -"}));

    answerPushes([](const Json&) { return Json{{"status", "ok"}, {"version", 1}}; });
    sync();
    const auto sent = pushes();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(mutationIds(sent[1]), std::vector<std::string>{firstId});
    EXPECT_EQ(sent[2].json().at("mutations").at(0).at("data").at("name"), "B");
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
}

TEST_F(SyncPushTest, NoAnswerIsOffline) {
    queueUpsert("products", "p1", {{"name", "A"}});
    // Beyond the scaled 3-second time-out.
    m_server.on("POST", "/sync/push",
                FakeReply::json(200, {{"results", Json::array()}}).after(std::chrono::seconds(6)));
    // No answer within the time-out means offline, not error. The entry stays pending, and no
    // token is reported as rejected.
    sync();
    EXPECT_EQ(m_engine->status(), SyncStatus::offline);
    EXPECT_EQ(m_engine->pendingCount(), 1);
    EXPECT_TRUE(m_rejectedTokens.empty());
}

// The 200 ms delay leaves time for m_token to change to tok-2 before the 401 arrives. The rejected
// token reported is tok-1, the one the run was started with.
TEST_F(SyncPushTest, A401TellsTheTokenTheRunStartedWith) {
    queueUpsert("products", "p1", {{"name", "A"}});
    m_server.on("POST", "/sync/push",
                FakeReply::json(401, {{"message", "expired"}}).after(std::chrono::milliseconds(200)));
    auto run = m_engine->syncNow();
    m_token = QStringLiteral("tok-2"); // signed in anew while the request is out
    testsupport::awaitTask(std::move(run));
    EXPECT_EQ(m_engine->status(), SyncStatus::error);
    EXPECT_EQ(m_rejectedTokens, std::vector<QString>{QStringLiteral("tok-1")});
}

// A 2xx answer that settles nothing would send the same batch for ever.
TEST_F(SyncPushTest, AnAnswerThatSettlesNothingEndsTheRunWithError) {
    // Each reply is a 2xx that yields no readable results list. Each one ends the run in error
    // after a single push, with no pull, and leaves the entry pending and marked sent. The same
    // entry therefore serves every case in turn.
    const std::vector<std::pair<const char*, FakeReply>> answers = {
        {"empty results", FakeReply::json(200, {{"results", Json::array()}})},
        {"no results", FakeReply::json(200, {{"ok", true}})},
        {"results not a list", FakeReply::json(200, {{"results", "fine"}})},
        {"not JSON", FakeReply::text(200, "OK")},
    };
    queueUpsert("products", "p1", {{"name", "A"}});
    for (const auto& [name, reply] : answers) {
        SCOPED_TRACE(name);
        m_server.clearRequests();
        m_server.on("POST", "/sync/push", reply);
        sync();
        EXPECT_EQ(pushes().size(), 1u);
        EXPECT_EQ(pulls().size(), 0u);
        EXPECT_EQ(m_engine->status(), SyncStatus::error);
        EXPECT_EQ(rows("SELECT status, result FROM outbox"),
                  std::vector<std::string>{R"(pending {"sent":1})"});
    }
}

// A change made while its row's entry is on the wire must not be merged into that entry, or the
// server's "ok" would delete it unsent.
TEST_F(SyncPushTest, AChangeMadeDuringThePushIsSentInTheNextPass) {
    // The reply is held for 150 ms, and B is queued for p1 once the first push is recorded. The
    // first push carries only A. B goes out in a second pass with base_version 4, the version
    // taken from A's ok.
    insertProduct("p1", "Crocin", 3);
    queueUpsert("products", "p1", {{"name", "A"}}, 3);
    m_server.on("POST", "/sync/push", [](const RecordedRequest& request) {
        Json results = Json::array();
        for (std::size_t i = 0; i < request.json().at("mutations").size(); ++i)
            results.push_back({{"status", "ok"}, {"version", 4}});
        return FakeReply::json(200, {{"results", results}}).after(std::chrono::milliseconds(150));
    });
    auto run = m_engine->syncNow();
    ASSERT_TRUE(waitFor([this] { return pushes().size() == 1; }));
    queueUpsert("products", "p1", {{"name", "B"}, {"unit", "Capsules"}}, 3);
    testsupport::awaitTask(std::move(run));

    const auto sent = pushes();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].json().at("mutations").at(0).at("data"), (Json{{"name", "A"}}));
    EXPECT_EQ(sent[1].json().at("mutations").at(0).at("data"), (Json{{"name", "B"}, {"unit", "Capsules"}}));
    EXPECT_EQ(sent[1].json().at("mutations").at(0).at("base_version"), 4);
    EXPECT_EQ(number("SELECT COUNT(*) FROM outbox"), 0);
}

// p1's ok and p2's conflict are settled together. p2's server row has no name and cannot be
// written, so the whole settlement is undone. Both entries stay pending and marked sent, and p1
// keeps version 0 instead of 5.
TEST_F(SyncPushTest, AConflictRowThatCannotBeWrittenUndoesTheWholeSettlement) {
    insertProduct("p1", "One");
    insertProduct("p2", "Two");
    queueUpsert("products", "p1", {{"name", "One"}});
    queueUpsert("products", "p2", {{"name", "Two"}});
    answerPushes([](const Json& mutation) {
        if (mutation.at("id") == "p1")
            return Json{{"status", "ok"}, {"version", 5}};
        return Json{{"status", "conflict"}, {"row", {{"id", "p2"}}}}; // no name
    });
    sync();
    EXPECT_EQ(m_engine->status(), SyncStatus::error);
    EXPECT_EQ(rows("SELECT row_id, status, result FROM outbox ORDER BY seq"),
              (std::vector<std::string>{R"(p1 pending {"sent":1})", R"(p2 pending {"sent":1})"}));
    EXPECT_EQ(number("SELECT version FROM products WHERE id = 'p1'"), 0);
}
