/*
 * Drives the pull half of a sync run against a fake server and checks what lands in the local
 * database. Each test scripts replies to GET /sync/pull, keyed by the since value the engine
 * sends, and then calls sync(). It then reads back tables, the cursor kept in sync_state, the
 * count of data-changed notices and the engine status. Some tests call ServerRows::applyPage or
 * ServerRows::millis directly through onDb, which checks one page's write or the date rule without
 * the network. page builds reply bodies, and localMs builds the expected local-midnight times.
 */
#include "sync/SyncFixture.h"

#include "sync/ServerRows.h"

#include <QTimeZone>

namespace {

// Builds one pull reply: the changes object keyed by table and has_more, plus next only when one
// is given. A test can therefore send a page that has no next field at all.
Json page(Json changes, std::optional<qint64> next, bool hasMore) {
    Json body = {{"changes", std::move(changes)}};
    if (next)
        body["next"] = *next;
    body["has_more"] = hasMore;
    return body;
}

// Milliseconds since epoch of midnight on the given day in the machine's own time zone. Date-only
// text from the server is expected to map to this value, so the expectation follows whatever zone
// the tests run in.
qint64 localMs(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0)).toMSecsSinceEpoch();
}

} // namespace

using SyncPullTest = SyncFixture;

// Three pages are chained by next (0 to 10 to 20 to 30). Each request must carry the previous
// page's next as since, along with limit 500 and the device id. The stored cursor ends at the last
// next, 30, and the screens are told once for the whole run, not once per page.
TEST_F(SyncPullTest, PagesFollowTheCursorAndReloadOnce) {
    answerPulls({
        {"0", page({{"products", {{{"id", "p1"}, {"name", "Crocin"}, {"edit_version", 1}}}}}, 10, true)},
        {"10", page({{"batches", {{{"id", "b1"}, {"product_id", "p1"}, {"qty_units", 25}}}}}, 20, true)},
        {"20", page({{"price_changes", {{{"id", "c1"}, {"batch_id", "b1"}, {"field", "mrp"}}}}}, 30, false)},
    });
    sync();

    const auto sent = pulls();
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        // i * 10 gives 0, 10 and 20, which are the next values of the scripted pages in order.
        EXPECT_EQ(sent[i].queryValue("since").value_or(""), std::to_string(i * 10));
        EXPECT_EQ(sent[i].queryValue("limit").value_or(""), "500");
        EXPECT_EQ(sent[i].queryValue("device_id").value_or(""), "dev-1");
    }
    EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'cursor'").value_or(""), "30");
    EXPECT_EQ(m_dataChanged, 1);
    // A pulled qty_units is stored in server_qty_units.
    EXPECT_EQ(number("SELECT server_qty_units FROM batches WHERE id = 'b1'"), 25);
    EXPECT_EQ(number("SELECT COUNT(*) FROM price_changes"), 1);
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
}

// An empty changes object still moves the cursor to its next (5) but sends no data-changed notice.
// A later page with no next leaves the stored cursor at 5 rather than clearing it.
TEST_F(SyncPullTest, APageWithoutChangesMovesTheCursorWithoutAReload) {
    answerPulls({{"0", page(Json::object(), 5, false)}});
    sync();
    EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'cursor'").value_or(""), "5");
    EXPECT_EQ(m_dataChanged, 0);

    answerPulls({{"5", page(Json::object(), std::nullopt, false)}});
    sync();
    EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'cursor'").value_or(""), "5");
}

