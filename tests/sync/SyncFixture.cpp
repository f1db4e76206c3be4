/*
 * Harness for the sync tests. It binds a temporary database to u1, gives the fake server default
 * answers and builds a SyncEngine whose session getters read the fixture's members. Helpers route
 * SQL through onDb, which runs each job on the database helper's worker and awaits it, so reads
 * and writes happen in test order. The queue helpers write through the Outbox writer inside one
 * transaction each. pushes(), pulls() and mutationIds() read the server's recorded requests.
 * TearDown stops and waits for the engine before dropping it, then stops the server and drains the
 * event queue.
 */
#include "sync/SyncFixture.h"

#include "data/db/SqliteTransaction.h"
#include "data/repositories/Outbox.h"
#include "domain/ProductKey.h"
#include "support/AwaitTask.h"
#include "support/SqliteCells.h"
#include "support/TempDatabase.h"
#include "support/Waiting.h"

#include <QTest>

using testsupport::cellText;

// The binding rows are written before the engine is made, so every test starts bound unless it
// calls unbind().
void SyncFixture::SetUp() {
    exec(
        "INSERT INTO sync_state (key, value) VALUES ('linked_account', 'u1'), ('linked_email', 'a@shop.in')");

    // The default shop reply has no shop object, only has_data false.
    m_server.on("GET", "/shops/current", FakeReply::json(200, {{"has_data", false}}));
    answerPushes([](const Json&) { return Json{{"status", "ok"}, {"version", 1}}; });
    m_server.on("GET", "/sync/pull",
                FakeReply::json(200, {{"changes", Json::object()}, {"next", 0}, {"has_more", false}}));
    makeEngine();
}

void SyncFixture::TearDown() {
    if (m_engine) {
        m_token.reset(); // no further run may start
        m_engine->stop();
        // Waits for a run still in flight, up to the shared event wait, before the engine is
        // destroyed.
        waitFor([this] { return !m_engine->isRunning(); });
        m_engine.reset();
    }
    m_server.stop();
    // Let deferred deletes and queued outbox notices run before the next test.
    QCoreApplication::processEvents();
}

SyncEngineOptions SyncFixture::fastOptions() const {
    SyncEngineOptions options;
    // Time-outs a tenth of the real ones: 800 ms for the shop request, 3 s for push and pull.
    options.api = {m_server.baseUrl(), 0.1};
    return options;
}

void SyncFixture::makeEngine(SyncEngineOptions options) {
    // Options whose base URL is not the fake server's get the fast API settings. A default-built
    // SyncEngineOptions, whose URL differs, therefore always ends up pointed at the fake server.
    if (options.api.baseUrl != m_server.baseUrl())
        options.api = fastOptions().api;
    // The old engine is destroyed before the new one is built, so two engines never share the
    // database or its notifier.
    m_engine.reset();
    m_engine = std::make_unique<SyncEngine>(
        [this]() -> QCoro::Task<QString> {
            ++m_deviceIdCalls;
            co_return QStringLiteral("dev-1");
        },
        [this] { return m_token; }, [this] { return m_email; }, [this] { return m_userId; }, m_db.helper(),
        options, m_clock);
    m_engine->setOnDataChanged([this] { ++m_dataChanged; });
    // The engine is the receiver, so Qt drops this connection when that engine is destroyed by a
    // later makeEngine or TearDown.
    QObject::connect(&m_db.helper().outboxNotifier(), &OutboxNotifier::queued, m_engine.get(),
                     &SyncEngine::onLocalChange);
    m_engine->setOnSessionRejected([this](const QString& token) { m_rejectedTokens.push_back(token); });
}

void SyncFixture::sync() {
    testsupport::awaitTask(m_engine->syncNow());
}

bool SyncFixture::waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, testsupport::kEventWaitMs);
}

void SyncFixture::exec(const std::string& sql) {
    onDb([&sql](SqliteConnection& conn) { conn.exec(sql); });
}

// Any result that is not an integer, such as NULL or text, comes back as -1.
qint64 SyncFixture::number(const std::string& sql) {
    return onDb([&sql](SqliteConnection& conn) {
        const SqliteValue value = conn.scalar(sql);
        return std::holds_alternative<qint64>(value) ? std::get<qint64>(value) : qint64(-1);
    });
}

// Only a text result gives a value; NULL or a number gives nullopt.
std::optional<QString> SyncFixture::text(const std::string& sql) {
    return onDb([&sql](SqliteConnection& conn) -> std::optional<QString> {
        const SqliteValue value = conn.scalar(sql);
        if (const QString* s = std::get_if<QString>(&value))
            return *s;
        return std::nullopt;
    });
}

// One string per result row, with cells joined by single blanks. A value with outer blanks keeps
// them, so "p1" then "  Crocin" reads "p1   Crocin".
std::vector<std::string> SyncFixture::rows(const std::string& sql) {
    return onDb([&sql](SqliteConnection& conn) {
        SqliteStatement st = conn.prepare(sql);
        std::vector<std::string> out;
        while (st.step()) {
            std::string line;
            for (int i = 0; i < st.columnCount(); ++i) {
                if (i)
                    line += ' ';
                line += cellText(st, i);
            }
            out.push_back(line);
        }
        return out;
    });
}

