/*
 * Tests the engine's answers to refused pushes: keepMine, which re-queues the local change, and
 * useTheirs, which drops it. Each test queues a change through the fixture, lets refuse() push it
 * against a chosen conflict or rejection reply, and acts on the issues the engine reports. It then
 * checks the table rows, the outbox entry (data, base version and mutation id) and the change
 * callbacks.
 */
#include "support/AwaitTask.h"
#include "sync/SyncFixture.h"

#include <QSignalSpy>

class SyncIssueActionsTest : public SyncFixture {
protected:
    // Pushes everything once, the server answering each mutation by `answer`, and gives the issues.
    std::vector<SyncIssue> refuse(const Json& answer) {
        // Installs the refusing route for one run, then restores the "ok" route so later pushes in
        // the test succeed.
        answerPushes([answer](const Json&) { return answer; });
        sync();
        answerPushes([](const Json&) { return Json{{"status", "ok"}, {"version", 1}}; });
        return m_engine->issues();
    }
};

// The server's edit_version of 6 must become the new base version of the re-queued delete.
TEST_F(SyncIssueActionsTest, KeepMineOnADeleteConflictDeletesAgainAgainstTheServersVersion) {
    insertProduct("p1", "Crocin", 3);
    exec("UPDATE products SET is_deleted = 1 WHERE id = 'p1'");
    queueDelete("products", "p1", 3);
    const auto issues =
        refuse({{"status", "conflict"}, {"row", {{"id", "p1"}, {"name", "Crocin"}, {"edit_version", 6}}}});
    ASSERT_EQ(issues.size(), 1u);
    // The conflict brought the server's live copy back.
    EXPECT_EQ(number("SELECT is_deleted FROM products WHERE id = 'p1'"), 0);

    testsupport::awaitTask(m_engine->keepMine(issues[0]));
    // keepMine marks the row deleted again and queues a delete with empty data against version 6.
    EXPECT_EQ(number("SELECT is_deleted FROM products WHERE id = 'p1'"), 1);
    EXPECT_EQ(rows("SELECT table_name, op, row_id, base_version, data, status FROM outbox"),
              std::vector<std::string>{"products delete p1 6 {} pending"});
    EXPECT_EQ(m_dataChanged, 1);
}

// Only the table's own columns are written back; other keys of the queued data never reach SQL.
TEST_F(SyncIssueActionsTest, KeepMineWritesOnlyKnownColumns) {
    insertProduct("p1", "Crocin", 3);
    const Json data = {{"name", "  Crocin  Advance"},
                       {"pack_size", 15},
                       {"version", 99},
                       {"is_deleted", 1},
                       {"id", "p2"},
                       {"name = 'x', version", 5},
                       {"low_stock_threshold_units", nullptr}};
    queueUpsert("products", "p1", data, 3);
    const auto issues =
        refuse({{"status", "conflict"},
                {"row", {{"id", "p1"}, {"name", "Server"}, {"pack_size", 10}, {"edit_version", 8}}}});
    ASSERT_EQ(issues.size(), 1u);

    testsupport::awaitTask(m_engine->keepMine(issues[0]));
    // The expected row works like this. The name keeps its blanks while name_norm is trimmed,
    // lower-cased and collapsed. pack_size takes 15. The null threshold leaves 10 in place.
    // version is the server's 8, not 99. is_deleted stays 0, and no p2 row appears.
    EXPECT_EQ(rows("SELECT id, name, name_norm, pack_size, low_stock_threshold_units, version, is_deleted "
                   "FROM products ORDER BY id"),
              std::vector<std::string>{"p1   Crocin  Advance crocin advance 15 10 8 0"});
    ASSERT_EQ(number("SELECT COUNT(*) FROM outbox"), 1);
    EXPECT_EQ(number("SELECT base_version FROM outbox"), 8);
    // The queued data is left exactly as it was queued.
    EXPECT_EQ(Json::parse(text("SELECT data FROM outbox").value().toStdString()), data);
}

// On a batch, keepMine ignores the queued product_id p9 and keeps p1. The expiry date string is
// stored as local-midnight milliseconds, and the null mfg_date reads "-".
TEST_F(SyncIssueActionsTest, KeepMineOnABatchTakesItsDatesAndNotItsProduct) {
    insertProduct("p1", "Crocin");
    insertBatch("b1", "p1", 10, 2);
    queueUpsert(
        "batches", "b1",
        {{"product_id", "p9"}, {"expiry_date", "2027-05-31"}, {"mfg_date", nullptr}, {"mrp_paise", 7100}}, 2);
    const auto issues =
        refuse({{"status", "conflict"}, {"row", {{"id", "b1"}, {"product_id", "p1"}, {"edit_version", 4}}}});
    ASSERT_EQ(issues.size(), 1u);
    testsupport::awaitTask(m_engine->keepMine(issues[0]));
    EXPECT_EQ(rows("SELECT product_id, expiry_date, mfg_date, mrp_paise FROM batches"),
              std::vector<std::string>{
                  "p1 " + std::to_string(QDateTime(QDate(2027, 5, 31), QTime(0, 0)).toMSecsSinceEpoch()) +
                  " - 7100"});
    EXPECT_EQ(number("SELECT base_version FROM outbox"), 4);
}