// Maps server fields onto local columns, with values joined by spaces and shown as '-' where
// absent. name is stored as sent, spaces included, while name_norm is trimmed and lower-cased.
// edit_version becomes version, and a non-null deleted_at gives is_deleted 1. p2's missing fields
// stay '-' or take defaults: pack_size 1, low_stock_threshold_units 10, discount_bp 0 and version
// 0.
TEST_F(SyncPullTest, ServerRowsBecomeLocalRows) {
    const Json products = Json::array({
        {{"id", "p1"},
         {"name", "  Dolo 650 "},
         {"manufacturer", "Micro"},
         {"category", "Tablet"},
         {"composition", "Paracetamol"},
         {"unit", "Tablets"},
         {"pack_size", 15},
         {"hsn", 3004},
         {"gst_rate_bp", 1200},
         {"barcode", "890"},
         {"low_stock_threshold_units", 30},
         {"discount_bp", 500},
         {"master_id", 77},
         {"notes", "n"},
         {"edit_version", 4},
         {"deleted_at", nullptr}},
        {{"id", "p2"}, {"name", "Gone"}, {"deleted_at", "2024-03-01T10:00:00Z"}},
    });
    const Json batches = Json::array({
        {{"id", "b1"},
         {"product_id", "p1"},
         {"batch_no", "X1"},
         {"expiry_date", "2025-03-31"},
         {"mfg_date", "2024-01-15"},
         {"mrp_paise", 3250},
         {"purchase_rate_paise", 2100},
         {"qty_units", 60},
         {"edit_version", 2}},
        {{"id", "b2"}, {"product_id", "p1"}, {"expiry_date", "2025-03-31T00:00:00Z"}},
        {{"id", "b3"}, {"product_id", "p1"}, {"expiry_date", 1743379200000LL}},
        {{"id", "b4"}, {"product_id", "p1"}, {"expiry_date", "soon"}, {"mfg_date", "last year"}},
    });
    answerPulls({{"0", page({{"products", products}, {"batches", batches}}, 1, false)}});
    sync();

    // Both timestamps of a pulled row come from the fixture clock, not the server, and the query
    // above shows created_at equal to updated_at.
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    EXPECT_EQ(
        rows("SELECT id, name, name_norm, manufacturer, category, composition, unit, pack_size, hsn, "
             "gst_rate_bp, barcode, low_stock_threshold_units, discount_bp, master_id, notes, version, "
             "is_deleted, created_at = updated_at FROM products ORDER BY id"),
        (std::vector<std::string>{
            "p1   Dolo 650  dolo 650 Micro Tablet Paracetamol Tablets 15 3004 1200 890 30 500 77 n 4 0 1",
            "p2 Gone gone - - - - 1 - - - 10 0 - - 0 1 1"}));
    EXPECT_EQ(number("SELECT updated_at FROM products WHERE id = 'p1'"), now);
    // b2's expiry carries an explicit Z, so it maps to UTC midnight, while b1's date-only text
    // maps to local midnight. The two differ unless the tests run in UTC.
    const qint64 utcMidnight =
        QDateTime(QDate(2025, 3, 31), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    // b3's integer expiry is kept as the same millisecond count. b4's unparseable texts give
    // expiry_date 0 but a '-' mfg_date. Missing prices, quantity and version default to 0.
    EXPECT_EQ(
        rows("SELECT id, batch_no, expiry_date, mfg_date, mrp_paise, purchase_rate_paise, server_qty_units, "
             "version, is_deleted FROM batches ORDER BY id"),
        (std::vector<std::string>{
            "b1 X1 " + std::to_string(localMs(2025, 3, 31)) + " " + std::to_string(localMs(2024, 1, 15)) +
                " 3250 2100 60 2 0",
            "b2 - " + std::to_string(utcMidnight) + " - 0 0 0 0 0",
            "b3 - 1743379200000 - 0 0 0 0 0",
            "b4 - 0 - 0 0 0 0 0",
        }));
}

// Inputs for ServerRows::millis. Date text, instants with Z or an offset, local date-times and
// integer milliseconds each give a value. Null, other date formats, an impossible calendar day, a
// non-integer number and a boolean give nullopt. 05:30 at +05:30 is the same instant as UTC
// midnight, so it expects the same count as the Z case.
TEST_F(SyncPullTest, TheDateRule) {
    struct Case {
        const char* name;
        Json value;
        std::optional<qint64> expected;
    };
    const Case cases[] = {
        {"date text", "2025-03-31", localMs(2025, 3, 31)},
        {"UTC instant", "2025-03-31T00:00:00Z", 1743379200000LL},
        {"offset", "2025-03-31T05:30:00+05:30", 1743379200000LL},
        {"local date-time", "2025-03-31T10:00:00",
         QDateTime(QDate(2025, 3, 31), QTime(10, 0)).toMSecsSinceEpoch()},
        {"integer", 1743379200000LL, 1743379200000LL},
        {"null", nullptr, std::nullopt},
        {"not a date", "31/03/2025", std::nullopt},
        {"impossible day", "2025-02-30", std::nullopt},
        {"real", 1.5, std::nullopt},
        {"boolean", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ServerRows::millis(c.value), c.expected);
    }
}

// Local rows with a pending outbox entry are not overwritten, whether that entry is sent or
// unsent: p1 and b1 keep their local name, mrp_paise and version 3. b1 still takes the server
// quantity of 44. p9 has a queued entry but no local row, so it is inserted from the page.
// applyPage returns 3, one per pulled row, protected rows included, and stores the cursor "7" it
// was given.
TEST_F(SyncPullTest, RowsWithUnsettledLocalChangesAreProtected) {
    insertProduct("p1", "Local name", 3);
    insertBatch("b1", "p1", 10, 3);
    queueUpsert("products", "p1", {{"name", "Local name"}}, 3);
    markAllSent(); // sent, not yet settled: still protected
    queueUpsert("batches", "b1", {{"mrp_paise", 9900}}, 3);
    queueUpsert("products", "p9", {{"name", "New here"}});
    const Json changes = {
        {"products",
         {{{"id", "p1"}, {"name", "Server name"}, {"edit_version", 5}},
          {{"id", "p9"}, {"name", "Server p9"}, {"edit_version", 1}}}},
        {"batches",
         {{{"id", "b1"}, {"product_id", "p1"}, {"mrp_paise", 1}, {"qty_units", 44}, {"edit_version", 5}}}}};
    const int met =
        onDb([&changes](SqliteConnection& conn) { return ServerRows::applyPage(conn, changes, "7", 99); });
    EXPECT_EQ(met, 3);
    EXPECT_EQ(rows("SELECT id, name, version FROM products ORDER BY id"),
              (std::vector<std::string>{"p1 Local name 3", "p9 Server p9 1"}));
    EXPECT_EQ(rows("SELECT id, mrp_paise, server_qty_units, version FROM batches"),
              std::vector<std::string>{"b1 5000 44 3"});
    EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'cursor'").value_or(""), "7");
}

// m1 already exists locally and comes back from the server, and it stays a single row marked
// synced. m2 is inserted. m3 lacks required columns and the fourth row has no id; both are dropped
// without failing the run, which ends idle. Neither stored occurred_at is the pulled value: both
// show the fixture clock's time.
TEST_F(SyncPullTest, TheDevicesOwnMovementComingBackIsNotDuplicated) {
    insertProduct("p1", "Crocin");
    insertBatch("b1", "p1", 10);
    insertMovement("m1", "b1", 5);
    answerPulls(
        {{"0", page({{"stock_movements",
                      {{{"id", "m1"},
                        {"batch_id", "b1"},
                        {"product_id", "p1"},
                        {"delta_units", 5},
                        {"reason", "adjust"},
                        {"occurred_at", "2024-03-05T06:30:00Z"}},
                       {{"id", "m2"},
                        {"batch_id", "b1"},
                        {"product_id", "p1"},
                        {"delta_units", -2},
                        {"reason", "sale"},
                        {"ref_type", "bill"},
                        {"ref_id", "bill-9"}},
                       {{"id", "m3"}, {"batch_id", "b1"}}, // breaks NOT NULL: skipped
                       {{"batch_id", "b1"}, {"product_id", "p1"}, {"delta_units", 1}, {"reason", "x"}}}}},
                    1, false)}});
    sync();
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    EXPECT_EQ(rows("SELECT id, delta_units, reason, ref_type, ref_id, occurred_at, synced FROM inv_movements "
                   "ORDER BY id"),
              (std::vector<std::string>{"m1 5 adjust - - " + std::to_string(now) + " 1",
                                        "m2 -2 sale bill bill-9 " + std::to_string(now) + " 1"}));
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
}

// A movement already counted in the server's figure (one pulled before, or one the server made) is not
// written again when it comes back: its row and index entries stay as they are. Only the device's own
// movement is written, once, to mark it counted.
TEST_F(SyncPullTest, APulledMovementAlreadyCountedIsNotWrittenAgain) {
    insertProduct("p1", "Crocin");
    insertBatch("b1", "p1", 10);
    insertMovement("mine", "b1", 5);
    insertMovement("counted", "b1", -2, 1);
    // The AFTER UPDATE trigger logs the id of every updated inv_movements row, and inserts do not
    // fire it. Expecting only "mine" in this log proves that "counted" was left untouched and that
    // "fresh" was only inserted.
    exec("CREATE TABLE written (id TEXT)");
    exec("CREATE TRIGGER movement_written AFTER UPDATE ON inv_movements BEGIN "
         "INSERT INTO written (id) VALUES (NEW.id); END");
    const auto movement = [](const char* id, int delta) {
        return Json{
            {"id", id}, {"batch_id", "b1"}, {"product_id", "p1"}, {"delta_units", delta}, {"reason", "sale"}};
    };
    answerPulls({{"0", page({{"stock_movements",
                              {movement("mine", 5), movement("counted", -2), movement("fresh", -1)}}},
                            1, false)}});
    sync();
    EXPECT_EQ(m_engine->status(), SyncStatus::idle);
    EXPECT_EQ(rows("SELECT id FROM written ORDER BY rowid"), std::vector<std::string>{"mine"});
    EXPECT_EQ(rows("SELECT id, delta_units, synced FROM inv_movements ORDER BY id"),
              (std::vector<std::string>{"counted -2 1", "fresh -1 1", "mine 5 1"}));
}

// The first page commits on its own. The second page holds p3 with no name, so the whole page is
// undone, p2 included, and the cursor stays at 10 from page one. The run ends in error with no
// lastSyncedAt.
TEST_F(SyncPullTest, ABadRowUndoesItsPageAndTheRunEndsWithError) {
    answerPulls({
        {"0", page({{"products", {{{"id", "p1"}, {"name", "Good"}}}}}, 10, true)},
        {"10", page({{"products", {{{"id", "p2"}, {"name", "Fine"}}, {{"id", "p3"}}}}}, 20, false)},
    });
    sync();
    EXPECT_EQ(m_engine->status(), SyncStatus::error);
    EXPECT_FALSE(m_engine->lastSyncedAt().has_value());
    EXPECT_EQ(rows("SELECT id FROM products ORDER BY id"), std::vector<std::string>{"p1"});
    EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'cursor'").value_or(""), "10");
    // The applied first page still reaches the screens.
    EXPECT_EQ(m_dataChanged, 1);

    // A numeric id and a batch without product_id make applyPage throw. The cursor argument "99"
    // is not stored, so the cursor write is undone together with the page's rows.
    const Json badRows[] = {
        {{"products", {{{"id", 5}, {"name", "Number id"}}}}},
        {{"batches", {{{"id", "b1"}, {"expiry_date", "2025-01-01"}}}}},
    };
    for (const Json& changes : badRows) {
        SCOPED_TRACE(changes.dump());
        EXPECT_ANY_THROW(
            onDb([&changes](SqliteConnection& conn) { ServerRows::applyPage(conn, changes, "99", 1); }));
        EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'cursor'").value_or(""), "10");
    }
}

// has_more paired with a next that equals the since sent (0), is missing, or is lower (-4) would
// make no progress. The engine applies that one page, with one product and one notice, and then
// stops in error after a single request.
TEST_F(SyncPullTest, HasMoreWithoutProgressStopsWithError) {
    const std::vector<std::pair<const char*, Json>> pages = {
        {"same cursor", page({{"products", {{{"id", "p1"}, {"name", "A"}}}}}, 0, true)},
        {"no next", page({{"products", {{{"id", "p1"}, {"name", "A"}}}}}, std::nullopt, true)},
        {"backwards", page({{"products", {{{"id", "p1"}, {"name", "A"}}}}}, -4, true)},
    };
    for (const auto& [name, body] : pages) {
        SCOPED_TRACE(name);
        // Removing the cursor row makes each case's pull start from since 0 again, which matches
        // the answerPulls key. Clearing requests and the notice count keeps each case's counts to
        // itself.
        exec("DELETE FROM sync_state WHERE key = 'cursor'");
        m_server.clearRequests();
        m_dataChanged = 0;
        answerPulls({{"0", body}});
        sync();
        EXPECT_EQ(pulls().size(), 1u);
        EXPECT_EQ(m_engine->status(), SyncStatus::error);
        EXPECT_EQ(number("SELECT COUNT(*) FROM products"), 1);
        EXPECT_EQ(m_dataChanged, 1);
    }
}

TEST_F(SyncPullTest, AFailedPageKeepsThePagesBeforeIt) {
    answerPulls({{"0", page({{"products", {{{"id", "p1"}, {"name", "A"}}}}}, 10, true)}});
    // This handler answers since 0 with the first page, which has has_more and next 10, and
    // answers every other since with a 502. The run errors, but page one's product and cursor 10
    // stay committed.
    m_server.on("GET", "/sync/pull", [](const RecordedRequest& request) {
        if (request.queryValue("since") == "0")
            return FakeReply::json(200, page({{"products", {{{"id", "p1"}, {"name", "A"}}}}}, 10, true));
        return FakeReply::json(502, Json::object());
    });
    sync();
    EXPECT_EQ(m_engine->status(), SyncStatus::error);
    EXPECT_EQ(text("SELECT value FROM sync_state WHERE key = 'cursor'").value_or(""), "10");
    EXPECT_EQ(number("SELECT COUNT(*) FROM products"), 1);
}