// Deleting every row also removes any cursor and the older linked_user key.
void SyncFixture::unbind() {
    exec("DELETE FROM sync_state");
}

// name_norm is computed from the name, so rows inserted here match what the store would write.
void SyncFixture::insertProduct(const QString& id, const QString& name, qint64 version) {
    onDb([&](SqliteConnection& conn) {
        conn.execute("INSERT INTO products (id, name, name_norm, unit, version, created_at, updated_at) "
                     "VALUES (?, ?, ?, 'Tablets', ?, 1, 1)",
                     id, name, normName(name), version);
    });
}

void SyncFixture::insertBatch(const QString& id, const QString& productId, qint64 serverQty, qint64 version) {
    onDb([&](SqliteConnection& conn) {
        // The expiry is local midnight of 2026-01-31 stored as epoch milliseconds, with batch
        // number B-1 and an MRP of 5000 paise.
        conn.execute(
            "INSERT INTO batches (id, product_id, batch_no, expiry_date, mrp_paise, server_qty_units, "
            "version, created_at, updated_at) VALUES (?, ?, 'B-1', ?, 5000, ?, ?, 1, 1)",
            id, productId, QDateTime(QDate(2026, 1, 31), QTime(0, 0)).toMSecsSinceEpoch(), serverQty,
            version);
    });
}

void SyncFixture::insertMovement(const QString& id, const QString& batchId, qint64 delta, int synced) {
    onDb([&](SqliteConnection& conn) {
        // Each movement is tied to product p1 whatever the batch, and is stamped with the fixed
        // clock's time.
        conn.execute("INSERT INTO inv_movements (id, batch_id, product_id, delta_units, reason, occurred_at, "
                     "synced) VALUES (?, ?, 'p1', ?, 'adjust', ?, ?)",
                     id, batchId, delta, m_clock.now().toMSecsSinceEpoch(), synced);
    });
}

void SyncFixture::queueUpsert(const QString& table, const QString& rowId, const Json& data, qint64 base) {
    onDb([&](SqliteConnection& conn) {
        // The commit runs only after the writer returns.
        SqliteTransaction tx(conn);
        Outbox::upsert(tx, data, rowId, base, table, m_clock);
        tx.commit();
    });
}

void SyncFixture::queueMovement(const QString& movementId, const QString& batchId, qint64 delta) {
    // The movement row is written first, then its outbox entry with fixed data.
    insertMovement(movementId, batchId, delta);
    onDb([&](SqliteConnection& conn) {
        SqliteTransaction tx(conn);
        Outbox::movement(tx, movementId,
                         Json{{"batch_id", batchId.toStdString()},
                              {"delta_units", delta},
                              {"reason", "adjust"},
                              {"occurred_at", "2024-03-05T06:30:00.000Z"}},
                         m_clock);
        tx.commit();
    });
}

void SyncFixture::queueDelete(const QString& table, const QString& rowId, qint64 base) {
    onDb([&](SqliteConnection& conn) {
        SqliteTransaction tx(conn);
        Outbox::remove(tx, rowId, base, table, m_clock);
        tx.commit();
    });
}

void SyncFixture::markAllSent() {
    // Entries that already have a result keep it; only those with NULL are marked.
    exec(R"(UPDATE outbox SET result = '{"sent":1}' WHERE result IS NULL)");
}

std::vector<RecordedRequest> SyncFixture::pushes() const {
    return m_server.requestsTo("POST", "/sync/push");
}

std::vector<RecordedRequest> SyncFixture::pulls() const {
    return m_server.requestsTo("GET", "/sync/pull");
}

// The ids come back in the order the push carried them.
std::vector<std::string> SyncFixture::mutationIds(const RecordedRequest& push) {
    std::vector<std::string> ids;
    const Json body = push.json();
    for (const Json& mutation : body.at("mutations"))
        ids.push_back(mutation.at("mutation_id").get<std::string>());
    return ids;
}

void SyncFixture::answerPushes(std::function<Json(const Json& mutation)> answer) {
    // Gives one result per mutation, in the request's order.
    m_server.on("POST", "/sync/push", [answer](const RecordedRequest& request) {
        Json results = Json::array();
        const Json body = request.json();
        for (const Json& mutation : body.at("mutations"))
            results.push_back(answer(mutation));
        return FakeReply::json(200, {{"results", results}});
    });
}

void SyncFixture::answerPulls(std::vector<std::pair<std::string, Json>> pagesBySince) {
    // Matches since exactly, and the first match wins. An unmatched since gets an empty page with
    // no next cursor; for example, pages for "0" and "5" answer since=5 with the second page.
    m_server.on("GET", "/sync/pull", [pages = std::move(pagesBySince)](const RecordedRequest& request) {
        const std::string since = request.queryValue("since").value_or("");
        for (const auto& [cursor, page] : pages)
            if (cursor == since)
                return FakeReply::json(200, page);
        return FakeReply::json(200, {{"changes", Json::object()}, {"has_more", false}});
    });
}