// A later edit of the row, waiting behind the refused entry, keeps its newer values.
TEST_F(SyncIssueActionsTest, KeepMineKeepsALaterLocalEdit) {
    insertProduct("p1", "Crocin", 3);
    queueUpsert("products", "p1", {{"name", "First"}, {"unit", "Strips"}}, 3);
    // Giving the first entry a result before the second is queued gives the two entries different
    // states.
    markAllSent();
    queueUpsert("products", "p1", {{"name", "Second"}}, 3);
    // The first entry conflicts; the second waits behind it and is held back for this test.
    answerPushes([](const Json& mutation) {
        if (mutation.at("data").at("name") == "First")
            return Json{{"status", "conflict"},
                        {"row", {{"id", "p1"}, {"name", "Server"}, {"edit_version", 7}}}};
        return Json{{"status", "held"}};
    });
    sync();
    // The held second entry is put back to pending with no result, so it counts as waiting behind
    // the conflict.
    exec("UPDATE outbox SET status = 'pending' WHERE status = 'held'");
    exec("UPDATE outbox SET result = NULL WHERE status = 'pending'");
    const auto issues = m_engine->issues();
    ASSERT_EQ(issues.size(), 2u);
    testsupport::awaitTask(m_engine->keepMine(issues[0]));

    // Both entries are folded together: {"name":"First","unit":"Strips"} then {"name":"Second"}
    // gives name Second and unit Strips, against the server's version 7.
    EXPECT_EQ(rows("SELECT name, unit FROM products"), std::vector<std::string>{"Second Strips"});
    EXPECT_EQ(rows("SELECT data, base_version FROM outbox"),
              std::vector<std::string>{R"({"name":"Second","unit":"Strips"} 7)"});
}

// The conflict marks the movement synced, so it stops counting toward the batch quantity; keepMine
// must undo that.
TEST_F(SyncIssueActionsTest, KeepMineOnAMovementQueuesItAgainUnderItsOwnId) {
    insertProduct("p1", "Crocin");
    insertBatch("b1", "p1", 10);
    queueMovement("m1", "b1", -4);
    const std::string firstMutation = text("SELECT mutation_id FROM outbox").value().toStdString();
    const auto issues = refuse({{"status", "conflict"},
                                {"reason", "invalid"},
                                {"row",
                                 {{"id", "m1"},
                                  {"batch_id", "b1"},
                                  {"product_id", "p1"},
                                  {"delta_units", -4},
                                  {"reason", "adjust"}}}});
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(number("SELECT synced FROM inv_movements WHERE id = 'm1'"), 1);

    testsupport::awaitTask(m_engine->keepMine(issues[0]));
    EXPECT_EQ(rows("SELECT table_name, op, row_id, status FROM outbox"),
              std::vector<std::string>{"stock_movements upsert m1 pending"});
    // The re-queued entry gets a new mutation id, so the server does not treat it as the refused
    // one.
    EXPECT_NE(text("SELECT mutation_id FROM outbox").value().toStdString(), firstMutation);
    EXPECT_EQ(Json::parse(text("SELECT data FROM outbox").value().toStdString()), issues[0].data);
    // It counts in the batch's quantity again until the server takes it.
    EXPECT_EQ(number("SELECT synced FROM inv_movements WHERE id = 'm1'"), 0);
    EXPECT_EQ(number("SELECT COUNT(*) FROM inv_movements"), 1);
}

// A rejected movement stays unsynced after the refusal; useTheirs removes its entry and marks it
// synced, so the batch falls back to the server's quantity.
TEST_F(SyncIssueActionsTest, DismissingARefusedMovementFallsBackToTheServersQuantity) {
    insertProduct("p1", "Crocin");
    insertBatch("b1", "p1", 10);
    queueMovement("m1", "b1", -4);
    const auto issues = refuse({{"status", "rejected"}, {"reason", "batch_not_found"}});
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(number("SELECT synced FROM inv_movements WHERE id = 'm1'"), 0);

    QSignalSpy changed(m_engine.get(), &SyncEngine::changed);
    testsupport::awaitTask(m_engine->useTheirs(issues[0]));
    EXPECT_EQ(number("SELECT COUNT(*) FROM outbox"), 0);
    EXPECT_EQ(number("SELECT synced FROM inv_movements WHERE id = 'm1'"), 1);
    EXPECT_TRUE(m_engine->issues().empty());
    // The engine emits changed once and calls the data-changed callback once.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_dataChanged, 1);
}

// useTheirs on a rejected product edit only removes the entry; the local row keeps its edited
// name.
TEST_F(SyncIssueActionsTest, DismissingARefusedProductChangeKeepsTheLocalRow) {
    insertProduct("p1", "Crocin");
    exec("UPDATE products SET name = 'Local' WHERE id = 'p1'");
    queueUpsert("products", "p1", {{"name", "Local"}});
    const auto issues = refuse({{"status", "rejected"}, {"reason", "invalid"}});
    ASSERT_EQ(issues.size(), 1u);
    testsupport::awaitTask(m_engine->useTheirs(issues[0]));
    EXPECT_EQ(number("SELECT COUNT(*) FROM outbox"), 0);
    EXPECT_EQ(text("SELECT name FROM products").value_or(""), "Local");
    EXPECT_EQ(m_engine->pendingCount(), 0);
}

// A table name outside the known tables makes keepMine throw invalid_argument, and the products
// table is still present afterwards.
TEST_F(SyncIssueActionsTest, KeepMineOnAnUnknownTableFails) {
    SyncIssue issue;
    issue.seq = 1;
    issue.tableName = QStringLiteral("bills; DROP TABLE products");
    issue.op = QStringLiteral("upsert");
    issue.rowId = QStringLiteral("x");
    EXPECT_THROW(testsupport::awaitTask(m_engine->keepMine(issue)), std::invalid_argument);
    EXPECT_EQ(number("SELECT COUNT(*) FROM sqlite_master WHERE name = 'products'"), 1);
}
